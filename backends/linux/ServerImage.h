// The window's pixels on X11 in an image of our own, which the X server
// reads at each present: in shared memory (MIT-SHM) where the server runs on
// this machine, else sent in the requests themselves. Unlike SDL's window
// surface, which is made afresh at every resize, it is kept while it holds
// the window and only grown, so that a switch to full screen and back finds
// its pages mapped by us and by the server. Above scale 1 it holds only the
// game's pixels, where the server can enlarge them into the window (RENDER).
#pragma once

#include <memory>
#include <vector>

#include "core/Pixels.h"
#include "core/Types.h"

struct SDL_Window;

namespace platform {

class TServerImage {
public:
    // Nothing off X11, or where the window's pixels are not the canvas
    // format (32-bit 0x00RRGGBB words): SDL's window surface serves there.
    static std::unique_ptr<TServerImage> For(SDL_Window* window);
    ~TServerImage();
    TServerImage(const TServerImage&) = delete;
    TServerImage& operator=(const TServerImage&) = delete;

    // The pixels of a window of `size`. Where the image is smaller it is
    // made anew, large enough for both sizes, with `grown` set: its pages are
    // then fresh and its pixels undefined. Throws EPlatformError where no
    // image can be made.
    TPixels Fit(TSize size, bool& grown);
    // Sends the areas (in the image's pixels), each enlarged `scale` times
    // into the window, and returns once the server has read them, as SDL's
    // present does. Above scale 1 only where the server Enlarges().
    void Put(const std::vector<TRect>& areas, int scale);
    // The areas of the window (in its pixels) in one colour.
    void Fill(const std::vector<TRect>& areas, TColor color);
    // Through shared memory, rather than in the requests.
    bool Shared() const;
    // The server enlarges by whole pixels itself (RENDER, with a picture
    // format for the window's visual).
    bool Enlarges() const;

    struct TX11;

private:
    explicit TServerImage(std::unique_ptr<TX11> x);
    std::unique_ptr<TX11> x_;
};

}  // namespace platform
