// The main window: its design, its timer and the handlers through which every
// event enters the game.
#pragma once

#include <cstdint>
#include <memory>

#include "game/GameHost.h"
#include "platform/Form.h"
#include "platform/Random.h"
#include "view/Screen.h"

class TForm1 : public platform::TForm, private game::GameHost, private view::TScreen {
public:
    TForm1();

    void FormCreate() override;
    void FormDestroy() override;
    void FormKeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
    void FormPaint() override;
    void Timer1Timer();

    void NewStage();
    void DrawScreen() override;
    void CheckGame();

private:
    // What the rules ask of the window.
    double Random() override;
    void Randomize() override;
    void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) override;
    void ShowMessage(std::string_view text) override;
    void SetTimerEnabled(bool enabled) override;
    std::uint32_t TickInterval() const override;
    void SetTickInterval(std::uint32_t ms) override;
    void ClearBackBuffer() override;

    // What drawing the screen asks of the window.
    platform::TCanvas& Canvas() override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetBorderStyle(platform::TBorderStyle style) override;
    platform::TSize MonitorSize() const override;
    void Invalidate(const platform::TRect& rect) override;

    std::unique_ptr<view::TImages> Images;  // from FormCreate to FormDestroy
    platform::TRandom Generator;
};

extern TForm1* Form1;
