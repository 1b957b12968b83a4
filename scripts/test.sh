#!/usr/bin/env bash
# Set-up, build and every test under Wine, against both stand-in engines:
#   1. engine 3.7 (the default): the whole CTest suite, then the reliability suite's quick form;
#   2. engine 3.6: the test programs that exercise the engine (engine, operations, extraction,
#      creation), the window's open, extract, test, create and password commands and the profile
#      ZIP, then the reliability suite's mutations in their quick form.
# Each part says which engine it ran against and how long it took. With arguments (ctest's, such as
# -R <regex>) only those tests run, against the engine of LUMAREK_ENGINE (3.7 unless set). GUI tests
# get a virtual display that this script starts and stops; a persistent wineserver serves each part.
# A second run in the same build folder while one runs is refused (prefix_claim.sh).
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/env.sh"
source "$here/prefix_claim.sh"
claim_prefix "scripts/test.sh"
bash "$here/setup.sh"
bash "$here/build.sh"
source "$here/env.sh"

source "$here/display.sh"
start_display
rm -rf "$LUMAREK_BUILD_DIR/screenshots"

# The programs whose every case runs against the older engine too, and the window's command suites
# (in command_tests and profile_command_tests) that open, extract, test or create archives.
ENGINE_PROGRAMS='^(engine_tests|operations_tests|extraction_tests|creation_tests)$'
COMMAND_PROGRAMS='^(command_tests|profile_command_tests)$'
COMMAND_SUITES='^(OpenArchive|Extraction|NewArchive|ArchiveNames|PasswordFlow|ProfileZip)\.'

engine_version() { # the libarchive version of the prefix's engine, from the set-up's cache
  local engine="$WINEPREFIX/drive_c/windows/system32/archiveint.dll" dir
  for dir in "$LUMAREK_CACHE"/engine3-*/; do
    if [ -f "$dir/key.txt" ] && cmp -s "$dir/archiveint.dll" "$engine"; then
      awk '$1 == "libarchive" {print "libarchive " $2}' "$dir/key.txt"
      return
    fi
  done
  echo "libarchive of unknown version"
}

use_engine() { # engine: the prefix, its wineserver and its desktop process
  [ -z "${LUMAREK_ENGINE_STARTED:-}" ] || wineserver -k 2>/dev/null || true
  export LUMAREK_ENGINE="$1"
  source "$here/env.sh"
  wineserver -p 2>/dev/null || true
  LUMAREK_ENGINE_STARTED=1
  # Wine's desktop process inherits the error output of the program that starts it; started here,
  # it holds no test's output pipe open.
  wine "$LUMAREK_BUILD_DIR/bin/common_tests.exe" --start-desktop >/dev/null 2>&1 </dev/null || true
}

summaries=()
status=0
run() { # title, command... (the part's status is kept; the next part runs anyway)
  local title="$1" started part=0
  shift
  started=$(date +%s)
  echo "[test] $title: engine $LUMAREK_ENGINE ($(engine_version)), prefix $WINEPREFIX"
  "$@" || part=$?
  local seconds=$(($(date +%s) - started))
  local line
  line=$(printf '%s, engine %s (%s): %s in %d min %02d s' "$title" "$LUMAREK_ENGINE" "$(engine_version)" \
    "$([ $part -eq 0 ] && echo passed || echo "FAILED ($part)")" $((seconds / 60)) $((seconds % 60)))
  echo "[test] $line"
  summaries+=("$line")
  [ $part -eq 0 ] || status=$part
}

in_build() { (cd "$LUMAREK_BUILD_DIR" && "$@"); }
jobs="${LUMAREK_TEST_JOBS:-2}"

if [ $# -gt 0 ]; then
  use_engine "$LUMAREK_ENGINE"
  run "ctest $*" in_build ctest --output-on-failure -j"$jobs" "$@"
else
  use_engine 3.7
  run "all tests" in_build ctest --output-on-failure -j"$jobs"
  # What the conformance program could not check here, and what Wine is known to do otherwise.
  report="$LUMAREK_BUILD_DIR/bin/Lumarek-Conformance.txt"
  if [ -f "$report" ]; then
    echo "conformance under Wine ($report):"
    grep -E '^(skip|todo|FAIL)|passed, .* failed|skipped, ' "$report" || true
  fi
  # The reliability suite's quick form, a few minutes, on the same display and wineserver
  # (LUMAREK_RELIABILITY=skip leaves it out).
  if [ "${LUMAREK_RELIABILITY:-}" != "skip" ]; then
    run "reliability suite, quick" bash "$here/reliability.sh" --built --quick
  fi
  use_engine 3.6
  run "engine test programs" in_build ctest --output-on-failure -j"$jobs" -L "$ENGINE_PROGRAMS"
  run "window commands on archives" in_build ctest --output-on-failure -j"$jobs" -L "$COMMAND_PROGRAMS" \
    -R "$COMMAND_SUITES"
  if [ "${LUMAREK_RELIABILITY:-}" != "skip" ]; then
    run "reliability mutations, quick" bash "$here/reliability.sh" --built --quick mutations
  fi
fi

# Window pictures saved by the GUI tests, as PNG.
for bmp in "$LUMAREK_BUILD_DIR"/screenshots/*.bmp; do
  [ -e "$bmp" ] || continue
  /usr/bin/convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
[ -d "$LUMAREK_BUILD_DIR/screenshots" ] && echo "screenshots: $LUMAREK_BUILD_DIR/screenshots"
echo "[test] summary:"
printf '[test]   %s\n' "${summaries[@]}"
exit $status
