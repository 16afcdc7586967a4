// The window layer on a real X display: start-up faults, the main form's
// placement, keys and loop, and the message box. Run under tests/with-display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/linux/GameController.h"
#include "backends/linux/Keyboard.h"
#include "backends/linux/Loop.h"
#include "backends/linux/ServerImage.h"
#include "backends/linux/Window.h"
#include "core/Timer.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/Tones.h"
#include "platform/Form.h"

using namespace platform;

// The window layer's surfaces pass through here (the linker's --wrap): a
// test can refuse those of one size, as a system out of memory would.
namespace {
TSize RefusedSurface;
}  // namespace

extern "C" SDL_Surface* __real_SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth,
                                                              Uint32 format);
extern "C" SDL_Surface* __wrap_SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth,
                                                              Uint32 format) {
    if (TSize{width, height} == RefusedSurface) {
        SDL_SetError("refused by the test");
        return nullptr;
    }
    return __real_SDL_CreateRGBSurfaceWithFormat(flags, width, height, depth, format);
}

extern "C" SDL_Surface* __real_SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth,
                                                                  int pitch, Uint32 format);
extern "C" SDL_Surface* __wrap_SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth,
                                                                  int pitch, Uint32 format) {
    if (TSize{width, height} == RefusedSurface) {
        SDL_SetError("refused by the test");
        return nullptr;
    }
    return __real_SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, depth, pitch, format);
}

namespace {

const std::string_view Texts[] = {"ステージクリア!!", "ゲームオーバーです。"};

TFormDesign MainDesign() {
    TFormDesign design;
    design.DesignPosition = {523, 117};
    design.ClientSize = {800, 480};
    return design;
}

struct TKey {
    std::uint16_t Key;
    TShiftState Shift;
};

class TTestForm : public TForm {
public:
    TTestForm() : TForm(MainDesign()) {}
    void FormKeyDown(std::uint16_t& Key, TShiftState Shift) override {
        Keys.push_back({Key, Shift});
        if (OnKey) OnKey(Key);
    }
    std::function<void(std::uint16_t)> OnKey;
    void FormPaint() override { ++Paints; }
    void FormDestroy() override { ++Destroys; }
    TTimer Timer1;
    std::vector<TKey> Keys;
    int Paints = 0;
    int Destroys = 0;
};

// Sets environment variables for one test and puts them back afterwards.
class TEnvironment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~TEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Handle whatever is queued, without waiting for more.
void Drain() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) DispatchEvent(event, true);
}

void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// A command's output, without its last newline.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The server's X window id of an SDL window.
unsigned long XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) ? info.info.x11.window : 0;
}

// Input that closes the box: xdotool may then fail to look at the window it
// sent to, which is gone; whether the box closed is what the tests check.
void CloseWith(const std::string& xdotoolArguments) {
    (void)std::system(("xdotool " + xdotoolArguments + " 2>/dev/null").c_str());
}

