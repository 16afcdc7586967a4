// What must hold after every event of any game, whatever the keys and ticks:
// the soak test, the replays and the fuzz target all check through here.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "Driver.h"

namespace proof {

// Judges a game one event at a time, comparing the Driver's state with a copy taken after the
// previous event and with the Block layout noted when the stage began. The constructor takes that
// baseline and checks the opening stage. After must then follow each Apply once, because it reads
// what the event did from the host's Recent records and empties them for the next. ReadOutcomes
// turns the records into climb, eat and ending, and Check holds the state against those. The first
// error sticks.
class InvariantChecker {
public:
    // Counts of what the checked events did.
    struct Tally {
        std::uint64_t events = 0, clears = 0, captures = 0, eats = 0, climbs = 0;
    };

    explicit InvariantChecker(Driver& d) : prev_(d.state), prevInterval_(d.host.Interval), prevStages_(d.host.Stages) {
        // Whatever was recorded before now belongs to no event and would be read as the first
        // one's outcome.
        d.host.Recent.clear();
        // A bad opening stage is held here and comes out of the first After call, without an event
        // number.
        error_ = StageStarts(d.state);
    }

    // Checks the event just applied; returns what broke, or "" when all holds.
    std::string After(Event e, bool handled, Driver& d) {
        if (!error_.empty()) return error_;
        // Counted before the check, undelivered ticks included, so the number in a message is the
        // event's place in the sequence, from 1.
        ++tally_.events;
        error_ = Check(e, handled, d);
        if (!error_.empty())
            error_ = "event " + std::to_string(tally_.events) + " (" + EventLetters[static_cast<int>(e)] + "): " + error_;
        // The snapshots move on only now, since Check needs the values from before the event.
        prev_ = d.state;
        prevInterval_ = d.host.Interval;
        prevStages_ = d.host.Stages;
        d.host.Recent.clear();
        return error_;
    }

    const Tally& Counts() const { return tally_; }

private:
    using CellKind = game::CellKind;

    static int FoodOn(const game::GameState& s) {
        int n = 0;
        for (const game::TColumn& column : s.Field)
            for (CellKind cell : column) n += cell == CellKind::Food;
        return n;
    }

    // Must hold before a position is used to index Field.
    static bool Inside(int x, int y) { return x >= 0 && x < game::FieldWidth && y >= 0 && y < game::FieldHeight; }

    static std::string At(int x, int y) {
        char text[32];
        std::snprintf(text, sizeof text, "(%d, %d)", x, y);
        return text;
    }

    // A new stage: closed on all four sides; its Blocks are kept to compare.
    std::string StageStarts(const game::GameState& s) {
        // Refills blocks_ as it goes, so an ending's box must be compared with the old layout
        // before this runs. A return at an open border cell leaves the rest stale, which does no
        // harm as the error ends all checking.
        for (int x = 0; x < game::FieldWidth; ++x)
            for (int y = 0; y < game::FieldHeight; ++y) {
                const bool border = x == 0 || y == 0 || x == game::FieldWidth - 1 || y == game::FieldHeight - 1;
                if (border && s.Field[x][y] != CellKind::Block) return "border cell " + At(x, y) + " open";
                blocks_[x][y] = s.Field[x][y] == CellKind::Block;
            }
        return "";
    }

    // The tones and boxes of one event must read, in this order:
    //   [climb] [eat] [timer off, fanfare, clear box, new stage, timer on
    //                  | timer off, capture tones, game-over box, new stage, timer on]
    // and each box must stand over the stage that earned it.
    std::string ReadOutcomes(Event e, std::span<const Record> r, bool& climb, bool& eat, int& ending) {
        // The next record to read; each accepted record moves it on, so anything out of place
        // stops it short of the end.
        std::size_t i = 0;
        auto isTone = [&](const game::SoundCue& cue) {
            return i < r.size() && r[i].kind == Record::Tone && r[i].hz == cue.FrequencyHz && r[i].ms == cue.DurationMs;
        };
        if (isTone(game::ClimbTone)) {
            if (e != Event::Up) return "climb tone without Up";
            climb = true;
            ++i;
        }
        if (isTone(game::EatTone)) {
            eat = true;
            ++i;
        }
        if (i < r.size() && r[i].kind == Record::TimerOff) {
            ++i;
            // The first tone alone picks the ending. Anything but the fanfare's first note is read
            // as a capture, so a wrong first tone is reported as broken capture tones.
            const bool clear = isTone(game::ClearFanfare[0]);
            std::span<const game::SoundCue> tones = clear ? std::span<const game::SoundCue>(game::ClearFanfare)
                                                          : std::span<const game::SoundCue>(game::CaptureTones);
            for (const game::SoundCue& cue : tones) {
                if (!isTone(cue)) return std::string(clear ? "fanfare" : "capture tones") + " broken at record " + std::to_string(i);
                ++i;
            }
            if (i >= r.size() || r[i].kind != Record::Box) return "no box after the tones";
            const Record& box = r[i++];
            if (box.text != (clear ? game::StageClearText : game::GameOverText)) return "wrong box \"" + box.text + "\"";
            if (box.timerEnabled) return "box shown with the timer running";
            // blocks_ still describes the stage that is ending; Check replaces it only after this
            // method returns.
            for (int x = 0; x < game::FieldWidth; ++x)
                for (int y = 0; y < game::FieldHeight; ++y)
                    if (blocks_[x][y] != (box.shown.Field[x][y] == CellKind::Block))
                        return "box not over the ending stage at " + At(x, y);
            if (clear && (FoodOn(box.shown) != 0 || box.shown.FoodLeft != 0)) return "stage clear with food left";
            if (!clear) {
                if (box.shown.PlayerX != box.shown.MantisX || box.shown.PlayerY != box.shown.MantisY)
                    return "game over with the mantis elsewhere";
                if (box.shown.FoodLeft != FoodOn(box.shown)) return "FoodLeft wrong at capture";
                // Eating the last food has to end the stage as a clear, so a capture needs at
                // least one food left.
                if (box.shown.FoodLeft <= 0) return "capture on a stage already cleared";
            }
            if (i >= r.size() || r[i].kind != Record::Stage) return "no new stage after the box";
            if (r[i++].timerEnabled) return "stage built with the timer running";
            if (i >= r.size() || r[i].kind != Record::TimerOn) return "timer not restarted";
            ++i;
            ending = clear ? 1 : 2;
        }
        // A climb that also eats leaves two records and i at 2; a third that starts no ending,
        // such as a lone Stage or Box, is caught here.
        if (i != r.size()) return "unexpected record " + std::to_string(i) + " of kind " + std::to_string(r[i].kind);
        return "";
    }

