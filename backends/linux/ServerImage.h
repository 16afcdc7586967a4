// The window's pixels on X11 in an image of our own, which the X server
// reads at each present: in shared memory (MIT-SHM) where the server runs on
// this machine, else sent in the requests themselves. Unlike SDL's window
// surface, which is made afresh at every resize, it is kept while it holds
// the window and only grown, so that a switch to full screen and back finds
// its pages mapped by us and by the server.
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
    // Sends the areas (in window pixels) and returns once the server has
    // read them, as SDL's present does.
    void Put(const std::vector<TRect>& areas);
    // Through shared memory, rather than in the requests.
    bool Shared() const;

    struct TX11;

private:
    explicit TServerImage(std::unique_ptr<TX11> x);
    std::unique_ptr<TX11> x_;
};

}  // namespace platform
