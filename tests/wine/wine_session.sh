# Sourced by run_tests.sh: one Wine prefix and one Xvfb display for all the
# Windows tests, the checks and the bounded waits they share.
#
# Needs: WORK (an empty temporary folder), ARTIFACTS (where screenshots go),
# WINDOWS_PROBE (window_probe.exe).

WINE64=/usr/lib/wine/wine64
WINE=$WORK/wine  # wine64 in the locale of the Windows UI language the tests ask for (start_wine)
WINESERVER=/usr/lib/wine/wineserver
WINE_START_TIMEOUT=120   # seconds for a new prefix (about 8 s here)
WINE_RUN_TIMEOUT=30      # seconds for one run of a console program
WINDOW_TIMEOUT_TENTHS=300  # a window must appear within 30 s

failures=0
xvfb_pid=
started_pids=()

pass() { printf 'ok   %s\n' "$1"; }
fail() {
  printf 'FAIL %s\n' "$1"
  failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
  local description=$1
  shift
  if "$@"; then pass "$description"; else fail "$description"; fi
}

# has_line FILE LINE: FILE holds exactly this line.
has_line() { LC_ALL=C grep -aqxF -- "$2" "$1"; }
# has_match FILE REGEX: a line of FILE matches.
has_match() { LC_ALL=C grep -aq -- "$2" "$1"; }
# count_matches FILE REGEX
count_matches() { LC_ALL=C grep -ac -- "$2" "$1"; }

# The Windows name of a Unix path, on Wine's drive Z: (the Unix root).
windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

start_display() {
  local display_file=$WORK/display
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>"$WORK/xvfb.log" &
  xvfb_pid=$!
  local tenth
  for ((tenth = 0; tenth < 100; tenth++)); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    echo "Xvfb did not start; its log:" >&2
    cat "$WORK/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
}

# A fresh prefix in WORK, its server kept running until stop_wine_session.
start_wine() {
  export WINEPREFIX=$WORK/prefix WINEDEBUG=-all LC_ALL=C.UTF-8
  # No installer prompts for the .NET and HTML engines, which the program
  # does not use; and no menu entries of the host's desktop for the Start
  # menu's shortcuts (winemenubuilder would write them into the user's home).
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$WINEPREFIX"
  if [ ! -x "$WINE64" ]; then
    echo "Wine cannot start: $WINE64 is missing (Debian package wine64)." >&2
    return 1
  fi
  # Wine gives a program the Windows UI language of the locale it runs in,
  # and the programs speak the first UI language they have: Dutch (nl-NL)
  # unless a test asks for another by WINE_LOCALE (de_DE.UTF-8). The
  # locales are made for the session, and only Wine finds them (LOCPATH):
  # the shell and its tools keep C.UTF-8.
  local locale
  mkdir -p "$WORK/locales"
  for locale in nl_NL de_DE fr_FR; do
    if ! localedef -i "$locale" -f UTF-8 "$WORK/locales/$locale.UTF-8" >"$WORK/localedef.log" 2>&1; then
      echo "localedef cannot make the locale $locale.UTF-8 (Debian package locales):" >&2
      cat "$WORK/localedef.log" >&2
      return 1
    fi
  done
  printf '#!/bin/sh\nLOCPATH=%s LC_ALL="${WINE_LOCALE:-nl_NL.UTF-8}" exec %s "$@"\n' \
    "'$WORK/locales'" "'$WINE64'" >"$WINE"
  chmod +x "$WINE"
  "$WINESERVER" -p
  if ! timeout "$WINE_START_TIMEOUT" "$WINE" wineboot --init >"$WORK/wineboot.log" 2>&1; then
    echo "Wine cannot start: wineboot failed or took longer than ${WINE_START_TIMEOUT}s; its output:" >&2
    cat "$WORK/wineboot.log" >&2
    return 1
  fi
  # Wine draws the title bars itself (there is no window manager), so that
  # the screenshots show the captions.
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' \
    /v Decorated /d N /f >/dev/null 2>&1
  # Chinese letters in the dialog and the box: the font that Windows links
  # to its dialog font for them is taken from the system's (Debian package
  # fonts-wqy-microhei).
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
    /v SimSun /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
  # The console's font, which Wine takes whole (it links no other font to
  # it): Wine's own, DejaVu Sans Mono, has no Chinese letters, and shows
  # boxes for them in the screenshots; this one has them. Wine gives each a
  # single cell, so that they overlap the next.
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg add 'HKCU\Console' \
    /v FaceName /d "WenQuanYi Micro Hei Mono" /f >/dev/null 2>&1
}

