# Shared settings for the project's scripts; sourced, never run.
# LUMAREK_BUILD_DIR: build folder (default: build/ in the checkout).
# LUMAREK_CACHE: machine-wide cache of the cross-built engines (default: ~/.cache/lumarek).
# LUMAREK_ENGINE: the archive engine the Windows programs run against: 3.7 (the default; libarchive
#   3.7, as in an up-to-date Windows 11) or 3.6 (libarchive 3.6, as Windows 11 first shipped it).
#   Each engine has a Wine prefix of its own in the build folder, with that engine's archiveint.dll.
# Run as yourself: sudo is asked for by the set-up, for apt-get alone.

LUMAREK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMAREK_BUILD_DIR="${LUMAREK_BUILD_DIR:-$LUMAREK_ROOT/build}"

# The scripts run as the user who owns the checkout; they call sudo themselves, for apt-get alone.
# A run under sudo, or a build folder that such a run left behind, would leave files that a later
# run as the user cannot change (and Wine refuses a prefix that is not the user's own): refuse, with
# the fix.
lumarek_refuse_other_owner() {
  local me owner path
  me=$(id -un)
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] &&
    [ "$(stat -c %U "$LUMAREK_ROOT")" = "$SUDO_USER" ]; then
    printf '[lumarek] do not run the scripts with sudo: run them as yourself (%s), e.g. bash scripts/test.sh.\n' "$SUDO_USER" >&2
    printf '[lumarek] they ask for sudo themselves, for apt-get alone, when a package is missing.\n' >&2
    exit 1
  fi
  for path in "$LUMAREK_BUILD_DIR" "$LUMAREK_BUILD_DIR/wineprefix" "$LUMAREK_BUILD_DIR/CMakeCache.txt" "$LUMAREK_BUILD_DIR/bin"; do
    [ -e "$path" ] || continue
    owner=$(stat -c %U "$path")
    if [ "$owner" != "$me" ]; then
      printf '[lumarek] %s belongs to %s, not to you (%s): an earlier run as %s%s made it.\n' "$path" "$owner" "$me" \
        "$owner" "$([ "$owner" = root ] && echo ' (with sudo?)')" >&2
      printf '[lumarek] run the scripts as yourself; to fix the folder: sudo chown -R %s: "%s"   (or: sudo rm -rf "%s")\n' \
        "$me" "$LUMAREK_BUILD_DIR" "$LUMAREK_BUILD_DIR" >&2
      exit 1
    fi
  done
}
lumarek_refuse_other_owner
mkdir -p "$LUMAREK_BUILD_DIR"
LUMAREK_BUILD_DIR="$(cd "$LUMAREK_BUILD_DIR" && pwd)"
LUMAREK_CACHE="${LUMAREK_CACHE:-$HOME/.cache/lumarek}"

LUMAREK_ENGINE="${LUMAREK_ENGINE:-3.7}"
case "$LUMAREK_ENGINE" in
  3.6 | 3.7) ;;
  *) echo "LUMAREK_ENGINE must be 3.7 or 3.6, not \"$LUMAREK_ENGINE\"" >&2; return 2 2>/dev/null || exit 2 ;;
esac
lumarek_engine_prefix() { printf '%s/wineprefix-%s' "$LUMAREK_BUILD_DIR" "$1"; }

export WINEPREFIX="$(lumarek_engine_prefix "$LUMAREK_ENGINE")"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LUMAREK_ROOT LUMAREK_BUILD_DIR LUMAREK_CACHE LUMAREK_ENGINE