struct FaultCase {
    std::string name;
    std::vector<std::pair<const char*, const char*>> environment;  // nullptr unsets
    std::string refusal;  // what the error says, or empty where it starts
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class StartUp : public testing::TestWithParam<FaultCase> {};

TEST_P(StartUp, RefusesWhatNobodyAskedFor) {
    TEnvironment environment;
    environment.Set("SDL_VIDEODRIVER", nullptr);
    for (const auto& [name, value] : GetParam().environment) environment.Set(name, value);
    TApplication application("/usr/games/pomuru");
    if (GetParam().refusal.empty()) {
        EXPECT_NO_THROW(application.Initialize(Texts));
    } else {
        try {
            application.Initialize(Texts);
            ADD_FAILURE() << "started without a usable display";
        } catch (const EPlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(GetParam().refusal), std::string::npos) << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartUp,
    testing::Values(FaultCase{"NoDisplayVariable",
                              {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}},
                              "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
                    FaultCase{"UnreachableDisplay",
                              {{"DISPLAY", ":4321"}, {"WAYLAND_DISPLAY", nullptr}},
                              "no display: SDL found only its 'offscreen' video driver"},
                    FaultCase{"OffscreenWhenAsked",
                              {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "offscreen"}},
                              ""},
                    FaultCase{"MissingAudioDriverOnlySilences", {{"SDL_AUDIODRIVER", "doesnotexist"}}, ""}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// Off X11 (SDL's offscreen driver here, Wayland in play) there is no
// keymap to read, but the keys already queued are dropped all the same.
TEST(StartUp, ForgetHeldKeysOffX11DropsTheQueuedKeys) {
    TEnvironment environment;
    environment.Set("DISPLAY", nullptr);
    environment.Set("WAYLAND_DISPLAY", nullptr);
    environment.Set("SDL_VIDEODRIVER", "offscreen");
    TApplication application("/usr/games/pomuru");
    application.Initialize(Texts);
    TTestForm form;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = WindowId(form);
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key);
    ForgetHeldKeys(SdlWindow(form));
    SDL_Event left;
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0);
}

// Where a window's canvas cannot be made (at scale 2, where the canvas is a
// surface of the game's pixels of its own): a form not made leaves no
// window behind, and a resize that fails leaves the canvas drawing on the
// surface it had.
TEST(StartUp, ACanvasThatCannotBeMadeLeavesNothingBroken) {
    TEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    environment.Set("GDK_SCALE", "2");
    TApplication application("/usr/games/pomuru");
    application.Initialize(Texts);
    const auto windows = [] {
        int count = 0;
        for (Uint32 id = 1; id < 100; ++id) count += SDL_GetWindowFromID(id) != nullptr;
        return count;
    };
    RefusedSurface = {800, 480};
    EXPECT_THROW(TTestForm{}, EPlatformError);
    RefusedSurface = {};
    EXPECT_EQ(windows(), 0) << "the form that failed left its window";

    TTestForm form;
    ASSERT_EQ(form.Scale(), 2);
    form.Show();
    form.Canvas().Brush.Color = 0xFF0000;
    form.Canvas().FillRect({0, 0, 800, 480});
    RefusedSurface = {500, 350};
    EXPECT_THROW(form.SetBounds(0, 0, 500, 350), EPlatformError);
    RefusedSurface = {};
    ASSERT_EQ(form.Canvas().Size(), (TSize{800, 480}));
    EXPECT_EQ(form.Canvas().Target().Row(479)[799], 0xFF0000u) << "the canvas lost its surface";
    form.Canvas().FillRect({0, 0, 800, 480});
    form.Present();  // the new canvas, made now
    EXPECT_EQ(form.Canvas().Size(), (TSize{500, 350}));
}

// At scale 1 the canvas draws on the window's image itself: where a larger
// window's view of it cannot be made, the image is not grown under the
// canvas, which goes on drawing on the pixels it had.
TEST(StartUp, AWindowImageThatCannotBeMadeLeavesTheCanvasDrawing) {
    TEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    TApplication application("/usr/games/pomuru");
    application.Initialize(Texts);
    TTestForm form;
    ASSERT_EQ(form.Scale(), 1);
    form.Show();
    form.Canvas().Brush.Color = 0xFF0000;
    form.Canvas().FillRect({0, 0, 800, 480});
    RefusedSurface = {1000, 700};
    EXPECT_THROW(form.SetBounds(0, 0, 1000, 700), EPlatformError);
    RefusedSurface = {};
    ASSERT_EQ(form.Canvas().Size(), (TSize{800, 480}));
    EXPECT_EQ(form.Canvas().Target().Row(479)[799], 0xFF0000u) << "the canvas lost its pixels";
    form.Canvas().FillRect({0, 0, 800, 480});
    form.Present();  // the new view, made now
    EXPECT_EQ(form.Canvas().Size(), (TSize{1000, 700}));
}

// What the X server holds for the window at (x, y): what the player sees.
std::uint32_t ServerPixel(SDL_Window* window, int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0xDEAD;
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xDEAD;
    const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// An initialised application with its main form created and shown.
class MainWindow : public testing::Test {
protected:
    void SetUp() override {
        environment.Set("SDL_AUDIODRIVER", "dummy");
        application.Initialize(Texts);
        auto owned = std::make_unique<TTestForm>();
        form = owned.get();
        application.CreateForm(std::move(owned));
        form->Show();
        Drain();
    }
    // A window event for the game's window, as the server's would arrive.
    void PushWindowEvent(Uint8 what) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId(*form);
        event.window.event = what;
        SDL_PushEvent(&event);
    }
    // The canvas's 800 × 480 in one colour, nothing invalidated.
    void Fill(TColor c) const {
        form->Canvas().Brush.Color = c;
        form->Canvas().FillRect({0, 0, 800, 480});
    }
    TPoint Position() const {
        TPoint p;
        SDL_GetWindowPosition(SdlWindow(*form), &p.X, &p.Y);
        return p;
    }
    TSize Size() const {
        TSize s;
        SDL_GetWindowSize(SdlWindow(*form), &s.Width, &s.Height);
        return s;
    }
    std::uint32_t WindowPixel(int x, int y) const { return ServerPixel(SdlWindow(*form), x, y); }

    TEnvironment environment;
    TApplication application{"/usr/games/pomuru"};
    TTestForm* form = nullptr;
};

TEST_F(MainWindow, OpensCentredBlackWithTheTitle) {
    EXPECT_EQ(std::string(SDL_GetWindowTitle(SdlWindow(*form))), "Pomuru");
    EXPECT_EQ(Size(), (TSize{800, 480}));
    EXPECT_EQ(Position(), (TPoint{(1920 - 800) / 2, (1080 - 480) / 2}));
    EXPECT_FALSE(SDL_GetWindowFlags(SdlWindow(*form)) & SDL_WINDOW_RESIZABLE);
    EXPECT_EQ(WindowPixel(400, 240), 0x000000u);
    EXPECT_EQ(form->MonitorSize(), (TSize{1920, 1080}));
}

TEST_F(MainWindow, OuterFramePlacementAndBorderStyles) {
    form->SetBounds(100, 100, 800, 518);
    EXPECT_EQ(Position(), (TPoint{100, 100}));  // no window manager: outer is client
    EXPECT_EQ(Size(), (TSize{800, 518}));

    SDL_SetWindowPosition(SdlWindow(*form), 300, 250);  // the player moves it
    Drain();
    form->SetBounds(100, 100, 800, 518);
    EXPECT_EQ(Position(), (TPoint{100, 100}));

    form->SetBorderStyle(TBorderStyle::bsNone);
    Drain();
    EXPECT_TRUE(SDL_GetWindowFlags(SdlWindow(*form)) & SDL_WINDOW_BORDERLESS);
    EXPECT_EQ(Position(), (TPoint{0, 0}));
    EXPECT_EQ(Size(), (TSize{1920, 1080}));

    form->SetBorderStyle(TBorderStyle::bsDialog);
    form->SetBounds(100, 100, 800, 518);
    Drain();
    EXPECT_FALSE(SDL_GetWindowFlags(SdlWindow(*form)) & SDL_WINDOW_BORDERLESS);
    EXPECT_EQ(Position(), (TPoint{100, 100}));
    EXPECT_EQ(Size(), (TSize{800, 518}));
}

// The game asks for its outer frame on every redraw: while no configure
// event says the window moved, that asks the X server nothing (no request
// at all goes out); a move by the player is still undone.
TEST_F(MainWindow, SameOuterFrameAgainAsksTheServerNothing) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SdlWindow(*form), &info));
    Display* display = info.info.x11.display;
    form->SetBounds(100, 100, 800, 518);
    Drain();
    form->SetBounds(100, 100, 800, 518);  // the placement seen once more, now settled
    const unsigned long before = XNextRequest(display);
    for (int redraw = 0; redraw < 3; ++redraw) form->SetBounds(100, 100, 800, 518);
    EXPECT_EQ(XNextRequest(display), before) << "requests sent for an unchanged outer frame";

    SDL_SetWindowPosition(SdlWindow(*form), 300, 250);  // the player moves it
    Drain();
    form->SetBounds(100, 100, 800, 518);
    Drain();
    EXPECT_EQ(Position(), (TPoint{100, 100}));
}

