// The program with every stage built from one known seed: its calls of
// TRandom::Randomize come here (the linker's --wrap), so the stage and the
// mantis's draws are the same on every run.
#include "core/Random.h"

extern "C" void __wrap__ZN8platform7TRandom9RandomizeEv(platform::TRandom* random) { random->Seed(KNOWN_STAGE_SEED); }
