// Hand-made fields written as rows of text, top row first:
//   '#' Block   '.' Empty   'o' Food   '|' Thread
//   'P' the creature and 'M' the mantis, each on an Empty cell;
//   'm' the mantis on a Food cell.
// Rows not given, below the last one, are all Block.
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/GameState.h"

namespace testing_support {

inline game::GameState StateFromRows(const std::vector<std::string>& rows) {
    using game::CellKind;
    game::GameState s;
    for (auto& column : s.Field) column.fill(CellKind::Block);
    if (rows.size() > game::FieldHeight) throw std::invalid_argument("too many rows");
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        if (rows[y].size() != game::FieldWidth) throw std::invalid_argument("row " + std::to_string(y) + " is not 20 wide");
        for (int x = 0; x < game::FieldWidth; ++x) {
            CellKind& cell = s.Field[x][y];
            switch (rows[y][x]) {
                case '#': cell = CellKind::Block; break;
                case '.': cell = CellKind::Empty; break;
                case 'o': cell = CellKind::Food; break;
                case '|': cell = CellKind::Thread; break;
                case 'P': cell = CellKind::Empty; s.PlayerX = x; s.PlayerY = y; break;
                case 'M': cell = CellKind::Empty; s.MantisX = x; s.MantisY = y; break;
                case 'm': cell = CellKind::Food; s.MantisX = x; s.MantisY = y; break;
                default: throw std::invalid_argument(std::string("bad cell '") + rows[y][x] + "'");
            }
        }
    }
    return s;
}

// The field's cells as rows of text in the same alphabet (movers not shown).
inline std::vector<std::string> RowsOf(const game::TField& field, int rowCount = game::FieldHeight) {
    static constexpr char glyph[] = {'.', '#', 'o', '|'};
    std::vector<std::string> rows;
    for (int y = 0; y < rowCount; ++y) {
        std::string row;
        for (int x = 0; x < game::FieldWidth; ++x) row += glyph[static_cast<int>(field[x][y])];
        rows.push_back(row);
    }
    return rows;
}

// A table case's description as a test name: letters and digits kept, the
// rest underscores ("up under a block" -> "up_under_a_block").
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    }
};

}  // namespace testing_support