// A resize erases the window to the form's colour: nothing of the picture
// drawn at the other size stays. A present at the same size keeps it.
TEST_F(MainWindow, ResizeClearsTheCanvasToTheFormColour) {
    form->Canvas().Brush.Color = 0xFF0000;
    form->Canvas().FillRect({10, 20, 30, 40});
    form->Present();
    form->Present();
    EXPECT_EQ(WindowPixel(15, 25), 0xFF0000u);
    const int paints = form->Paints;
    form->SetBounds(0, 0, 1000, 700);
    form->Canvas().FillRect({0, 0, 1000, 700});  // the picture of the other layout
    form->Present();
    form->SetBounds(0, 0, 800, 518);
    Drain();
    EXPECT_EQ(WindowPixel(15, 25), 0x000000u);
    EXPECT_EQ(WindowPixel(799, 517), 0x000000u);
    EXPECT_GT(form->Paints, paints);  // and painted afresh
}

// The window's own image is made anew only where the window outgrows it,
// and then holds every size it has held; a smaller window uses it as it is.
// What is written at a size's corners reaches the server, in shared memory
// where the server has it, in the requests where not (tests/with-display
// --no-shm runs this too).
TEST_F(MainWindow, TheImageGrowsOnlyWhereTheWindowOutgrowsIt) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SdlWindow(*form), &info));
    const auto image = TServerImage::For(SdlWindow(*form));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Shared(), XShmQueryExtension(info.info.x11.display) == True);
    struct Step {
        TSize Size;
        bool Grown;
    };
    const Step steps[] = {{{300, 200}, true},  {{100, 50}, false}, {{300, 200}, false},
                          {{400, 100}, true},  {{400, 200}, false}, {{350, 250}, true}};
    const std::uint32_t* data = nullptr;
    std::uint32_t colour = 0x203040;
    for (const Step& step : steps) {
        const auto [width, height] = step.Size;
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        bool grown = !step.Grown;
        const TPixels pixels = image->Fit(step.Size, grown);
        EXPECT_EQ(grown, step.Grown);
        if (!step.Grown) {
            EXPECT_EQ(pixels.Data, data) << "made anew for a size it holds";
        }
        data = pixels.Data;
        EXPECT_EQ(pixels.Size(), step.Size);
        ASSERT_GE(pixels.Pitch, width);
        colour += 0x010101;
        pixels.Row(0)[0] = pixels.Row(height - 1)[width - 1] = colour;
        image->Put({{0, 0, 1, 1}, {width - 1, height - 1, width, height}}, 1);
        EXPECT_EQ(ServerPixel(SdlWindow(*form), 0, 0), colour);
        EXPECT_EQ(ServerPixel(SdlWindow(*form), width - 1, height - 1), colour);
    }
}

// Where the X server has RENDER, it enlarges the image into the window: each
// image pixel a whole scale × scale block, nothing sampled across blocks,
// and a damaged area sent to its own place. Without RENDER
// (tests/with-display --no-render runs this too) the image says it cannot.
TEST_F(MainWindow, TheServerEnlargesTheImageByWholePixels) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SdlWindow(*form), &info));
    Display* display = info.info.x11.display;
    const auto image = TServerImage::For(SdlWindow(*form));
    ASSERT_NE(image, nullptr);
    int event = 0, error = 0;
    const bool render = XRenderQueryExtension(display, &event, &error);
    ASSERT_EQ(image->Enlarges(), render);
    if (!render) return;
    const TSize size{160, 120};
    const TRect damaged{37, 21, 90, 77};
    const auto colour = [](int x, int y, std::uint32_t round) {
        return static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | round;
    };
    for (const int scale : {2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        bool grown = false;
        const TPixels pixels = image->Fit(size, grown);
        for (const std::uint32_t round : {1u, 2u}) {
            for (int y = 0; y < size.Height; ++y)
                for (int x = 0; x < size.Width; ++x) pixels.Row(y)[x] = colour(x, y, round);
            image->Put({round == 1 ? TRect{0, 0, size.Width, size.Height} : damaged}, scale);
        }
        XImage* shown = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(size.Width * scale),
                                  static_cast<unsigned>(size.Height * scale), AllPlanes, ZPixmap);
        ASSERT_NE(shown, nullptr);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < size.Height * scale; ++y)
            for (int x = 0; x < size.Width * scale; ++x) {
                const int u = x / scale, v = y / scale;
                const bool inside = u >= damaged.Left && u < damaged.Right && v >= damaged.Top && v < damaged.Bottom;
                const std::uint32_t want = colour(u, v, inside ? 2 : 1);
                const auto got = static_cast<std::uint32_t>(XGetPixel(shown, x, y)) & 0xFFFFFF;
                if (got != want && wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(got) +
                            " for " + std::to_string(want);
            }
        XDestroyImage(shown);
        EXPECT_EQ(wrong, 0) << "window pixels not their image pixel's, the first at " << first;
    }
}

