// The application object: starts SDL, owns the main form and runs the one
// message loop until the main window is closed.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class TForm;

class TApplication {
public:
    // argv0 gives the title: the program file's name without folder and
    // extension, every letter after the first in lower case.
    explicit TApplication(const char* argv0);
    ~TApplication();

    // Start video (refusing a driver nobody asked for), text and, separately,
    // audio (a failure there only silences the tones), and choose the face
    // that covers every text the program shows. Throws on a fault.
    void Initialize(std::span<const std::string_view> texts);

    const std::string& Title() const { return title_; }

    // Take ownership of the main form; its FormCreate runs now.
    void CreateForm(std::unique_ptr<TForm> form);
    TForm* MainForm() const { return mainForm_.get(); }

    // Show the main form and handle its events one at a time until it is
    // closed; then FormDestroy runs. Sleeps while nothing happens.
    void Run();

    // Close request from the window manager, SIGTERM or SIGINT.
    bool Terminated() const { return terminated_; }
    void Terminate() { terminated_ = true; }

    // Wait (sleeping) for one event and hand it to the main form; with
    // `serviceTimer` the wait also ends when Timer1 falls due and runs its
    // tick. Modal loops call this with serviceTimer false.
    void ProcessOneEvent(bool serviceTimer);

private:
    std::string title_;
    std::unique_ptr<TForm> mainForm_;
    bool terminated_ = false;
    bool videoStarted_ = false;
    bool ttfStarted_ = false;
};

extern TApplication* Application;

// Title from a program path: "/usr/bin/pomuru" -> "Pomuru".
std::string ApplicationTitle(std::string_view argv0);

}  // namespace platform
