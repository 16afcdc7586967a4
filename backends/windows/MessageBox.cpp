#include "platform/MessageBox.h"

#include "GameController.h"
#include "Keyboard.h"
#include "Window.h"
#include "core/Placement.h"
#include "platform/Application.h"
#include "platform/Form.h"

namespace platform {

namespace {

HHOOK Hook = nullptr;
HWND BoxOwner = nullptr;

// The box centred on the monitor of the game's window as it first shows.
LRESULT CALLBACK CentreBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && Hook) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        RECT rect;
        GetWindowRect(box, &rect);
        const TRect at = CentredOn(MonitorRect(BoxOwner ? BoxOwner : box),
                                   {rect.right - rect.left, rect.bottom - rect.top});
        SetWindowPos(box, nullptr, at.Left, at.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        UnhookWindowsHookEx(Hook);
        Hook = nullptr;
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// The system's own box: the title as caption, no icon, OK (which Enter and
// Esc press), modal to the game's window. Keys typed before it showed (during
// a stage's closing tones) answer nothing, nor do those held as it closes.
void ShowMessage(std::string_view text) {
    if (!Application || Application->Terminated()) return;
    TForm* mainForm = Application->MainForm();
    if (mainForm) mainForm->Present();  // what stays visible behind the box
    BoxOwner = mainForm ? WindowHandle(*mainForm) : nullptr;
    ForgetHeldKeys();
    Hook = SetWindowsHookExW(WH_CBT, CentreBox, nullptr, GetCurrentThreadId());
    MessageBoxW(BoxOwner, Widen(text).c_str(), Widen(Application->Title()).c_str(), MB_OK);
    if (Hook) UnhookWindowsHookEx(Hook);
    Hook = nullptr;
    ForgetHeldKeys();
    ForgetHeldButtons();
}

}  // namespace platform