// Above scale 1 a smaller window keeps the image of the larger one: the
// strips beyond the canvas's whole game pixels (a window of an odd size at
// scale 2) show the form's colour, not what the larger picture had there.
TEST(ScaledWindow, AShrinkLeavesNothingOfTheLargerPictureBeyondTheCanvas) {
    TEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    environment.Set("GDK_SCALE", "2");
    TApplication application("/usr/games/pomuru");
    application.Initialize(Texts);
    TTestForm form;
    ASSERT_EQ(form.Scale(), 2);
    form.Show();
    SDL_Window* window = SdlWindow(form);
    form.Canvas().Brush.Color = 0xFF0000;
    form.Canvas().FillRect({0, 0, 800, 480});
    form.Present();
    ASSERT_EQ(ServerPixel(window, 1200, 800), 0xFF0000u);
    SDL_SetWindowSize(window, 1201, 801);
    form.Present();  // the new size, before the server's event says so
    form.Canvas().Brush.Color = 0x00FF00;
    form.Canvas().FillRect({0, 0, 600, 400});
    form.Invalidate({0, 0, 600, 400});
    form.Present();
    EXPECT_EQ(form.Canvas().Size(), (TSize{600, 400}));
    EXPECT_EQ(ServerPixel(window, 1199, 799), 0x00FF00u);
    EXPECT_EQ(ServerPixel(window, 1200, 400), 0x000000u) << "the right strip kept the larger picture";
    EXPECT_EQ(ServerPixel(window, 600, 800), 0x000000u) << "the bottom strip kept the larger picture";
}

// Only what was invalidated goes to the X server; after an expose or a
// resize the whole canvas does, whatever was invalidated.
TEST_F(MainWindow, PresentSendsTheInvalidatedAreasOrAllWhenTheWindowNeedsIt) {
    Fill(0xFF0000);
    form->Present();  // nothing invalidated: all of it
    EXPECT_EQ(ServerPixel(SdlWindow(*form), 400, 240), 0xFF0000u);

    Fill(0x0000FF);
    form->Invalidate({10, 20, 30, 40});
    form->Invalidate({-5, 470, 3, 600});  // clipped to the canvas
    form->Present();
    EXPECT_EQ(ServerPixel(SdlWindow(*form), 15, 25), 0x0000FFu);
    EXPECT_EQ(ServerPixel(SdlWindow(*form), 0, 479), 0x0000FFu);
    EXPECT_EQ(ServerPixel(SdlWindow(*form), 400, 240), 0xFF0000u) << "not invalidated, not sent";
    EXPECT_EQ(ServerPixel(SdlWindow(*form), 30, 25), 0xFF0000u) << "the rectangle's right edge is exclusive";

    form->Invalidate({0, 0, 1, 1});  // pending when the expose comes
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    Drain();
    EXPECT_EQ(ServerPixel(SdlWindow(*form), 400, 240), 0x0000FFu) << "an expose sends it all";

    Fill(0x00FF00);
    form->Invalidate({10, 20, 30, 40});  // pending when the size change comes
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    Drain();
    EXPECT_EQ(ServerPixel(SdlWindow(*form), 400, 240), 0x00FF00u) << "after a size change it all goes";
}

// Under a compositing manager a present sends the previous present's areas
// again (a compositor that missed them sees them now): the whole window
// once more after a whole-window present, then the cells of the one before,
// not the whole window; and the last present's own areas once more a little
// later. Without one, a present sends only its own areas, once. A second
// connection owning the compositor's selection stands in for one.
TEST_F(MainWindow, UnderACompositorAPresentSendsThePreviousAreasAgain) {
    for (const bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "composited" : "no compositor");
        Display* compositor = XOpenDisplay(nullptr);
        ASSERT_NE(compositor, nullptr);
        if (composited) {
            const Window owner = XCreateSimpleWindow(compositor, DefaultRootWindow(compositor), 0, 0, 1, 1, 0, 0, 0);
            XSetSelectionOwner(compositor, XInternAtom(compositor, "_NET_WM_CM_S0", False), owner, CurrentTime);
            XSync(compositor, False);
        }
        form->SetBounds(composited ? 100 : 120, 100, 800, 518);  // a new placement: the compositor asked again
        Drain();
        Fill(0xFF0000);
        form->Present();  // nothing invalidated: all of it
        Fill(0x0000FF);
        form->Invalidate({10, 20, 30, 40});
        form->Present();
        Fill(0x00FF00);
        form->Invalidate({600, 300, 620, 320});
        form->Present();
        EXPECT_EQ(ServerPixel(SdlWindow(*form), 610, 310), 0x00FF00u);
        EXPECT_EQ(ServerPixel(SdlWindow(*form), 15, 25), composited ? 0x00FF00u : 0x0000FFu);
        EXPECT_EQ(ServerPixel(SdlWindow(*form), 400, 240), composited ? 0x0000FFu : 0xFF0000u);

        Fill(0xFFFF00);  // drawn, not invalidated: only a present sent again shows it
        ASSERT_EQ(form->PresentAgainAt().has_value(), composited);
        if (composited) {
            const std::uint64_t due = *form->PresentAgainAt();
            while (TickCount() < due) SDL_Delay(5);
            form->PresentAgainIfDue();
            EXPECT_EQ(ServerPixel(SdlWindow(*form), 610, 310), 0xFFFF00u);
            EXPECT_EQ(ServerPixel(SdlWindow(*form), 15, 25), 0x00FF00u) << "only the last present's own areas";
            EXPECT_FALSE(form->PresentAgainAt()) << "once";
        }
        XCloseDisplay(compositor);
    }
}

