# The known stage the end-to-end runs end a stage on (tests/e2e, and the
# Windows program's under Wine): every stage from this seed. On it the
# creature left alone is never caught, and this many Rights walk it into the
# mantis's reach (tests/e2e/known_stage_test.cpp proves both).
set(known_stage_seed 1161)
set(known_stage_rights 8)
