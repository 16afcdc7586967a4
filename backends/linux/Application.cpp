#include "platform/Application.h"

#include <SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <linux/limits.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fonts.h"
#include "GameController.h"
#include "Keyboard.h"
#include "Loop.h"
#include "Monitors.h"
#include "Native.h"
#include "Window.h"
#include "X11WindowManager.h"
#include "core/MessageBoxLayout.h"
#include "core/Timer.h"
#include "platform/Form.h"
#include "platform/Text.h"
#include "platform/Tones.h"

namespace platform {

namespace {

bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// With no sound card ALSA prints each failed look-up on stderr while SDL
// searches for an audio device; the tones are merely silent then. ALSA is
// loaded by SDL at run time, so quieten it the same way, where it exists
// (it stays loaded for SDL).
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietenAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(SilentAlsa);
}

// On Wayland SDL draws the window's frame with libdecor where the compositor
// draws none (weston, GNOME). libdecor draws through plugins; with none
// installed it only prints that on stderr and draws nothing, so SDL is let
// use it only where a plugin is there (in its own folder next to the library,
// or where LIBDECOR_PLUGIN_DIR points).
bool LibdecorCanDraw() {
    std::string folder;
    if (const char* own = std::getenv("LIBDECOR_PLUGIN_DIR"); own && *own) {
        folder = own;
    } else {
        void* libdecor = dlopen("libdecor-0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!libdecor) return false;
        char origin[PATH_MAX] = "";
        if (dlinfo(libdecor, RTLD_DI_ORIGIN, origin) == 0) folder = std::string(origin) + "/libdecor/plugins-1";
        dlclose(libdecor);
    }
    DIR* plugins = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!plugins) return false;
    bool found = false;
    while (const dirent* entry = readdir(plugins))
        if (std::string_view(entry->d_name).ends_with(".so")) found = true;
    closedir(plugins);
    return found;
}

}  // namespace

TApplication::~TApplication() {
    mainForm_.reset();
    StopTones();
    if (textStarted_) StopText();
    if (videoStarted_) SDL_Quit();
    ForgetDesktopScale();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize(std::span<const std::string_view> texts) {
    // One malloc arena for every thread (the face's below, the sound
    // server's, SDL's): each allocates little, and memory one frees is then
    // there for the others instead of staying resident in a heap of its own.
    mallopt(M_ARENA_MAX, 1);
    // A click that also focuses the message box still presses its button
    // (SDL would drop a click within 10 ms of the focus change).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

    // With no display SDL quietly falls back to its offscreen driver and the
    // game would run invisibly: accept only a real display unless the user
    // named a driver.
    const bool driverAsked = EnvSet("SDL_VIDEODRIVER");
    if (!driverAsked && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
        throw EPlatformError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    ForgiveHarmlessXErrors();
    if (!desktopId_.empty()) {
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", desktopId_.c_str(), 0);
        setenv("SDL_VIDEO_X11_WMCLASS", desktopId_.c_str(), 0);
    }
    if (!LibdecorCanDraw()) SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // The game reads keys, never text, but SDL opens an X input method all
    // the same, and Xlib parses the locale's whole compose table for it and
    // keeps it for the game's life. So on X11 (SDL's first choice where
    // DISPLAY is set) an empty table, unless the user named one. xkbcommon,
    // on Wayland, cannot read that empty file, and keeps its own table.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (EnvSet("DISPLAY") && (!driverAsked || std::string_view(asked).starts_with("x11")))
        setenv("XCOMPOSEFILE", "/dev/null", 0);
    // The face is chosen on a thread of its own while SDL's video starts:
    // fontconfig reads its configuration and caches while SDL waits on the
    // display server. Every setenv is above, as fontconfig reads the
    // environment. The face is taken, and fontconfig let go, before the
    // window's buffers are made, so that its caches, large on a desktop with
    // many faces, do not add to the peak.
    std::vector<std::string_view> shown(texts.begin(), texts.end());
    shown.push_back(MessageBoxButtonText);
    shown.push_back(title_);
    std::future<std::string> face = std::async(std::launch::async, [&shown] { return ChooseGameFace(shown); });
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("cannot start SDL video");
    videoStarted_ = true;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (!driverAsked && driver != "x11" && driver != "wayland")
        throw EPlatformError("no display: SDL found only its '" + std::string(driver) + "' video driver");
    // On X11 SDL 2.26 would route the window surface through OpenGL, which
    // under software rendering is many times slower per present. Wayland
    // has no other way to a window surface: there SDL keeps its own.
    if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Where SDL enlarges the window's picture to a high-density output
    // (Wayland), whole pixels only, whatever the environment asks for.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_OVERRIDE);
    SDL_StopTextInput();  // keys only; no input method
    StartKeyboard();

    // A bad or missing audio driver only makes the tones silent.
    QuietenAlsa();
    StartTones();

    StartTextWith(face.get());
    textStarted_ = true;
}

void TApplication::FirstFrameShown() { StartGameControllers(SdlWindow(*mainForm_)); }

void TApplication::ProcessOneEvent() {
    // About to sleep: let the audio device go until the next tone needs it.
    SDL_PumpEvents();
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) CloseToneDevice();
    PollControllers();
    SDL_Event event;
    bool got;
    std::optional<std::uint64_t> due = NextTimerDue();
    for (const auto wake : {ControllerWakeAt(), mainForm_->PresentAgainAt()})
        if (wake) due = due ? std::min(*due, *wake) : *wake;
    if (due) {
        got = SDL_WaitEventTimeout(&event, WaitMilliseconds(*due, TickCount())) != 0;
    } else {
        got = SDL_WaitEvent(&event) != 0;
    }
    if (got) DispatchEvent(event, true);
    if (!terminated_ && TakeControllerRepeat(WindowId(*mainForm_), event)) DispatchEvent(event, true);
    if (!terminated_) ServiceTimers();
    if (!terminated_) mainForm_->PresentAgainIfDue();
}

void DispatchEvent(const SDL_Event& event, bool input) {
    TApplication& app = *Application;
    TForm* mainForm = app.MainForm();
    switch (event.type) {
    case SDL_QUIT:  // also SIGINT and SIGTERM
        app.Terminate();
        return;
    case SDL_WINDOWEVENT:
        if (!mainForm || event.window.windowID != WindowId(*mainForm)) return;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            app.Terminate();
            return;
        }
        break;
    case SDL_KEYDOWN:
        // Keys typed into a box, or into a box just closed, are not the game's.
        if (!input || !mainForm || event.key.windowID != WindowId(*mainForm)) return;
        MergeQueuedRepeats(event);
        break;
    default: {
        SDL_Event key;
        if (!ControllerEvent(event, mainForm ? WindowId(*mainForm) : 0, key) || key.type != SDL_KEYDOWN) return;
        if (input && mainForm) mainForm->Native().HandleEvent(key);
        return;
    }
    }
    if (mainForm) mainForm->Native().HandleEvent(event);
}

}  // namespace platform
