// The application object: starts the backend, owns the main form and runs
// the one message loop until the main window is closed.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace platform {

class TForm;

class TApplication {
public:
    // argv0 gives the title (ApplicationTitle, core/Title.h).
    explicit TApplication(const char* argv0);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Start video (refusing a driver nobody asked for), text and, separately,
    // audio (a failure there only silences the tones), and choose the face
    // that covers every text the program shows. Throws on a fault.
    void Initialize(std::span<const std::string_view> texts);

    const std::string& Title() const { return title_; }

    // The id of the program's desktop entry (its file name without
    // ".desktop"), by which the desktop matches the windows to the entry's
    // name and icon. Before Initialize.
    void SetDesktopId(std::string_view id) { desktopId_ = id; }

    // Take ownership of the main form; its FormCreate runs now.
    void CreateForm(std::unique_ptr<TForm> form);
    TForm* MainForm() const { return mainForm_.get(); }

    // Show the main form and handle its events one at a time until it is
    // closed; then FormDestroy runs. Sleeps while nothing happens.
    void Run();

    // Close request from the desktop or a signal.
    bool Terminated() const { return terminated_; }
    void Terminate() { terminated_ = true; }

    // Wait (sleeping) for one event, or until a timer falls due, and handle
    // it; then run the timers that are due.
    void ProcessOneEvent();

private:
    // What the backend starts once the main form is on the screen, so that
    // it never delays the first frame (the game controllers).
    void FirstFrameShown();

    std::string title_;
    std::string desktopId_;
    std::unique_ptr<TForm> mainForm_;
    bool terminated_ = false;
    bool videoStarted_ = false;
    bool textStarted_ = false;
};

extern TApplication* Application;

}  // namespace platform
