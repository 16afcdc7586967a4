// Recorded games. A replay file reads:
//   # comments
//   seed 7
//   events LRUUT...          (one letter per event, LRUDSAOT; may span lines,
//                             each further line starting with "events")
//   tally clears=1 captures=3 eats=40 climbs=20
//   digest 0123456789abcdef  (Digest() of the game at the end, hex)
// Playing one back runs every invariant check on the way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Driver.h"
#include "Invariants.h"

namespace proof {

// Loads, plays and saves recorded games. ReadReplay parses a file into a Replay, Play runs its
// events through a fresh Driver and InvariantChecker, and WriteReplay saves in the format that
// ReadReplay takes. Play does not look at the stored tally or digest; comparing them with the
// PlayedBack result is left to the caller.
struct Replay {
    std::vector<std::string> comments;  // without their "# "
    std::uint64_t seed = 0;
    std::vector<Event> events;
    std::string tally;  // as written in the file
    std::uint64_t digest = 0;
};

struct PlayedBack {
    std::string error;  // first broken invariant, or ""
    InvariantChecker::Tally tally;
    std::uint64_t digest = 0;
};

// The wording and order are part of the file format, since a stored tally is compared as text.
inline std::string TallyText(const InvariantChecker::Tally& t) {
    return "clears=" + std::to_string(t.clears) + " captures=" + std::to_string(t.captures) +
           " eats=" + std::to_string(t.eats) + " climbs=" + std::to_string(t.climbs);
}

inline std::string Hex(std::uint64_t v) {
    // Sixteen digits and the terminator; 255 becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

inline Replay ReadReplay(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Replay r;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, rest;
        words >> word;
        if (word.empty()) continue;
        if (word[0] == '#') {
            // A bare "#" has nothing to cut and becomes an empty comment.
            r.comments.push_back(line.size() > 2 ? line.substr(2) : "");
        } else if (word == "seed") {
            words >> r.seed;
        } else if (word == "events") {
            words >> rest;
            for (char c : rest) {
                // A letter's position is its Event value, so reordering EventLetters or Event
                // would change what existing files play.
                const auto at = EventLetters.find(c);
                if (at == std::string_view::npos) throw std::runtime_error(path + ": bad event '" + c + "'");
                r.events.push_back(static_cast<Event>(at));
            }
        } else if (word == "tally") {
            // Takes the rest of the line, as >> would stop at the first space between counts.
            std::getline(words >> std::ws, r.tally);
        } else if (word == "digest") {
            words >> rest;
            // Throws if the text does not start with a hex number or exceeds 64 bits.
            r.digest = std::stoull(rest, nullptr, 16);
        } else {
            throw std::runtime_error(path + ": unknown line \"" + line + "\"");
        }
    }
    return r;
}

inline PlayedBack Play(const Replay& r) {
    PlayedBack out;
    Driver d(r.seed);
    InvariantChecker checker(d);
    for (Event e : r.events) {
        out.error = checker.After(e, d.Apply(e), d);
        // On an error the tally and digest below describe the game only up to the failing event.
        if (!out.error.empty()) break;
    }
    out.tally = checker.Counts();
    out.digest = Digest(d);
    return out;
}

inline void WriteReplay(const std::string& path, const Replay& r) {
    std::ofstream out(path);
    for (const std::string& c : r.comments) out << "# " << c << "\n";
    out << "seed " << r.seed << "\n";
    constexpr std::size_t PerLine = 100;
    // 250 events give lines of 100, 100 and 50, which ReadReplay joins again; no events give no
    // line.
    for (std::size_t i = 0; i < r.events.size(); i += PerLine) {
        out << "events ";
        for (std::size_t j = i; j < r.events.size() && j < i + PerLine; ++j)
            out << EventLetters[static_cast<int>(r.events[j])];
        out << "\n";
    }
    out << "tally " << r.tally << "\n";
    out << "digest " << Hex(r.digest) << "\n";
    // A failed open leaves the stream failed through all the writes, so this one test covers it
    // too.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace proof
