#include "Keyboard.h"

#include <bitset>

#include "Window.h"
#include "core/VirtualKeys.h"

namespace platform {

namespace {

THeldKeys Held;

bool IsKeyDown(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

// The repeats of `key` queued right behind it, taken off the queue.
void FoldQueuedRepeats(HWND window, const TKeyMessage& key) {
    MSG next;
    while (PeekMessageW(&next, window, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) && IsKeyDown(next.message) &&
           FoldsInto(key, KeyMessage(static_cast<std::uint32_t>(next.wParam), true, next.lParam)))
        PeekMessageW(&next, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
}

}  // namespace

bool HandleKeyMessage(TForm& form, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN && message != WM_KEYUP && message != WM_SYSKEYUP)
        return false;
    const TKeyMessage key = KeyMessage(static_cast<std::uint32_t>(wParam), IsKeyDown(message), lParam);
    result = 0;
    if (Held.Stale(key)) return true;
    if (!key.Down) {
        // Alt (or F10) released alone would open the window menu, which
        // would take the arrows that follow.
        if (message == WM_SYSKEYUP && (wParam == VK_MENU || wParam == VK_F10)) return true;
        return message == WM_KEYUP;
    }
    FoldQueuedRepeats(WindowHandle(form), key);
    std::uint16_t code = GameKey(key.VirtualKey);
    const TShiftState shift{GetKeyState(VK_SHIFT) < 0, key.Alt || GetKeyState(VK_MENU) < 0,
                            GetKeyState(VK_CONTROL) < 0};
    form.FormKeyDown(code, shift);
    // Alt+F4 and the system's other Alt keys still work; Alt+Enter is the game's.
    return message == WM_KEYDOWN || wParam == VK_RETURN || wParam == VK_F10;
}

void ForgetHeldKeys() {
    MSG dropped;
    while (PeekMessageW(&dropped, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    std::bitset<256> down;
    for (int vk = 1; vk < 256; ++vk) down[static_cast<std::size_t>(vk)] = (GetAsyncKeyState(vk) & 0x8000) != 0;
    Held.Forget(down);
}

}  // namespace platform
