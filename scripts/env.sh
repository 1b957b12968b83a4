# Shared settings for the project's scripts; sourced, never run.
# LUMAREK_BUILD_DIR: build folder (default: build/ in the checkout).
# LUMAREK_CACHE: machine-wide cache of the cross-built engines (default: ~/.cache/lumarek).
# LUMAREK_ENGINE: the archive engine the Windows programs run against: 3.7 (the default; libarchive
#   3.7, as in an up-to-date Windows 11) or 3.6 (libarchive 3.6, as Windows 11 first shipped it).
#   Each engine has a Wine prefix of its own in the build folder, with that engine's archiveint.dll.

LUMAREK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMAREK_BUILD_DIR="${LUMAREK_BUILD_DIR:-$LUMAREK_ROOT/build}"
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
