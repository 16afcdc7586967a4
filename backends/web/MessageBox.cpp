#include "platform/MessageBox.h"

#include <string>

#include "Loop.h"
#include "Page.h"
#include "Window.h"
#include "backends/drawn/DrawnMessageBox.h"
#include "platform/Application.h"
#include "platform/Form.h"

namespace platform {

void ShowMessage(std::string_view text) {
    if (!Application || Application->Terminated()) return;
    TForm* mainForm = Application->MainForm();
    if (mainForm) mainForm->Present();  // what stays visible behind the box
    TDrawnMessageBox box(text);
    box.Show(mainForm);
    // Keys typed before the box showed (during a stage's closing tones, say)
    // or held from play into it do not answer it.
    ForgetHeldKeys();
    while (!box.Closed()) {
        WaitForEvent(std::nullopt);
        while (!box.Closed()) {
            const std::optional<TPageEvent> event = NextEvent();
            if (!event) break;
            switch (event->Kind) {
            case TPageEvent::TKind::KeyDown: {
                std::uint16_t key = event->Key;
                box.FormKeyDown(key, event->Shift);
                break;
            }
            case TPageEvent::TKind::MouseDown:
            case TPageEvent::TKind::MouseUp:
                box.Mouse(event->Kind == TPageEvent::TKind::MouseDown, {event->X, event->Y});
                break;
            default:
                DispatchEvent(*event, false);
                break;
            }
        }
    }
    // Nor does a key of the box's reach the stage that follows.
    ForgetHeldKeys();
}

}  // namespace platform
