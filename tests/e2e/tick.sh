# The clock drives the game: the creature drops from (1, 1) one row at the
# first tick, and the mantis steps toward it about every 600 ms, at most one
# row and one column at a time.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'kill -CONT $GAME_PID 2>/dev/null || true; kill $GAME_PID 2>/dev/null || true; rm -rf "$tmp"' EXIT

GAME_STDERR=$tmp/stderr start_game
# Sample the screen for a few seconds: time in ms, creature, mantis.
start=$(date +%s%3N)
for i in $(seq 40); do
  read_field "$tmp/f"
  echo "$(( $(date +%s%3N) - start )) $(creature "$tmp/f" | cut -d' ' -f1,2) $(sed -n 's/^mantis //p' "$tmp/f" | cut -d' ' -f1,2)"
  [ $(( $(date +%s%3N) - start )) -gt 4500 ] && break
done > "$tmp/samples"
cat "$tmp/samples"

python3 - "$tmp/samples" <<'PY'
import sys, statistics
rows = [l.split() for l in open(sys.argv[1])]
rows = [(int(r[0]), (int(r[1]), int(r[2])), (int(r[3]), int(r[4]))) for r in rows if len(r) == 5]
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
