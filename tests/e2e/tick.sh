# The clock drives the game: the creature drops from (1, 1) one row at the
# first tick, and the mantis steps toward it about every 600 ms, at most one
# row and one column at a time.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill ${watcher:-} 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

# Watch the window for a few seconds from its first frame: every frame it
# shows, with its time. The watcher reads the window itself, a sample every
# few milliseconds, so that no step of the mantis falls between two samples
# however loaded the machine.
"$READSCREEN" --watch Pomuru 4.5 > "$tmp/frames" &
watcher=$!
GAME_STDERR=$tmp/stderr start_game
wait "$watcher" || fail "the watcher failed"
awk '/^frame / {t = $2; c = "? ?"} /^creature / {c = $2 " " $3} /^mantis / {print t, c, $2, $3; c = "? ?"}
     /^samples / {print "#", $0}' "$tmp/frames" > "$tmp/samples"
cat "$tmp/samples"

python3 - "$tmp/samples" <<'PY'
import sys, statistics
lines = [l.split() for l in open(sys.argv[1])]
gap = int([l for l in lines if l[0] == "#"][0][4])
assert gap < 300, "the watcher kept up with no half tick: %d ms between two samples" % gap
rows = [(int(r[0]), (int(r[1]), int(r[2])), (int(r[3]), int(r[4]))) for r in lines if r[0] != "#" and "?" not in r]
creature = [c for _, c, _ in rows]
# The creature's first positions: (1, 1), then one row lower.
seen = [c for i, c in enumerate(creature) if i == 0 or c != creature[i - 1]]
assert seen[0] == (1, 1), "first frame: creature at %s" % (seen[0],)
assert len(seen) > 1 and seen[1] == (1, 2), "first drop: %s" % (seen[:3],)
# The mantis: single steps, one every tick or so.
changes, last = [], rows[0]
for t, _, m in rows[1:]:
    if m != last[2]:
        dx, dy = abs(m[0] - last[2][0]), abs(m[1] - last[2][1])
        assert dx <= 1 and dy <= 1, "mantis jumped from %s to %s" % (last[2], m)
        changes.append(t)
    last = (t, None, m)
assert len(changes) >= 4, "the mantis moved only %d times" % len(changes)
gaps = [b - a for a, b in zip(changes, changes[1:])]
period = statistics.median(gaps)
print("mantis steps every %d ms (median of %s)" % (period, gaps))
assert 400 <= period <= 800, "median step period %d ms" % period
PY
echo "tick OK"