TEST_F(MainWindow, ExposeRunsFormPaint) {
    const int before = form->Paints;
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    Drain();
    EXPECT_EQ(form->Paints, before + 1);
}

TEST_F(MainWindow, EveryKeyDownArrivesWithVirtualCodeAndModifiers) {
    Shell("xdotool key --delay 20 Left Up Right Down KP_Enter alt+Return shift+a ctrl+z Escape");
    // Nothing but the keys are in flight; give the X server a moment to deliver.
    for (int i = 0; i < 100 && form->Keys.size() < 12; ++i) {
        SDL_Delay(10);
        Drain();
    }
    std::vector<std::pair<std::uint16_t, std::string>> seen;
    for (const TKey& k : form->Keys)
        seen.emplace_back(k.Key, std::string(k.Shift.Shift ? "S" : "") + (k.Shift.Alt ? "A" : "") + (k.Shift.Ctrl ? "C" : ""));
    const std::vector<std::pair<std::uint16_t, std::string>> expected = {
        {37, ""}, {38, ""}, {39, ""}, {40, ""}, {13, ""}, {18, "A"}, {13, "A"},
        {16, "S"}, {'A', "S"}, {17, "C"}, {'Z', "C"}, {27, ""}};
    EXPECT_EQ(seen, expected);
}

