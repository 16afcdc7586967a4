/*
 * Joins the window's events to the rules and the drawing. Key and timer events are passed on with
 * the single Game state and the form itself as host, and the rules call back through the private
 * overrides for random numbers, sound, messages and the timer. DrawScreen composes the picture
 * through Screen, then presents it. Drawing needs Images, so it works only between FormCreate and
 * FormDestroy.
 */
#include "app/Unit1.h"

#include "game/Rules.h"
#include "platform/MessageBox.h"
#include "platform/Tones.h"

// The game in progress, for the whole run.
static game::GameState Game;

namespace {

platform::TFormDesign Design() {
    platform::TFormDesign design;
    design.DesignPosition = {523, 117};
    design.ClientSize = {800, 480};
    design.BorderStyle = platform::TBorderStyle::bsDialog;
    design.Color = platform::clBlack;
    design.DesktopCenter = true;
    // The whole playfield shows under any window manager's frame.
    design.MinClientSize = {view::BackBufferWidth, view::BackBufferHeight};
    return design;
}

}  // namespace

TForm1::TForm1() : TForm(Design()) { Timer1.OnTimer = [this] { Timer1Timer(); }; }

// NewStage comes last because it hands this form to the rules as host, and a DrawScreen or
// ClearBackBuffer from there dereferences Images.
void TForm1::FormCreate() {
    Images = std::make_unique<view::TImages>();
    Images->LoadPictures();
    Timer1.SetInterval(game::StartTickInterval);
    NewStage();
}

void TForm1::FormDestroy() { Images.reset(); }

void TForm1::FormKeyDown(std::uint16_t& Key, keys::TShiftState Shift) {
    game::FormKeyDown(Game, *this, Key, Shift);
}

void TForm1::FormPaint() { DrawScreen(); }

void TForm1::Timer1Timer() { game::Timer1Timer(Game, *this); }

void TForm1::NewStage() { game::NewStage(Game, *this); }

void TForm1::DrawScreen() {
    view::DrawScreen(Game, *Images, Screen);
    Present();
}

double TForm1::Random() { return Generator.Next(); }
void TForm1::Randomize() { Generator.Randomize(); }
void TForm1::Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) { platform::Beep(frequencyHz, durationMs); }
void TForm1::ShowMessage(std::string_view text) { platform::ShowMessage(text); }
void TForm1::SetTimerEnabled(bool enabled) { Timer1.SetEnabled(enabled); }
std::uint32_t TForm1::TickInterval() const { return Timer1.Interval(); }
void TForm1::SetTickInterval(std::uint32_t ms) { Timer1.SetInterval(ms); }
void TForm1::ClearBackBuffer() { view::ClearBackBuffer(*Images); }
