#!/usr/bin/env bash
# Runs a Windows test program under Wine, headless: CTest's cross-compiling emulator for the Windows build.
# Usage: wine_run.sh PROGRAM.exe ARGS...
#        wine_run.sh --prepare (makes the prefix and ends its server)   wine_run.sh --stop (ends the server)
# From the environment (tests/windows.cmake): WINEPREFIX, PALL_WINE, PALL_WINESERVER, and PALL_WINE_DLL_PATH, the
# host folders (colon-separated) of the DLLs the program loads. Makes the prefix on first use, one caller at a time.
# Wine hands the program no QT_* variable (they belong to the host's Qt); WINEQT_* reach it as QT_*, so each QT_*
# set here is passed on that way.
set -euo pipefail
: "${WINEPREFIX:?}" "${PALL_WINE:?}" "${PALL_WINESERVER:?}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}

if [[ "${1:-}" == --stop ]]; then
  [[ -d "$WINEPREFIX" ]] && "$PALL_WINESERVER" -k 2>/dev/null || true
  exit 0
fi

for tool in "$PALL_WINE" "$PALL_WINESERVER"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAILED: $tool is not installed (scripts/install-deps installs wine)"; exit 1; }
done

# The tests need no X server: Wine must not reach one even where a display is set.
unset DISPLAY WAYLAND_DISPLAY

# A first run of Wine in a prefix sets it up; parallel first runs would set it up at once.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
# Wine's server writes the registry files only later: a stamp of our own says the prefix is made.
if [[ ! -f "$WINEPREFIX.ready" ]]; then
  # No Mono and no Gecko: nothing here needs them, and their installers would ask for a download.
  WINEDLLOVERRIDES="mscoree,mshtml=" "$PALL_WINE" wineboot -i >/dev/null 2>&1 ||
    { echo "FAILED: wineboot -i could not make $WINEPREFIX"; exit 1; }
  # Every Windows has Courier New, Arial and Times New Roman, which Wine lacks; the Liberation faces have their
  # metrics. Without them Qt falls back to a proportional face where the program asks for a fixed-pitch one.
  printf '%s\r\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"Courier New"="Liberation Mono"' '"Arial"="Liberation Sans"' '"Times New Roman"="Liberation Serif"' \
    >"$WINEPREFIX/drive_c/pallastrovane-fonts.reg"
  "$PALL_WINE" regedit /S 'C:\pallastrovane-fonts.reg' >/dev/null 2>&1 ||
    { echo "FAILED: the font replacements could not be set in $WINEPREFIX"; exit 1; }
  touch "$WINEPREFIX.ready"
fi
flock -u 9
exec 9>&-
if [[ "${1:-}" == --prepare ]]; then
  # A program started while the server is still going down would hang.
  "$PALL_WINESERVER" -k 2>/dev/null || true
  "$PALL_WINESERVER" -w 2>/dev/null || true
  exit 0
fi

while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)

winepath=""
IFS=: read -ra dirs <<<"${PALL_WINE_DLL_PATH:-}"
for dir in "${dirs[@]}"; do
  [[ -n "$dir" ]] && winepath+="${winepath:+;}Z:${dir//\//\\}"
done
export WINEPATH="$winepath"
exec "$PALL_WINE" "$@"
