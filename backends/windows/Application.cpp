#include "platform/Application.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "GameController.h"
#include "Window.h"
#include "core/MessageBoxLayout.h"
#include "core/Timer.h"
#include "platform/Form.h"
#include "platform/Text.h"
#include "platform/Tones.h"

namespace platform {

TApplication::~TApplication() {
    mainForm_.reset();
    StopTones();
    if (textStarted_) StopText();
    if (videoStarted_) timeEndPeriod(1);
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize(std::span<const std::string_view> texts) {
    std::vector<std::string_view> shown(texts.begin(), texts.end());
    shown.push_back(title_);
    StartText(shown);
    textStarted_ = true;
    RegisterWindowClass();
    // The timers' and the tones' waits to the millisecond, as on the other
    // desktops, instead of the scheduler's default tick.
    timeBeginPeriod(1);
    videoStarted_ = true;
}

// After the first frame: opening the sound device and loading XInput take
// Wine a good part of its start, and neither is needed before the game's
// first tick.
void TApplication::FirstFrameShown() {
    StartTones();
    StartGameControllers(WindowHandle(*mainForm_));
}

// One message, or none once a timer, a controller's reading or a present's
// repeat falls due: the wait ends at the first of them.
void TApplication::ProcessOneEvent() {
    MSG message;
    bool got = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0;
    if (!got) {
        std::optional<std::uint64_t> due = NextTimerDue();
        for (const auto wake : {ControllerWakeAt(), mainForm_->PresentAgainAt()})
            if (wake) due = due ? std::min(*due, *wake) : *wake;
        DWORD wait = INFINITE;
        if (due) {
            const std::uint64_t now = TickCount();
            wait = *due > now ? static_cast<DWORD>(std::min<std::uint64_t>(*due - now, INFINITE - 1)) : 0;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        got = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0;
    }
    if (got) {
        if (message.message == WM_QUIT) Terminate();
        else DispatchMessageW(&message);
    }
    if (!terminated_) PollControllers(*mainForm_);
    if (!terminated_) ServiceTimers();
    if (!terminated_) mainForm_->PresentAgainIfDue();
}

}  // namespace platform
