// The whole state of a game in progress: the playfield, both movers, the
// score and the layout flag. One instance lives for the run (see app/);
// every rule takes it by reference so tests can build their own.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// What a cell holds; stored as a 32-bit integer.
enum class CellKind : std::int32_t { Empty = 0, Block = 1, Food = 2, Thread = 3 };

// The eight pictures the game draws, by the names they carry in the program.
enum class Picture : std::uint8_t { Pomuru1, Pomuru2, Pomuru3, Kamakiri1, Kamakiri2, Block, Esa, Ito };
inline constexpr int PictureCount = 8;
inline constexpr std::array<const char*, PictureCount> PictureNames = {
    "POMURU1", "POMURU2", "POMURU3", "KAMAKIRI1", "KAMAKIRI2", "BLOCK", "ESA", "ITO"};

inline constexpr int FieldWidth = 20;   // columns, x = 0 … 19 from the left
inline constexpr int FieldHeight = 15;  // rows, y = 0 … 14 from the top
inline constexpr int CellSize = 32;     // pixels per cell side

// The 20 × 15 grid, addressed Field[x][y]. Each column holds its 15 rows in
// order, so element (x, y) lies at position 15·x + y.
using TColumn = std::array<CellKind, FieldHeight>;
using TField = std::array<TColumn, FieldWidth>;

struct GameState {
    TField Field;
    std::int32_t PlayerX = 0, PlayerY = 0;  // the creature's cell
    std::int32_t MantisX = 0, MantisY = 0;  // the mantis's cell
    std::int32_t Score = 0;
    std::int32_t FoodLeft = 0;  // Food cells as last counted by CheckGame
    bool FullScreen = false;    // which layout the screen uses
    // The picture each mover shows. The composed playfield itself is an
    // image and so belongs to the screen, not to the rules.
    Picture PlayerSprite = Picture::Pomuru1;
    Picture MantisSprite = Picture::Pomuru1;
};

}  // namespace game
