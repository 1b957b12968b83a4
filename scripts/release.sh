#!/usr/bin/env bash
# Makes the release: Lumarek-Maintenance-<version>.exe (the one file a Windows user needs; it
# carries Lumarek.exe), the conformance program when the commit has one, and a SHA-256 file, in
# one folder of their own.
#   bash scripts/release.sh [--once] [--out FOLDER]
# The programs are built from the commit that is checked out, from its committed files alone (a
# copy made with git archive: changes not committed and files git ignores never reach a release),
# with the tests and benchmarks left out. The build is reproducible, and this script shows it: it
# builds a second time, later, from another copy in another folder (a path with a blank and Polish
# letters), and compares the programs byte for byte; any difference fails the release. --once
# skips the second build (it takes as long as the first: some minutes). The tests check the same properties of the
# programs they build (no link time stamps, no build folders in the bytes), which is cheap; the
# two-build comparison is too slow to repeat on every test run, so it lives here.
# The release folder is FOLDER, or <build folder>/release/Lumarek-<version> (LUMAREK_BUILD_DIR).
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
once=no
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --once) once=yes ;;
    --out) out="$2"; shift ;;
    *) echo "[release] unknown argument: $1 (use --once, --out FOLDER)" >&2; exit 2 ;;
  esac
  shift
done
source "$here/env.sh"
log() { printf '[release] %s\n' "$*"; }

# The release needs the cross compilers, CMake and git alone, not Wine or the engine: the set-up
# runs only when one of them is missing (it installs them, and the rest).
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake make git sha256sum; do
  command -v "$tool" >/dev/null || { bash "$here/setup.sh"; break; }
done

commit=$(git -C "$LUMAREK_ROOT" rev-parse HEAD)
if [ -n "$(git -C "$LUMAREK_ROOT" status --porcelain --untracked-files=no)" ]; then
  log "the checkout has changes that are not committed; the release is built from commit $commit without them"
fi
work="$LUMAREK_BUILD_DIR/release-work"
rm -rf "$work"
mkdir -p "$work"

# Builds the commit's programs in the folder: a source copy from git, configured with the tests
# off, the maintenance program (and with it Lumarek) and the conformance program when there is one.
build_release() { # folder
  local folder="$1"
  mkdir -p "$folder/source"
  git -C "$LUMAREK_ROOT" archive --format=tar "$commit" | tar -x -C "$folder/source"
  log "building commit ${commit:0:12} in $folder, starting at $(date -u +%H:%M:%S) UTC"
  cmake -S "$folder/source" -B "$folder/build" -DCMAKE_TOOLCHAIN_FILE="$folder/source/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DLUMAREK_TESTS=OFF >"$folder/configure.log" 2>&1 ||
    { tail -n 40 "$folder/configure.log"; exit 1; }
  local targets=(Lumarek-Maintenance) conformance
  conformance=$(conformance_target "$folder/build")
  [ -z "$conformance" ] || targets+=("$conformance")
  local target_arguments=()
  for target in "${targets[@]}"; do target_arguments+=(--target "$target"); done
  cmake --build "$folder/build" -j"$(nproc)" "${target_arguments[@]}" >"$folder/build.log" 2>&1 ||
    { tail -n 60 "$folder/build.log"; exit 1; }
}

# The conformance program's target, if the commit has one (its name holds "Conformance").
conformance_target() { # build folder
  cmake --build "$1" --target help 2>/dev/null | awk '/^\.\.\. / {print $2}' | grep -i '^lumarek[-_]conformance$' | head -n1 || true
}

first="$work/a"
build_release "$first"
version=$(sed -n 's/^#define LUMAREK_VERSION_TEXT "\(.*\)"$/\1/p' "$first/build/generated/lumarek_version.h")
[ -n "$version" ] || { log "no version in $first/build/generated/lumarek_version.h"; exit 1; }
conformance=$(conformance_target "$first/build")

# The release's files: <name>-<version>.exe for each program.
programs=(Lumarek-Maintenance)
[ -z "$conformance" ] || programs+=("$conformance")
if [ -z "$conformance" ]; then
  log "this commit has no conformance program (no target Lumarek-Conformance): the release has the maintenance program alone"
fi

if [ "$once" = no ]; then
  # Later, from another copy in another folder: the same bytes, or no release.
  second="$work/b Łódź"
  build_release "$second"
  for program in "${programs[@]}"; do
    a="$first/build/bin/$program.exe"
    b="$second/build/bin/$program.exe"
    if cmp "$a" "$b"; then
      log "cmp: no difference between the two builds of $program.exe ($(stat -c %s "$a") bytes)"
    else
      log "the two builds of $program.exe differ; the first differing bytes (offset, octal values):"
      cmp -l "$a" "$b" | head -n 20 || true
      exit 1
    fi
  done
  for program in "${programs[@]}"; do
    sha256sum "$first/build/bin/$program.exe" "$second/build/bin/$program.exe" | sed 's/^/[release]   /'
  done
fi

out="${out:-$LUMAREK_BUILD_DIR/release/Lumarek-$version}"
rm -rf "$out"
mkdir -p "$out"
names=()
for program in "${programs[@]}"; do
  cp "$first/build/bin/$program.exe" "$out/$program-$version.exe"
  names+=("$program-$version.exe")
done
(cd "$out" && sha256sum "${names[@]}" >"Lumarek-$version.sha256")
echo "$commit" >"$out/commit.txt"
log "release of commit $commit in $out:"
(cd "$out" && ls -l && cat "Lumarek-$version.sha256")
log "check a download with: sha256sum -c Lumarek-$version.sha256 (on Windows: Get-FileHash <file>)"
rm -rf "$work"