stop_wine_session() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "${WINEPREFIX:-}" ]; then timeout 30 "$WINESERVER" -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}

# run_windows_program OUTPUT EXE ARGUMENTS...: runs a console program under
# Wine, standard output to OUTPUT; returns its exit code (124: timed out).
# A run that fails with no output at all never reached the program (which
# prints its banner first): Wine itself stumbled, now and then on a busy
# machine, and the run is tried again, twice at most.
run_windows_program() {
  local output=$1 attempt status
  shift
  for ((attempt = 0; attempt < 3; attempt++)); do
    status=0
    timeout "$WINE_RUN_TIMEOUT" "$WINE" "$@" >"$output" 2>>"$WORK/wine-stderr.log" </dev/null || status=$?
    if [ "$status" -eq 0 ] || [ -s "$output" ]; then return "$status"; fi
    echo "wine run of $* gave $status and no output; trying again" >>"$WORK/wine-stderr.log"
  done
  return "$status"
}

# start_windows_program RUN FOLDER EXE ARGUMENTS...: starts a program under
# Wine in the background, in FOLDER; RUN.out receives its standard output and
# RUN.rc its exit code when it ends.
start_windows_program() {
  local run=$1 folder=$2
  shift 2
  rm -f "$run.out" "$run.rc"
  (
    cd "$folder" || exit 1
    status=0
    timeout 120 "$WINE" "$@" >"$run.out" 2>>"$WORK/wine-stderr.log" </dev/null || status=$?
    echo "$status" >"$run.rc"
  ) >/dev/null 2>&1 &
  started_pids+=("$!")
}

# Ends every program still running in the prefix (after a failed step, so
# that no window is left behind for the next case) and keeps the server.
reset_wine() {
  timeout 30 "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -p
}

# wait_for_exit RUN: waits (bounded) until the program started as RUN ends.
wait_for_exit() {
  local run=$1 tenth
  for ((tenth = 0; tenth < WINDOW_TIMEOUT_TENTHS; tenth++)); do
    [ -s "$run.rc" ] && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_window REGEX RUN: prints the X id of the window whose title
# matches, waiting for it within the bound; fails when none appears or the
# program started as RUN ends first.
wait_for_window() {
  local pattern=$1 run=$2 tenth id
  for ((tenth = 0; tenth < WINDOW_TIMEOUT_TENTHS; tenth += 2)); do
    if id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); then
      printf '%s\n' "$id" | head -n 1
      return 0
    fi
    [ -s "$run.rc" ] && return 1
    sleep 0.2
  done
  return 1
}

# window_title ID
window_title() { xdotool getwindowname "$1" 2>/dev/null; }

# probe_window TITLE OUTPUT: describes the window with that title (owner and
# child windows, see window_probe.cpp) into OUTPUT, in the ANSI code page.
probe_window() {
  timeout "$WINE_RUN_TIMEOUT" "$WINE" "$WINDOWS_PROBE" "$1" 2>/dev/null |
    tr -d '\r' >"$2"
}

# focus_window ID: gives the window the keyboard (there is no window
# manager), and waits until the X server says it has it.
focus_window() { timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null; }

# screenshot NAME TITLE [WINDOW]: the screen (or the X window WINDOW alone),
# once the window with that title has painted what it shows.
screenshot() {
  mkdir -p "$ARTIFACTS"
  timeout "$WINE_RUN_TIMEOUT" "$WINE" "$WINDOWS_PROBE" --painted "$2" >/dev/null 2>&1 ||
    fail "screenshot $1: no window titled '$2' to paint"
  import -window "${3:-root}" "$ARTIFACTS/$1" 2>/dev/null || fail "screenshot $1"
}
