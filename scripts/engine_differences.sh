#!/usr/bin/env bash
# Compares the two stand-in engines (3.6 and 3.7) on a varied set of archives made on the host:
# the listing, test and extraction of each through the program's own bodies, in each engine's
# prefix. Prints the archives whose results differ; everything is kept in <build>/engine-differences.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
bash "$here/setup.sh"
bash "$here/build.sh" --target engine_probe >/dev/null
source "$here/env.sh"
python3 -B "$LUMAREK_ROOT/tests/engine/engine_differences.py" "$LUMAREK_BUILD_DIR" "$LUMAREK_BUILD_DIR/engine-differences" \
  "$LUMAREK_CACHE"
