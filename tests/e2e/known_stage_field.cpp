// The known stage as the rules have it after each tick with no key pressed,
// written as readscreen reads a screen (its alphabet, then one line per
// mover), so that a frame seen on screen can be matched to a tick:
//   known_stage_field TICKS   prints "tick 0" … "tick TICKS", each with its field.
#include <cstdlib>
#include <iostream>
#include <string>

#include "KnownStagePlay.h"

namespace {

void PrintField(const game::GameState& state) {
    std::string movers;
    auto mover = [&](const char* who, int x, int y, game::Picture picture) {
        movers += std::string(who) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                  game::PictureNames[static_cast<int>(picture)] + "\n";
    };
    for (int y = 0; y < game::FieldHeight; ++y) {
        std::string row;
        for (int x = 0; x < game::FieldWidth; ++x) {
            char c = '?';
            switch (state.Field[x][y]) {
            case game::CellKind::Empty: c = '.'; break;
            case game::CellKind::Block: c = '#'; break;
            case game::CellKind::Food: c = 'o'; break;
            case game::CellKind::Thread: c = '|'; break;
            }
            if (x == state.PlayerX && y == state.PlayerY) {
                c = 'P';
                mover("creature", x, y, state.PlayerSprite);
            } else if (x == state.MantisX && y == state.MantisY) {
                c = 'M';
                mover("mantis", x, y, state.MantisSprite);
            }
            row += c;
        }
        std::cout << row << "\n";
    }
    std::cout << movers;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: known_stage_field TICKS\n";
        return 2;
    }
    const int ticks = std::atoi(argv[1]);
    TPlay play;
    game::NewStage(play.State, play.Host);
    for (int tick = 0;; ++tick) {
        std::cout << "tick " << tick << "\n";
        PrintField(play.State);
        if (tick == ticks) break;
        play.Tick();
    }
}
