/*
 * Plays the game on a GameState grid, reaching sound, timer, randomness and screen only through
 * GameHost. A key or a tick moves the creature, and a tick moves the mantis too; both then run
 * CheckGame, which scores food and detects a cleared stage or a capture. Either ending goes
 * through EndStage, which builds the next field with NewStage. Neighbour cells are read without
 * bounds checks, relying on the Block border that NewStage lays and no move enters.
 */
#include "game/Rules.h"

namespace game {
namespace {

constexpr int FloorRows[] = {0, 3, 6, 9, 12, 14};
constexpr int HoleDraws = 101;
constexpr int FoodDraws = 51;

CellKind& Above(GameState& s) { return s.Field[s.PlayerX][s.PlayerY - 1]; }
CellKind& Here(GameState& s) { return s.Field[s.PlayerX][s.PlayerY]; }

void Play(GameHost& host, const SoundCue& cue) { host.Beep(cue.FrequencyHz, cue.DurationMs); }

// A stage ends with the timer off, its tones and its box; `settle` changes
// the score or the pace before the next stage is built and the clock runs.
template <std::size_t N, typename Settle>
void EndStage(GameState& state, GameHost& host, const SoundCue (&tones)[N], const char* message,
              Settle settle) {
    // Off before the tones and the box, which return only when finished: a tick meanwhile would
    // move the pieces of a stage already over.
    host.SetTimerEnabled(false);
    for (const SoundCue& cue : tones) Play(host, cue);
    host.ShowMessage(message);
    settle();
    NewStage(state, host);
    host.SetTimerEnabled(true);
}

}  // namespace

// A draw of 0.5 with n = 17 gives 8.5, which rounds to the even 8.
int Rnd(GameHost& host, int n) { return RoundHalfEven(host.Random() * n); }

bool IsHeld(const GameState& s) {
    return s.Field[s.PlayerX][s.PlayerY + 1] == CellKind::Block ||
           s.Field[s.PlayerX][s.PlayerY - 1] == CellKind::Thread;
}

void FallStep(GameState& state) {
    if (!IsHeld(state)) ++state.PlayerY;
}

void MoveLeft(GameState& state) {
    if (state.Field[state.PlayerX - 1][state.PlayerY] != CellKind::Block) --state.PlayerX;
    state.PlayerSprite = Picture::Pomuru1;  // turns even when blocked
    // The fall follows the sidestep at once, so stepping off an edge ends one column over and one
    // row down.
    FallStep(state);
}

void MoveRight(GameState& state) {
    if (state.Field[state.PlayerX + 1][state.PlayerY] != CellKind::Block) ++state.PlayerX;
    state.PlayerSprite = Picture::Pomuru2;
    FallStep(state);
}

void SpinOrClimb(GameState& state, GameHost& host) {
    // Climb: each cell of thread climbed through is used up.
    if (Above(state) == CellKind::Thread) {
        Above(state) = CellKind::Empty;
        --state.PlayerY;
        Play(host, ClimbTone);
    }
    // Spin: a thread straight up to the first Block (row 0 always is one).
    if (Above(state) == CellKind::Empty) {
        // Above is read afresh here, so one press can climb a cell and then spin from the new one.
        state.PlayerSprite = Picture::Pomuru3;
        // Food in the way is overwritten by thread, which lowers the next count in CheckGame.
        for (int y = state.PlayerY - 1; state.Field[state.PlayerX][y] != CellKind::Block; --y)
            state.Field[state.PlayerX][y] = CellKind::Thread;
    }
}

// The mantis climbs only toward a higher creature, and then only if r is 2 or the creature hangs
// from a thread; otherwise it drops a row unless a Block is below.
void MoveMantis(GameState& s, int r) {
    auto& f = s.Field;
    const bool playerHigher = s.PlayerY < s.MantisY;
    const bool playerHangs = f[s.PlayerX][s.PlayerY - 1] == CellKind::Thread;
    if (playerHigher && f[s.MantisX][s.MantisY - 1] != CellKind::Block && (r == 2 || playerHangs))
        --s.MantisY;
    else if (f[s.MantisX][s.MantisY + 1] != CellKind::Block)
        ++s.MantisY;

    // Tested on the row just reached, so one tick can carry the mantis diagonally.
    if (s.MantisX > s.PlayerX && f[s.MantisX - 1][s.MantisY] != CellKind::Block) {
        --s.MantisX;
        s.MantisSprite = Picture::Kamakiri1;
    } else if (s.MantisX < s.PlayerX && f[s.MantisX + 1][s.MantisY] != CellKind::Block) {
        ++s.MantisX;
        s.MantisSprite = Picture::Kamakiri2;
    }
}

int CountFood(const GameState& state) {
    int count = 0;
    for (const TColumn& column : state.Field)
        for (CellKind cell : column) count += cell == CellKind::Food;
    return count;
}

void NewStage(GameState& state, GameHost& host) {
    host.Randomize();
    host.ClearBackBuffer();

    auto& f = state.Field;
    for (TColumn& column : f) column.fill(CellKind::Empty);
    for (TColumn& column : f)
        for (int y : FloorRows) column[y] = CellKind::Block;
    for (int y = 0; y < FieldHeight; ++y) f[0][y] = f[FieldWidth - 1][y] = CellKind::Block;

    // Holes and food fall on columns 1 … 18 and rows 1 … 13; x is drawn first.
    for (int i = 0; i < HoleDraws; ++i) {
        const int x = Rnd(host, 17) + 1;
        const int y = Rnd(host, 12) + 1;
        f[x][y] = CellKind::Empty;
    }
    for (int i = 0; i < FoodDraws; ++i) {
        const int x = Rnd(host, 17) + 1;
        const int y = Rnd(host, 12) + 1;
        // Only rows 2, 5, 8, 11 and 13 have a floor row beneath them. Draws may miss or repeat, so
        // a stage gets at most 51 Food cells.
        if (f[x][y + 1] == CellKind::Block) f[x][y] = CellKind::Food;
    }

    state.PlayerX = 1;
    state.PlayerY = 1;
    state.MantisX = 18;
    state.MantisY = 13;
    state.PlayerSprite = Picture::Pomuru2;
    state.MantisSprite = Picture::Kamakiri1;
    host.DrawScreen();
}

void CheckGame(GameState& state, GameHost& host) {
    if (Here(state) == CellKind::Food) {
        state.Score += FoodScore;
        Here(state) = CellKind::Empty;
        Play(host, EatTone);
    }

    state.FoodLeft = CountFood(state);

    // After a clear the steps below run on the new stage, where the creature at (1, 1) and the
    // mantis at (18, 13) cannot pass for a capture.
    if (state.FoodLeft <= 0) {
        // The interval is unsigned and has no floor: past 0 it wraps.
        EndStage(state, host, ClearFanfare, StageClearText,
                 [&] { host.SetTickInterval(host.TickInterval() - TickSpeedUp); });
    }

    // Entering a thread cuts it at this cell; a Thread cell directly above still holds the
    // creature.
    if (Here(state) == CellKind::Thread) Here(state) = CellKind::Empty;

    if (state.PlayerX == state.MantisX && state.PlayerY == state.MantisY)
        EndStage(state, host, CaptureTones, GameOverText, [&] { state.Score = 0; });
}

void FormKeyDown(GameState& state, GameHost& host, std::uint16_t& Key, keys::TShiftState Shift) {
    if (Shift.Alt && Key == keys::Return) {
        state.FullScreen = !state.FullScreen;
        Key = 0;  // consumed
    }
    // A consumed Alt+Enter matches no case but still reaches the check and the redraw.
    switch (Key) {
        case keys::Left: MoveLeft(state); break;
        case keys::Right: MoveRight(state); break;
        case keys::Up: SpinOrClimb(state, host); break;
        default: break;
    }
    CheckGame(state, host);
    host.DrawScreen();
}

void Timer1Timer(GameState& state, GameHost& host) {
    FallStep(state);
    // Values from 1.5 to 2.5 round to 2, so 2 comes up about half the time, 1 and 3 a quarter
    // each.
    const int r = RoundHalfEven(host.Random() * 2 + 1);
    MoveMantis(state, r);
    // Drawn before the check, so a capture is on screen while its tones and box run.
    host.DrawScreen();
    CheckGame(state, host);
}

}  // namespace game
