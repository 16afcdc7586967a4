#include "platform/Application.h"

#include <vector>

#include "Loop.h"
#include "Page.h"
#include "Window.h"
#include "core/Images.h"
#include "core/MessageBoxLayout.h"
#include "core/Timer.h"
#include "platform/Form.h"
#include "platform/Text.h"
#include "platform/Tones.h"

namespace platform {

namespace {

// The browser left full screen by itself (or refused it) while a box was open.
bool leftFullScreen = false;

}  // namespace

TApplication::~TApplication() {
    mainForm_.reset();
    StopTones();
    if (textStarted_) StopText();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize(std::span<const std::string_view> texts) {
    std::vector<std::string_view> shown(texts.begin(), texts.end());
    shown.push_back(MessageBoxButtonText);
    StartText(shown);
    textStarted_ = true;
    pomuru_page_start(title_.c_str());
    const TDecodedImage icon = LoadIconResource("MAINICON");
    pomuru_set_icon(icon.Pixels.data(), icon.Width, icon.Height);
    StartTones();
}

void TApplication::FirstFrameShown() {}  // the page reads no game controllers

void TApplication::ProcessOneEvent() {
    WaitForEvent(NextTimerDue());
    if (const std::optional<TPageEvent> event = NextEvent()) DispatchEvent(*event, true);
    if (!terminated_) ServiceTimers();
}

void DispatchEvent(const TPageEvent& event, bool input) {
    TForm* form = Application ? Application->MainForm() : nullptr;
    if (!form) return;
    switch (event.Kind) {
    case TPageEvent::TKind::KeyDown:
        if (input) form->Native().Key(event.Key, event.Shift);
        break;
    case TPageEvent::TKind::Paint:
        form->FormPaint();
        break;
    case TPageEvent::TKind::LeftFullScreen:
        leftFullScreen = true;
        break;
    default:
        break;
    }
    // The game's own switch, Alt+Enter, brings the window back, so that
    // the game's layout follows the page.
    if (input && leftFullScreen) {
        leftFullScreen = false;
        if (form->Native().FullScreenAsked()) form->Native().Key(keys::Return, {false, true, false});
    }
}

}  // namespace platform
