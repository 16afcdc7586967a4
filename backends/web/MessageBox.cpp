#include "platform/MessageBox.h"

#include <string>

#include "Loop.h"
#include "Page.h"
#include "Window.h"
#include "core/MessageBoxLayout.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Text.h"

namespace platform {

namespace {

// The size of the box TextOut draws a text on.
TSize MeasureText(std::string_view text) {
    return RenderedText(text, FontPixelHeight(MessageBoxTextPoints), clBlack, MessageBoxPaper).Size();
}

TFormDesign Design(const TMessageBoxLayout& layout) {
    TFormDesign design;
    design.ClientSize = layout.Client;
    design.Color = MessageBoxPaper;
    return design;
}

class TMessageBox : public TForm {
public:
    explicit TMessageBox(std::string_view text)
        : TMessageBox(text, LayOutMessageBox(MeasureText(text), MeasureText(MessageBoxButtonText))) {}

    bool Closed() const { return closed_; }

    // Alt+Enter is the game's full-screen switch, not OK: pressed just as the
    // mantis strikes, it must not dismiss the box before it is read.
    void FormKeyDown(std::uint16_t& Key, TShiftState Shift) override {
        if (Shift.Alt) return;
        if (Key == keys::Return || Key == keys::Escape) closed_ = true;
    }

    void FormPaint() override { PaintMessageBox(Canvas(), layout_, text_); }

    // A click is a press and a release both on the button (the place in
    // the canvas's device pixels).
    void Mouse(const TPageEvent& event) {
        const bool onButton = OnButton(layout_, {event.X / Scale(), event.Y / Scale()});
        if (event.Kind == TPageEvent::TKind::MouseDown) pressed_ = onButton;
        else if (pressed_ && onButton) closed_ = true;
        else pressed_ = false;
    }

private:
    TMessageBox(std::string_view text, const TMessageBoxLayout& layout)
        : TForm(Design(layout)), text_(text), layout_(layout) {
        FormPaint();
    }

    std::string text_;
    TMessageBoxLayout layout_;
    bool pressed_ = false;
    bool closed_ = false;
};

}  // namespace

void ShowMessage(std::string_view text) {
    if (!Application || Application->Terminated()) return;
    TForm* mainForm = Application->MainForm();
    if (mainForm) mainForm->Present();  // what stays visible behind the box
    TMessageBox box(text);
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
                box.Mouse(*event);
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
