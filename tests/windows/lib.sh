# Helpers for the Windows program under Wine on a virtual display: the
# desktop tests' helpers (tests/e2e/lib.sh) with the program started through
# Wine. Source it; needs DISPLAY, WINEPREFIX (made by tests/windows/run),
# POMURU_EXE (the .exe), READSCREEN and WMCLOSE (from a Linux build); for
# bring_up_box, POMURU_KNOWN_STAGE_EXE (the known stage's .exe).
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml="}
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# The program replaces Wine's launcher in the process it starts, so the
# launcher's pid is the game's: stopping and killing it stops the game.
POMURU=$(mktemp) POMURU_KNOWN_STAGE=$(mktemp)
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$POMURU_EXE" >"$POMURU"
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "${POMURU_KNOWN_STAGE_EXE:-}" >"$POMURU_KNOWN_STAGE"
chmod +x "$POMURU" "$POMURU_KNOWN_STAGE"

# Wine's services for this display, started before the clock of a test runs
# and ended with it (its desktop process belongs to the display). Wine's
# desktop process starts with a program's first window and ends with the
# last program, so each game would start it anew: on a loaded machine it can
# miss the 10 s Wine gives it, and the game's first window is refused. A
# shell waiting on a pipe holds it for the whole test, as a Windows desktop
# always runs; the test starts once it has made its first X window.
start_wine() {
  local hold
  "$WINESERVER" -p </dev/null >/dev/null 2>&1
  [ -z "${WINE_HOLD:-}" ] || exec {WINE_HOLD}>&-
  hold=$(mktemp -u)
  mkfifo "$hold"
  wine cmd <"$hold" >/dev/null 2>&1 &
  exec {WINE_HOLD}>"$hold"
  rm -f "$hold"
  wait_for 'xdotool search --class "^explorer\.exe$" >/dev/null 2>&1' 60 || fail "Wine's desktop did not start within 60 s"
}
stop_wine() { "$WINESERVER" -k 2>/dev/null || true; rm -f "$POMURU" "$POMURU_KNOWN_STAGE"; }

# Wine starts slowly: the window may take a good many seconds to show.
start_game_slowly() {
  "$POMURU" "$@" 2>"${GAME_STDERR:-/dev/null}" &
  GAME_PID=$!
  GAME_WID=
  for _ in $(seq 600); do
    GAME_WID=$(xdotool search --onlyvisible --name '^Pomuru$' 2>/dev/null | head -n 1) || true
    [ -n "$GAME_WID" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited before showing its window"
    sleep 0.05
  done
  [ -n "$GAME_WID" ] || fail "no game window appeared within 30 s"
  xdotool mousemove 500 300
}

# A test runs on a virtual display of its own under openbox:
# on_display [with-display's options] "$0" at the top of each.
on_display() {
  [ "${WINE_TEST_ON_DISPLAY:-}" = 1 ] && return 0
  WINE_TEST_ON_DISPLAY=1 exec "$(dirname "${BASH_SOURCE[0]}")/../with-display" "$@"
}

# The start of a test of the game: game_test [with-display's options] runs
# the test on a display of its own under openbox, makes a scratch folder
# $tmp and starts Wine's services; at the end the game (if started, even
# stopped) and Wine are ended, after undo_test (a test's own undoing).
undo_test() { :; }
game_test() {
  on_display "$@" --wm "$0"
  tmp=$(mktemp -d)
  trap 'kill -CONT ${GAME_PID:-} 2>/dev/null || true; kill ${GAME_PID:-} 2>/dev/null || true; undo_test; stop_wine; rm -rf "$tmp"' EXIT
  start_wine
}
