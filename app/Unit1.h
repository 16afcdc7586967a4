// The main window: its design, its timer and the handlers through which every
// event enters the game.
#pragma once

#include <cstdint>
#include <memory>

#include "app/FormScreen.h"
#include "core/Random.h"
#include "core/Timer.h"
#include "game/GameHost.h"
#include "platform/Form.h"
#include "view/Screen.h"

class TForm1 : public platform::TForm, private game::GameHost {
public:
    TForm1();

    void FormCreate() override;
    void FormDestroy() override;
    void FormKeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
    void FormPaint() override;
    void Timer1Timer();

    void NewStage();
    void DrawScreen() override;

    // The window's timer, enabled from the start; FormCreate sets its interval.
    platform::TTimer Timer1;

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

    TFormScreen Screen{*this};
    std::unique_ptr<view::TImages> Images;  // from FormCreate to FormDestroy
    platform::TRandom Generator;
};