// Repeats of a held key that queued up while the game stood still count as
// one key-down; a release, or another key, ends the run.
struct RepeatCase {
    std::string name;
    std::vector<std::pair<SDL_Keycode, int>> queued;  // key, 0 press / 1 repeat / -1 release
    std::vector<std::uint16_t> acted;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class QueuedRepeats : public MainWindow, public testing::WithParamInterface<RepeatCase> {};

TEST_P(QueuedRepeats, CountOnceUntilReleaseOrAnotherKey) {
    for (const auto& [sym, kind] : GetParam().queued) {
        SDL_Event key{};
        key.type = kind < 0 ? SDL_KEYUP : SDL_KEYDOWN;
        key.key.windowID = WindowId(*form);
        key.key.repeat = kind > 0;
        key.key.keysym.sym = sym;
        key.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        SDL_PushEvent(&key);
    }
    Drain();
    std::vector<std::uint16_t> acted;
    for (const TKey& k : form->Keys) acted.push_back(k.Key);
    EXPECT_EQ(acted, GetParam().acted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QueuedRepeats,
    testing::Values(RepeatCase{"HeldKey", {{SDLK_RIGHT, 0}, {SDLK_RIGHT, 1}, {SDLK_RIGHT, 1}, {SDLK_RIGHT, 1}}, {39}},
                    RepeatCase{"ReleasedAndPressedAgain",
                               {{SDLK_RIGHT, 0}, {SDLK_RIGHT, 1}, {SDLK_RIGHT, -1}, {SDLK_RIGHT, 0}, {SDLK_RIGHT, 1}},
                               {39, 39}},
                    RepeatCase{"AnotherKeyBetween",
                               {{SDLK_RIGHT, 0}, {SDLK_RIGHT, 1}, {SDLK_UP, 0}, {SDLK_RIGHT, 1}, {SDLK_RIGHT, 1}},
                               {39, 38, 39}},
                    RepeatCase{"DistinctPresses", {{SDLK_LEFT, 0}, {SDLK_LEFT, -1}, {SDLK_LEFT, 0}, {SDLK_LEFT, -1}, {SDLK_UP, 0}},
                               {37, 37, 38}}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

// A second window takes the keyboard in the middle of an Alt+Enter, and SDL
// reads none of it until the chord is over (the game was busy): the keys
// still go to the window the server sent them to, Enter with its Alt.
TEST_F(MainWindow, ChordTypedAcrossAFocusChangeKeepsItsWindowsAndAlt) {
    TTestForm other;
    other.Show();
    Drain();
    const auto xid = [](const TForm& f) { return std::to_string(XWindowOf(SdlWindow(f))); };
    Shell("xdotool windowfocus --sync " + xid(*form) + " keydown alt windowfocus --sync " + xid(other) +
          " key Return keyup alt");
    std::vector<std::pair<std::uint32_t, SDL_Keycode>> downs;
    bool enterHadAlt = false;
    SDL_Event event;
    for (int i = 0; i < 200 && downs.size() < 2; ++i) {
        while (SDL_PollEvent(&event))
            if (event.type == SDL_KEYDOWN && !event.key.repeat) {
                downs.emplace_back(event.key.windowID, event.key.keysym.sym);
                if (event.key.keysym.sym == SDLK_RETURN) enterHadAlt = (event.key.keysym.mod & KMOD_ALT) != 0;
            }
        SDL_Delay(10);
    }
    const std::vector<std::pair<std::uint32_t, SDL_Keycode>> expected = {{WindowId(*form), SDLK_LALT},
                                                                         {WindowId(other), SDLK_RETURN}};
    EXPECT_EQ(downs, expected);
    EXPECT_TRUE(enterHadAlt);
}

// SDL's virtual controller, plugged in now: its device index, or -1.
int PlugInVirtualPad() {
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "Test pad";
    return SDL_JoystickAttachVirtualEx(&pad);
}

// A controller plugged in during play (SDL's virtual one): the d-pad's left,
// right and up are the arrows, right repeating while held and stopping when
// let go; A is Enter, Back is Alt+Enter; unplugging it changes nothing else.
TEST_F(MainWindow, GameControllerPlaysAsTheKeyboard) {
    StartGameControllers(SdlWindow(*form));
    const int index = PlugInVirtualPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    int ticks = 0;
    form->Timer1.SetInterval(20);
    form->Timer1.SetEnabled(true);
    form->Timer1.OnTimer = [&] { ++ticks; };
    const auto runFor = [&](Uint64 ms) {
        const Uint64 end = SDL_GetTicks64() + ms;
        while (SDL_GetTicks64() < end) application.ProcessOneEvent();
    };
    const auto press = [&](SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
        runFor(100);
        SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
        runFor(100);
    };
    runFor(100);  // the controller arrives
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_BACK);
    press(SDL_CONTROLLER_BUTTON_B);  // no key
    std::vector<std::pair<std::uint16_t, bool>> seen;
    for (const TKey& k : form->Keys) seen.emplace_back(k.Key, k.Shift.Alt);
    const std::vector<std::pair<std::uint16_t, bool>> expected = {{37, false}, {38, false}, {13, false}, {13, true}};
    EXPECT_EQ(seen, expected);

    form->Keys.clear();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    runFor(1500);  // past the keyboard's repeat delay
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
    runFor(100);
    const std::size_t held = form->Keys.size();
    EXPECT_GE(held, 3u);  // the press and its repeats
    for (const TKey& k : form->Keys) EXPECT_EQ(k.Key, 39);
    runFor(500);
    EXPECT_EQ(form->Keys.size(), held) << "repeats went on after the button was let go";

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    runFor(100);
    EXPECT_EQ(SDL_NumJoysticks(), 0);
    EXPECT_GT(ticks, 0);
}

// The loop: ticks arrive on it, never early, and a close request or SIGTERM
// ends it, after which FormDestroy runs once. (What it costs while it sleeps
// between ticks is bench/tick_probe's figure.)
class Loop : public MainWindow, public testing::WithParamInterface<std::string> {};

TEST_P(Loop, TicksUntilClosedThenDestroys) {
    int ticks = 0;
    const std::uint64_t start = TickCount();  // the timer's own clock
    form->Timer1.SetInterval(50);
    form->Timer1.OnTimer = [&] {
        if (++ticks < 8) return;
        if (GetParam() == "SIGTERM") {
            std::raise(SIGTERM);
        } else {
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.windowID = WindowId(*form);
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&close);
        }
    };
    application.Run();
    EXPECT_EQ(ticks, 8);
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(form->Destroys, 1);
    EXPECT_GE(TickCount() - start, 400u);  // eight intervals of 50 ms
}

INSTANTIATE_TEST_SUITE_P(Ends, Loop, testing::Values("WindowClose", "SIGTERM"));

// At interval 0 the timer, though enabled, never ticks; the loop still runs
// and keys still arrive.
TEST_F(MainWindow, IntervalZeroGivesNoTicksWhileKeysStillArrive) {
    int ticks = 0;
    form->Timer1.SetInterval(0);
    form->Timer1.SetEnabled(true);
    form->Timer1.OnTimer = [&] { ++ticks; };
    const std::uint32_t window = WindowId(*form);
    auto push = [](Uint32, void* param) -> Uint32 {
        SDL_Event& event = *static_cast<SDL_Event*>(param);
        SDL_PushEvent(&event);
        return 0;
    };
    SDL_Event key{}, close{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = window;
    key.key.keysym.sym = SDLK_LEFT;
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = window;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    const SDL_TimerID keyLater = SDL_AddTimer(200, push, &key);
    const SDL_TimerID closeLater = SDL_AddTimer(400, push, &close);
    application.Run();
    SDL_RemoveTimer(keyLater);
    SDL_RemoveTimer(closeLater);
    EXPECT_EQ(ticks, 0);
    ASSERT_EQ(form->Keys.size(), 1u);
    EXPECT_EQ(form->Keys[0].Key, 37);
}

// The message box: something outside the box acts once the box is on screen.
class MessageBox : public MainWindow {
protected:
    // Show the box (through `show`), run `act` with its window once it is
    // exposed and has the keyboard, and return when the showing does.
    void ShowAndAct(std::function<void(SDL_Window* box)> act, std::function<void()> show = [] {
        ShowMessage("ステージクリア!!");
    }) {
        boxId = 0;
        rescued = false;
        SDL_AddEventWatch(&MessageBox::Watch, this);
        std::thread actor([&] {
            for (int i = 0; i < 1000 && boxId == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (boxId == 0) {  // never appeared: end the box rather than hang
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                return;
            }
            // As a player would: type once the box has the keyboard, no later.
            const std::string box = std::to_string(XWindowOf(SDL_GetWindowFromID(boxId)));
            for (int i = 0; i < 1000 && Output("xdotool getwindowfocus") != box; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            act(SDL_GetWindowFromID(boxId));
            for (int i = 0; i < 1000 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!returned) {  // the box ignored what was done: close it as its frame would
                rescued = true;
                SDL_Event close{};
                close.type = SDL_WINDOWEVENT;
                close.window.windowID = boxId;
                close.window.event = SDL_WINDOWEVENT_CLOSE;
                SDL_PushEvent(&close);
            }
        });
        show();
        returned = true;
        actor.join();
        SDL_DelEventWatch(&MessageBox::Watch, this);
        ASSERT_NE(boxId.load(), 0u) << "no box was shown";
    }
    // From the actor: `keys` typed into the box, and every one handled when
    // this returns. A marker key the box ignores follows them through the X
    // server; then an event pushed behind it leaves SDL's queue only once the
    // box has taken everything before it.
    void TypeAndAwaitHandled(const std::string& keys) {
        markers = 0;
        Shell("xdotool key " + keys + " F12");
        for (int i = 0; i < 1000 && markers == 0 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(markers > 0 || returned) << "the marker key never arrived";
        AwaitQueueHandled();
    }
    void AwaitQueueHandled() const {
        SDL_Event marker{};
        marker.type = SDL_USEREVENT;
        SDL_PushEvent(&marker);
        SDL_Event queued;
        for (int i = 0; i < 1000 && !returned && SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT) > 0;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // From the actor: a controller's button pressed and let go, both read
    // by the box (unless it closed) and handled.
    void PressAndAwaitHandled(SDL_Joystick* joystick, SDL_GameControllerButton button) {
        for (const Uint8 state : {SDL_PRESSED, SDL_RELEASED}) {
            const int before = buttonEvents;
            SDL_JoystickSetVirtualButton(joystick, button, state);
            for (int i = 0; i < 1000 && buttonEvents == before && !returned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(buttonEvents > before || returned) << "the box never read the button";
        }
        AwaitQueueHandled();
    }
    // Where a click presses the box's OK: the middle of its band.
    static std::string OkButton(SDL_Window* box) {
        int x, y, w, h;
        SDL_GetWindowPosition(box, &x, &y);
        SDL_GetWindowSize(box, &w, &h);
        return std::to_string(x + w / 2) + " " + std::to_string(y + h - 24);
    }
    // After the box: one Right typed now reaches the game, as one key.
    void ExpectTheGameTakesKeysAgain() {
        Shell("xdotool key Right");
        for (int i = 0; i < 100 && form->Keys.empty(); ++i) {
            SDL_Delay(10);
            Drain();
        }
        ASSERT_EQ(form->Keys.size(), 1u);
        EXPECT_EQ(form->Keys[0].Key, keys::Right);
    }
    static int Watch(void* self, SDL_Event* event) {
        auto* test = static_cast<MessageBox*>(self);
        if (event->type == SDL_WINDOWEVENT && event->window.windowID != WindowId(*test->form)) {
            ++test->boxWindowEvents;
            if (event->window.event == SDL_WINDOWEVENT_EXPOSED) test->boxId = event->window.windowID;
        }
        if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_F12) ++test->markers;
        if (event->type == SDL_CONTROLLERBUTTONDOWN || event->type == SDL_CONTROLLERBUTTONUP) ++test->buttonEvents;
        return 0;
    }
    std::atomic<Uint32> boxId{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> rescued{false};  // the box had to be closed for the test
    std::atomic<int> boxWindowEvents{0}, markers{0}, buttonEvents{0};
};

class BoxKey : public MessageBox, public testing::WithParamInterface<std::string> {};

TEST_P(BoxKey, ClosesTheBoxAndGivesTheKeysBack) {
    ShowAndAct([](SDL_Window*) { CloseWith("key " + GetParam()); });
    EXPECT_FALSE(rescued);
    EXPECT_FALSE(application.Terminated());
    EXPECT_TRUE(form->Keys.empty());  // the key went to the box, not the game
    ExpectTheGameTakesKeysAgain();
}

INSTANTIATE_TEST_SUITE_P(Keys, BoxKey, testing::Values("Return", "Escape", "KP_Enter"));

TEST_F(MessageBox, ClickOnOkClosesIt) {
    ShowAndAct([](SDL_Window* box) { CloseWith("mousemove " + OkButton(box) + " click 1"); });
    EXPECT_FALSE(rescued);
    EXPECT_FALSE(application.Terminated());
}

TEST_F(MessageBox, IsCentredAndLeavesOtherKeysAlone) {
    ShowAndAct([](SDL_Window* box) {
        int x, y, w, h;
        SDL_GetWindowPosition(box, &x, &y);
        SDL_GetWindowSize(box, &w, &h);
        EXPECT_EQ(x + w / 2, 1920 / 2);
        EXPECT_EQ(y + h / 2, 1080 / 2);
        EXPECT_EQ(std::string(SDL_GetWindowTitle(box)), "Pomuru");
        CloseWith("key space a Left Escape");
    });
    EXPECT_FALSE(rescued);
    EXPECT_FALSE(application.Terminated());
    EXPECT_TRUE(form->Keys.empty());
}

// Alt+Enter is the game's full-screen switch: it must not answer the box.
TEST_F(MessageBox, StaysOpenUnderAltEnter) {
    ShowAndAct([this](SDL_Window*) {
        TypeAndAwaitHandled("alt+Return alt+KP_Enter alt+Escape");
        EXPECT_FALSE(returned) << "the box closed";
        CloseWith("key Escape");
    });
    EXPECT_FALSE(rescued);
    EXPECT_FALSE(application.Terminated());
}

// A stage ends on a key: its closing tones hold the game still, then its box
// shows. An Enter and an arrow typed during the tones neither close the box
// nor reach the next stage; only a key typed into the shown box closes it.
TEST_F(MessageBox, KeysTypedBeforeItShowsAreDropped) {
    std::atomic<bool> inTones{false}, typed{false}, stageOver{false};
    form->OnKey = [&](std::uint16_t key) {
        if (key != keys::Up) return;
        inTones = true;
        for (int i = 0; i < 500 && !typed; ++i) SDL_Delay(10);  // the fanfare
        SDL_Delay(100);  // for the server to deliver them
        ShowMessage("ステージクリア!!");
        stageOver = true;
    };
    ShowAndAct(
        [this](SDL_Window*) {
            TypeAndAwaitHandled("");
            EXPECT_FALSE(returned) << "an Enter typed before the box showed closed it";
            CloseWith("key Return");
        },
        [&] {
            std::thread typist([&] {
                for (int i = 0; i < 500 && !inTones; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                Shell("xdotool key Return Right");
                typed = true;
            });
            Shell("xdotool key Up");
            for (int i = 0; i < 1000 && !stageOver; ++i) {
                SDL_Delay(10);
                Drain();
            }
            typist.join();
        });
    EXPECT_FALSE(rescued);
    ASSERT_EQ(form->Keys.size(), 1u);  // the Up alone
    Shell("xdotool key Left");
    for (int i = 0; i < 100 && form->Keys.size() < 2; ++i) {
        SDL_Delay(10);
        Drain();
    }
    ASSERT_EQ(form->Keys.size(), 2u);
    EXPECT_EQ(form->Keys[1].Key, keys::Left);
}

// A key held down while the box is open (and closed with the mouse) goes on
// repeating once the game has the keyboard again: those repeats act nowhere.
TEST_F(MessageBox, AKeyHeldThroughItActsNowhereAfter) {
    ShowAndAct([](SDL_Window* box) {
        Shell("xdotool keydown Right sleep 0.8");  // past the repeat delay: repeats into the box
        CloseWith("mousemove " + OkButton(box) + " click 1");
    });
    EXPECT_FALSE(rescued);
    // Repeats into the game's window meanwhile, then a Space behind them.
    Shell("xdotool sleep 0.8 keyup Right key space");
    for (int i = 0; i < 1000 && form->Keys.empty(); ++i) {
        SDL_Delay(10);
        Drain();
    }
    std::vector<std::uint16_t> acted;
    for (const TKey& k : form->Keys) acted.push_back(k.Key);
    EXPECT_EQ(acted, std::vector<std::uint16_t>{keys::Space}) << "the held key's repeats reached the game";
    form->Keys.clear();
    ExpectTheGameTakesKeysAgain();
}

// A controller's A presses the box's OK; its Back, the full-screen switch,
// does not.
TEST_F(MessageBox, ControllerAPressesOk) {
    StartGameControllers(SdlWindow(*form));
    const int index = PlugInVirtualPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    Drain();  // the controller arrives
    ShowAndAct([&](SDL_Window*) {
        PressAndAwaitHandled(joystick, SDL_CONTROLLER_BUTTON_BACK);
        EXPECT_FALSE(returned) << "Back closed the box";
        PressAndAwaitHandled(joystick, SDL_CONTROLLER_BUTTON_A);
    });
    EXPECT_FALSE(rescued) << "A did not close the box";
    EXPECT_FALSE(application.Terminated());
    EXPECT_TRUE(form->Keys.empty());
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
}

TEST_F(MessageBox, MainWindowStillPaintsButTakesNoKeys) {
    const int paintsBefore = form->Paints;
    ShowAndAct([this](SDL_Window*) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = WindowId(*form);
        event.key.keysym.sym = SDLK_LEFT;
        SDL_PushEvent(&event);
        PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);  // both queued ahead of the Escape
        CloseWith("key Escape");
    });
    EXPECT_FALSE(rescued);
    EXPECT_FALSE(application.Terminated());
    EXPECT_TRUE(form->Keys.empty());
    EXPECT_GT(form->Paints, paintsBefore);
}

// Under a compositing manager the box's loop runs the re-send of the last
// present that the main loop runs: the field behind the box goes once more.
TEST_F(MessageBox, UnderACompositorTheFieldBehindItIsSentAgain) {
    Display* compositor = XOpenDisplay(nullptr);
    ASSERT_NE(compositor, nullptr);
    const Window owner = XCreateSimpleWindow(compositor, DefaultRootWindow(compositor), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(compositor, XInternAtom(compositor, "_NET_WM_CM_S0", False), owner, CurrentTime);
    XSync(compositor, False);
    form->SetBounds(100, 100, 800, 518);  // a new placement: the compositor asked again
    Drain();
    ShowAndAct([this](SDL_Window*) {
        // The box showed after the field's last present: its re-send is due
        // by now and the box's loop has woken for it.
        const std::uint64_t due = TickCount() + 100;
        while (TickCount() <= due) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        AwaitQueueHandled();
        CloseWith("key Escape");
    });
    EXPECT_FALSE(rescued);
    EXPECT_FALSE(form->PresentAgainAt()) << "the re-send was left for after the box";
    XCloseDisplay(compositor);
}

// A quit while the box is open ends it by itself; once the application is
// terminating, no box opens at all, not even for a moment.
TEST_F(MessageBox, TerminatingWhileOpenReturnsAtOnce) {
    ShowAndAct([](SDL_Window*) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    EXPECT_FALSE(rescued) << "the box stayed open after the quit";
    EXPECT_TRUE(application.Terminated());
    SDL_AddEventWatch(&MessageBox::Watch, this);
    boxWindowEvents = 0;
    ShowMessage("ゲームオーバーです。");
    SDL_DelEventWatch(&MessageBox::Watch, this);
    EXPECT_EQ(boxWindowEvents.load(), 0) << "a box showed while terminating";
}

}  // namespace
