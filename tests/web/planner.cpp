// The scripted player of the page's tests, for node: the tests' food hunter
// (tests/proof/Player.h) given the stage as the page shows it.
#include <cstdint>

#include "Player.h"

namespace {

proof::FoodHunter hunter(1, 1 << 30);  // hardly ever a tick: the page has its own clock

}  // namespace

// `cells` holds the 15 rows of 20 cells top-down, as '#' Block, 'o' Food,
// '|' Thread and anything else empty (a mover hides its cell); the creature
// hangs when `hanging`. Answers the key to press: Left, Up or Right, or 0.
extern "C" int pomuru_plan(const char* cells, int px, int py, int mx, int my, int hanging) {
    game::GameState s;
    for (int y = 0; y < game::FieldHeight; ++y)
        for (int x = 0; x < game::FieldWidth; ++x) {
            const char c = cells[y * game::FieldWidth + x];
            s.Field[x][y] = c == '#' ? game::CellKind::Block
                            : c == 'o' ? game::CellKind::Food
                            : c == '|' ? game::CellKind::Thread
                                       : game::CellKind::Empty;
        }
    s.PlayerX = px;
    s.PlayerY = py;
    s.MantisX = mx;
    s.MantisY = my;
    s.PlayerSprite = hanging ? game::Picture::Pomuru3 : game::Picture::Pomuru2;
    switch (hunter.Next(s)) {
    case proof::Event::Left: return keys::Left;
    case proof::Event::Right: return keys::Right;
    case proof::Event::Up: return keys::Up;
    default: return 0;
    }
}
