// The message box as a form of its own, drawn by core/MessageBoxLayout: for
// the backends whose platform has no box of its own (the Linux desktop's
// SDL, the browser's page). Each runs the box's modal loop itself.
#pragma once

#include <string>
#include <string_view>

#include "core/MessageBoxLayout.h"
#include "keys/Keys.h"
#include "platform/Form.h"
#include "platform/Text.h"

namespace platform {

class TDrawnMessageBox : public TForm {
public:
    explicit TDrawnMessageBox(std::string_view text)
        : TDrawnMessageBox(text, LayOutMessageBox(MeasureText(text), MeasureText(MessageBoxButtonText))) {}

    bool Closed() const { return closed_; }
    void Close() { closed_ = true; }

    // Alt+Enter is the game's full-screen switch, not OK: pressed just as the
    // mantis strikes, it must not dismiss the box before it is read.
    void FormKeyDown(std::uint16_t& Key, TShiftState Shift) override {
        if (Shift.Alt) return;
        if (Key == keys::Return || Key == keys::Escape) closed_ = true;
    }

    void FormPaint() override { PaintMessageBox(Canvas(), layout_, text_); }

    // A click is a press and a release both on the button (`at` in the
    // box's device pixels, the button's place in its own).
    void Mouse(bool down, TPoint at) {
        const bool onButton = OnButton(layout_, {at.X / Scale(), at.Y / Scale()});
        if (down) pressed_ = onButton;
        else if (pressed_ && onButton) closed_ = true;
        else pressed_ = false;
    }

private:
    TDrawnMessageBox(std::string_view text, const TMessageBoxLayout& layout)
        : TForm(Design(layout)), text_(text), layout_(layout) {
        FormPaint();
    }

    // The size of the box TextOut draws a text on.
    static TSize MeasureText(std::string_view text) {
        return RenderedText(text, FontPixelHeight(MessageBoxTextPoints), clBlack, MessageBoxPaper).Size();
    }

    static TFormDesign Design(const TMessageBoxLayout& layout) {
        TFormDesign design;
        design.ClientSize = layout.Client;
        design.Color = MessageBoxPaper;
        return design;
    }

    std::string text_;
    TMessageBoxLayout layout_;
    bool pressed_ = false;
    bool closed_ = false;
};

}  // namespace platform
