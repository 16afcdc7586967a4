// The rules of play, each a function on the game state. The window's event
// handlers call the four entry points below; the smaller steps are public so
// that the tick and the keys share them and tests can name them.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/GameHost.h"
#include "game/GameState.h"
#include "keys/Keys.h"

namespace game {

// Round to the nearest integer with halves going to the even neighbour.
template <typename Real>
int RoundHalfEven(Real value) {
    return static_cast<int>(std::nearbyint(value));  // default mode: to nearest, ties to even
}

// rnd(n): a uniform draw rounded halves-to-even, giving 0 … n with both ends
// half as likely as the values between.
int Rnd(GameHost& host, int n);

// The creature is held when a Block is below it or it hangs from a Thread.
bool IsHeld(const GameState& state);
// Drop one row unless held.
void FallStep(GameState& state);

void MoveLeft(GameState& state);
void MoveRight(GameState& state);
void SpinOrClimb(GameState& state, GameHost& host);

// The mantis's vertical then horizontal step toward the creature, with the
// tick's random draw r (1, 2 or 3).
void MoveMantis(GameState& state, int r);

int CountFood(const GameState& state);

// Entry points, each one event's whole work, in order.
void NewStage(GameState& state, GameHost& host);
void CheckGame(GameState& state, GameHost& host);
void FormKeyDown(GameState& state, GameHost& host, std::uint16_t& Key, keys::TShiftState Shift);
void Timer1Timer(GameState& state, GameHost& host);

// The sounds of the game, in hertz and milliseconds.
struct SoundCue {
    std::uint32_t FrequencyHz;
    std::uint32_t DurationMs;
};
inline constexpr SoundCue ClimbTone{50, 80};
inline constexpr SoundCue EatTone{1000, 125};
inline constexpr SoundCue ClearFanfare[] = {{800, 125}, {600, 125}, {800, 125}, {1000, 125}};
inline constexpr SoundCue CaptureTones[] = {{50, 125}, {80, 125}, {30, 125}};

inline constexpr const char* StageClearText = "ステージクリア!!";
inline constexpr const char* GameOverText = "ゲームオーバーです。";

inline constexpr std::uint32_t StartTickInterval = 600;  // ms
inline constexpr std::uint32_t TickSpeedUp = 50;          // ms taken off at each clear
inline constexpr int FoodScore = 100;

}  // namespace game
