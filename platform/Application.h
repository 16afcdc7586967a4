// The application object: starts SDL, owns the main form and runs the one
// message loop until the main window is closed.
#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Types.h"

union SDL_Event;

namespace platform {

class TForm;

// A fault while starting up: no display, SDL or SDL_ttf failing, no face.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TApplication {
public:
    // argv0 gives the title: the program file's name without folder and
    // extension, every letter after the first in lower case.
    explicit TApplication(const char* argv0);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Start video (refusing a driver nobody asked for), text and, separately,
    // audio (a failure there only silences the tones), and choose the face
    // that covers every text the program shows. Throws on a fault.
    void Initialize(std::span<const std::string_view> texts);

    const std::string& Title() const { return title_; }

    // The desktop's scale for the run (see DesktopScale.h): chosen when the
    // first window, the main form, asks with its client size at scale 1.
    int Scale(TSize window);

    // The id of the program's desktop entry (its file name without
    // ".desktop"), by which the desktop matches the windows to the entry's
    // name and icon: the Wayland app_id and the X11 WM_CLASS. Before
    // Initialize; SDL_VIDEO_WAYLAND_WMCLASS and SDL_VIDEO_X11_WMCLASS still
    // win where the user set them.
    void SetDesktopId(std::string_view id) { desktopId_ = id; }

    // Take ownership of the main form; its FormCreate runs now.
    void CreateForm(std::unique_ptr<TForm> form);
    TForm* MainForm() const { return mainForm_.get(); }

    // Show the main form and handle its events one at a time until it is
    // closed; then FormDestroy runs. Sleeps while nothing happens.
    void Run();

    // Close request from the window manager, SIGTERM or SIGINT.
    bool Terminated() const { return terminated_; }
    void Terminate() { terminated_ = true; }

    // Wait (sleeping) for one event, or until Timer1 falls due, and handle
    // it; then run Timer1's tick if it is due.
    void ProcessOneEvent();

    // Hand an event that belongs to no modal box to the main form. With
    // `input` false (a modal box is open) keys and clicks are dropped, while
    // paint requests and close requests still count.
    void Dispatch(const SDL_Event& event, bool input);

private:
    std::string title_;
    std::string desktopId_;
    std::unique_ptr<TForm> mainForm_;
    bool terminated_ = false;
    bool videoStarted_ = false;
    bool ttfStarted_ = false;
    int scale_ = 0;  // 0 until chosen
};

extern TApplication* Application;

// Title from a program path: "/usr/bin/pomuru" -> "Pomuru".
std::string ApplicationTitle(std::string_view argv0);

}  // namespace platform
