// Makes and refreshes the recorded games in replays/.
//   replay_tool record FILE SEED EVENTS KEYS_PER_TICK
//       plays a new game (random keys when KEYS_PER_TICK is 0, else the food
//       hunter at that pace) and writes it with its tally and digest;
//   replay_tool redigest FILE...
//       after a deliberate change of the rules, plays the files again and
//       rewrites their tally and digest (say why in the commit).
// The replays in the repository were made with, from the build folder:
//   tests/proof/replay_tool record ../../tests/proof/replays/random-short.replay 1 400 0
//   (and likewise for the others; each file's first comment gives its line)
#include <cstdio>
#include <random>
#include <string>

#include "Player.h"
#include "Replay.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: replay_tool record FILE SEED EVENTS KEYS_PER_TICK | redigest FILE...\n");
    return 2;
}

bool Seal(proof::Replay& r, const std::string& path) {
    const proof::PlayedBack p = proof::Play(r);
    if (!p.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), p.error.c_str());
        return false;
    }
    r.tally = proof::TallyText(p.tally);
    r.digest = p.digest;
    proof::WriteReplay(path, r);
    std::printf("%s: %zu events, %s, digest %s\n", path.c_str(), r.events.size(), r.tally.c_str(),
                proof::Hex(r.digest).c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string mode = argv[1];
    if (mode == "record" && argc == 6) {
        proof::Replay r;
        r.seed = std::stoull(argv[3]);
        const int count = std::stoi(argv[4]);
        const int keysPerTick = std::stoi(argv[5]);
        r.comments = {std::string("replay_tool record FILE ") + argv[3] + " " + argv[4] + " " + argv[5],
                      keysPerTick == 0 ? "random keys" : "the food hunter, " + std::to_string(keysPerTick) + " keys a tick"};
        proof::Driver d(r.seed);
        std::mt19937_64 keys(r.seed * 7919u + 1u);
        proof::FoodHunter hunter(r.seed, keysPerTick);
        for (int n = 0; n < count; ++n) {
            const proof::Event e = keysPerTick == 0 ? proof::RandomEvent(keys) : hunter.Next(d.state);
            d.Apply(e);
            r.events.push_back(e);
        }
        return Seal(r, argv[2]) ? 0 : 1;
    }
    if (mode == "redigest") {
        bool ok = true;
        for (int i = 2; i < argc; ++i) {
            proof::Replay r = proof::ReadReplay(argv[i]);
            ok &= Seal(r, argv[i]);
        }
        return ok ? 0 : 1;
    }
    return Usage();
}