    std::string Check(Event e, bool handled, Driver& d) {
        const game::GameState& s = d.state;
        if (!handled) {
            if (!d.host.Recent.empty() || d.host.Stages != prevStages_) return "an undelivered tick did something";
            return "";
        }
        bool climb = false, eat = false;
        int ending = 0;  // 1 clear, 2 capture
        if (std::string err = ReadOutcomes(e, d.host.Recent, climb, eat, ending); !err.empty()) return err;
        // The flags add 0 or 1. This comes before the state checks, so an event that fails below
        // is still in the tally.
        tally_.climbs += climb;
        tally_.eats += eat;
        tally_.clears += ending == 1;
        tally_.captures += ending == 2;

        // Only the two endings build a stage, and each builds one.
        if (d.host.Stages != prevStages_ + (ending != 0)) return "stage built outside an ending";
        if (!d.host.TimerEnabled) return "timer left off";
        // Only a clear shortens the interval; a capture resets the score but leaves the pace as it
        // was.
        if (d.host.Interval != prevInterval_ - (ending == 1 ? game::TickSpeedUp : 0)) return "tick interval changed wrongly";

        if (!Inside(s.PlayerX, s.PlayerY) || !Inside(s.MantisX, s.MantisY)) return "a mover left the field";
        if (s.Field[s.PlayerX][s.PlayerY] == CellKind::Block) return "creature on a Block at " + At(s.PlayerX, s.PlayerY);
        if (s.Field[s.MantisX][s.MantisY] == CellKind::Block) return "mantis on a Block at " + At(s.MantisX, s.MantisY);

        if (s.Score < 0 || s.Score % game::FoodScore != 0) return "score " + std::to_string(s.Score);
        // A capture zeroes the score even if the same event ate, while a clear keeps it and adds
        // the last food.
        const int expectedScore = ending == 2 ? 0 : prev_.Score + (eat ? game::FoodScore : 0);
        if (s.Score != expectedScore) return "score " + std::to_string(s.Score) + ", expected " + std::to_string(expectedScore);

        // After an ending the state already shows the new stage, so comparing its cells with prev_
        // below would mean nothing; the new layout becomes the baseline instead.
        if (ending != 0) {
            if (ending == 1 && s.FoodLeft != 0) return "FoodLeft not 0 after a clear";
            if (s.PlayerX != 1 || s.PlayerY != 1 || s.MantisX != 18 || s.MantisY != 13) return "new stage not at the start cells";
            return StageStarts(s);
        }

        for (int x = 0; x < game::FieldWidth; ++x)
            for (int y = 0; y < game::FieldHeight; ++y)
                if (blocks_[x][y] != (s.Field[x][y] == CellKind::Block)) return "Block changed at " + At(x, y);
        // Counted afresh from the cells and held against both FoodLeft and the previous field:
        // from 5 food cells, an eating event must leave 4, and FoodLeft at 4.
        const int food = FoodOn(s);
        if (s.FoodLeft != food) return "FoodLeft " + std::to_string(s.FoodLeft) + " but " + std::to_string(food) + " on the field";
        // Food goes only by eating, one at a time, where the creature stands.
        if (food != FoodOn(prev_) - eat) return "food appeared or vanished";
        // Looked up in the previous field, because the food is gone from the present one.
        if (eat && prev_.Field[s.PlayerX][s.PlayerY] != CellKind::Food) return "eat tone away from food";
        // The creature rises only by a climb, one cell straight up.
        if (climb && (s.PlayerX != prev_.PlayerX || s.PlayerY != prev_.PlayerY - 1)) return "climb tone without a climb";
        // y grows downwards, so a smaller y is higher. Falls and sideways moves are not limited
        // here.
        if (!climb && s.PlayerY < prev_.PlayerY) return "creature rose without climbing";
        return "";
    }

    game::GameState prev_;
    std::uint32_t prevInterval_;
    int prevStages_;
    // Where the current stage has Blocks, indexed [x][y]; written only by StageStarts.
    std::array<std::array<bool, game::FieldHeight>, game::FieldWidth> blocks_{};
    Tally tally_;
    // Once set it is never cleared, and After returns it without checking further.
    std::string error_;
};

}  // namespace proof
