#!/usr/bin/env bash
# Runs the deployed Windows program under Wine on a real X server (Xvfb, windows managed by openbox) as a user runs
# it: the splash window first, the hand-over to the calculator, the worked example typed, Calculate, the report
# copied out with the keyboard and read back from the X clipboard, the calculator closed with Alt+F4, exit code 0.
# Nothing but the deployed folder is on Wine's search path, so a DLL or plug-in missing from it shows here.
# Usage: wine_under_xvfb.sh PROGRAM.exe OUTDIR (the report, the logs, and screenshots where xwd and netpbm are
# installed). From the environment: WINEPREFIX (a prefix of its own), PALL_WINE, PALL_WINESERVER.
# A missing tool fails the test: scripts/install-deps installs every one.
set -u
program=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xdotool xclip "${PALL_WINE:-wine}" "${PALL_WINESERVER:-wineserver}"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAILED: $tool is not installed (see scripts/install-deps)"; exit 1; }
done
[[ -f "$program" ]] || { echo "FAILED: $program is missing (make windows deploys it)"; exit 1; }

# The prefix is made headless, and its server ended, so that the program's own server and desktop are on the display.
bash "$here/wine_run.sh" --prepare || exit 1
source "$here/xvfb_session.sh"
trap '"$PALL_WINESERVER" -k 2>/dev/null; cleanup' EXIT

rm -rf "$out"
mkdir -p "$out"
report="$out/report.txt"

shot() {
  command -v xwd >/dev/null && command -v xwdtopnm >/dev/null && command -v pnmtopng >/dev/null || return 0
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1.png" 2>/dev/null
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
elapsed() { awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }
program_windows() { xdotool search --onlyvisible --classname 'pallastrovane' 2>/dev/null; }
program_window_shown() { [[ -n "$(program_windows)" ]]; }
calculator_shown() { [[ -n "$(visible '^Control$')" ]]; }

start=$(date +%s.%N)
env -u WINEPATH WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  "$PALL_WINE" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)

# The splash window is the first to appear, and no calculator with it.
wait_for 60 program_window_shown || fail "no window of the program appeared"
echo "start to first window: $(elapsed) s"
! calculator_shown || fail "the calculator appeared before the splash window gave way"
# The splash window has no title (a message box from Qt or Windows would have one).
first=$(xdotool getwindowname "$(program_windows | head -n 1)" 2>/dev/null)
[[ -z "${first// /}" ]] || fail "the first window is \"$first\", not the splash window"
# A picture for the eye only, once the splash window has had a moment to paint; nothing is decided by it.
(sleep 1 && shot splash) &

wait_for 30 calculator_shown || fail "the splash window never handed over to the calculator"
calculator=$(visible '^Control$')
echo "start to calculator: $(elapsed) s"
[[ $(program_windows | wc -l) -eq 1 ]] || fail "the splash window is still shown beside the calculator"

# Keys reach a Wine window once it is the active one; xdotool types to the X input focus.
xdotool windowactivate --sync "$calculator" 2>/dev/null
calculator_has_x_focus() { [[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" == Control ]]; }
wait_for 30 calculator_has_x_focus || fail "the calculator never had the X input focus"

# The count field has the focus; Tab leads to the error rate, the p values, Clear and Calculate.
xdotool type --delay 60 '3'
xdotool key --delay 60 Tab
xdotool type --delay 60 '.05'
xdotool key --delay 60 Tab
xdotool type --delay 60 '.04'
xdotool key --delay 60 Return
xdotool type --delay 60 '.01'
xdotool key --delay 60 Return
xdotool type --delay 60 '.03'
xdotool key --delay 60 Tab Tab space
# Back to the p values field, which now holds the report; select it all and copy it.
xdotool key --delay 60 shift+Tab shift+Tab ctrl+a ctrl+c
clipboard_has_report() {
  xclip -o -selection clipboard 2>/dev/null | tr -d '\r' >"$report"
  grep -q '^Pallastrovane 2.0' "$report"
}
wait_for 30 clipboard_has_report || fail "no report reached the X clipboard"
shot calculator

expected=$(
  cat <<'EOF'
+++++++++++++++++++++++++++++++++++++++++++++++
          Sequential                   Simple
Test p    Critical p   Significant   Critical p
++++++    ++++++++++   +++++++++++   ++++++++++
.0100       .0167          yes         .0167
.0300       .0250           no         .0167
.0400       .0500           no         .0167
+++++++++++++++++++++++++++++++++++++++++++++++
Pallastrovane 2.0 by the Pallastrovane authors
EOF
)
[[ "$(cat "$report")" == "$expected" ]] || fail "the report copied from the calculator is not the worked example's"
echo "the report, as copied from the calculator:"
cat "$report"
echo

xdotool key alt+F4
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 30 program_ended || fail "the program did not end when its calculator was closed"
wait "$program_pid"
code=$?
[[ $code -eq 0 ]] || fail "the program ended with $code, not 0"
echo "the program ended with 0"
