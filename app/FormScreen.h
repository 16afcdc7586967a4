// A form as the screen's composition sees it: its canvas, placement, border,
// monitor and changed areas.
#pragma once

#include "platform/Form.h"
#include "view/Screen.h"

class TFormScreen final : public view::TScreen {
public:
    explicit TFormScreen(platform::TForm& form) : form_(form) {}

    platform::TCanvas& Canvas() override { return form_.Canvas(); }
    void SetBounds(int left, int top, int width, int height) override { form_.SetBounds(left, top, width, height); }
    void SetBorderStyle(platform::TBorderStyle style) override { form_.SetBorderStyle(style); }
    platform::TSize MonitorSize() const override { return form_.MonitorSize(); }
    void Invalidate(const platform::TRect& rect) override { form_.Invalidate(rect); }

private:
    platform::TForm& form_;
};
