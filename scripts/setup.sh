#!/usr/bin/env bash
# Prepares a machine for building and testing: Debian packages, the two stand-in archive engines
# (3.7 and 3.6) cross-built from Debian's libarchive, xz, bzip2 and zstd sources, each into one
# archiveint.dll, and one Wine prefix per engine inside the build folder. Every step is skipped when
# its result is already there.
# --bench: also what the benchmark needs besides (npm, which fetches 7-Zip's 7za.exe).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

log() { printf '[setup] %s\n' "$*"; }

PACKAGES=(mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev cmake make dpkg-dev googletest
  wine wine64 fonts-wine fonts-liberation fonts-wqy-microhei xvfb xauth x11-utils imagemagick
  p7zip-full unzip zip libarchive-tools zstd xz-utils python3 locales)
for argument in "$@"; do
  case "$argument" in
    # Debian's npm, unless an npm is already there (Node.js packages of other origins bring their own).
    --bench) command -v npm >/dev/null || PACKAGES+=(npm) ;;
    *) log "unknown argument: $argument"; exit 2 ;;
  esac
done

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep 'install ok installed' >/dev/null || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then return; fi
  log "installing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  log "reading the package lists (apt-get update)"
  $sudo apt-get update -qq
  # The count of what apt will fetch and set up (the packages named and what they need), for the
  # progress lines: on a bare machine some 350 packages, a few minutes.
  local total
  total=$(apt-get install -s --no-install-recommends "${missing[@]}" 2>/dev/null | grep -c '^Inst ') || total=0
  log "$total packages to download and set up (on a bare machine some minutes)"
  local apt_log
  apt_log=$(mktemp)
  if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends -o Dpkg::Use-Pty=0 \
    "${missing[@]}" 2>&1 | tee "$apt_log" | package_progress "$total"; then
    log "apt-get install failed:"
    tail -n 40 "$apt_log"
    rm -f "$apt_log"
    exit 1
  fi
  rm -f "$apt_log"
  log "packages installed"
}

# Reads apt-get's output and prints how far it is, about every tenth of the packages: downloaded
# ("Get:" lines) and set up ("Setting up" lines).
package_progress() { # total
  awk -v total="$1" -v tag='[setup]' '
    function report(what, n) {
      step = total > 20 ? int(total / 10) : 1
      if (n % step == 0 || n == total) { printf "%s packages %s: %d of %d\n", tag, what, n, total; fflush() }
    }
    /^Get:[0-9]+ / { report("downloaded", ++got) }
    /^Setting up / { report("set up", ++done) }'
}

# Runs one step of the engine build with its output appended to a log; when the step fails, the
# end of that log is printed and the set-up stops (the work folder with the log is kept).
ENGINE_PHASE_LOG=""
ENGINE_PHASE=0
run_step() { # log file, command...
  local step_log="$1"
  shift
  # Progress: a line for each phase of the engine build (each has a log of its own).
  if [ "$step_log" != "$ENGINE_PHASE_LOG" ]; then
    ENGINE_PHASE_LOG="$step_log"
    ENGINE_PHASE=$((ENGINE_PHASE + 1))
    local phase
    case "$(basename "$step_log" .log)" in
      xz) phase="liblzma (xz)" ;;
      bz) phase="libbz2" ;;
      zstd) phase="libzstd" ;;
      la-configure) phase="configuring libarchive" ;;
      la-build) phase="building libarchive and bsdtar (the longest step)" ;;
      *) phase="$(basename "$step_log" .log)" ;;
    esac
    log "engine step $ENGINE_PHASE of 5: $phase"
  fi
  "$@" >>"$step_log" 2>&1 || {
    log "failed: $*"
    tail -n 60 "$step_log"
    log "the whole output: $step_log"
    exit 1
  }
}

# ---- the archive engines -------------------------------------------------------------------
# Two stand-ins for the engine of Windows 11, chosen with LUMAREK_ENGINE (env.sh): 3.7, Debian 13's
# libarchive with Debian 13's xz, bzip2 and zstd (the engine of an up-to-date Windows 11), and 3.6,
# Debian 12's libarchive with Debian 12's libraries (the engine the program was first tested with).
# Their sources come through an apt configuration of the set-up's own (a source list, lists and
# cache folders under the cache folder); the machine's apt sources are never changed.
ENGINES=(3.7 3.6)

engine_release() { # engine -> the Debian release whose sources it is built from
  case "$1" in
    3.6) echo bookworm ;;
    3.7) echo trixie ;;
    *) log "unknown engine: $1"; exit 2 ;;
  esac
}

machine_mirror() { # main or security -> the machine's own Debian mirror for it (deb.debian.org without one)
  local uris found
  uris=$({
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '/^URIs:/ {for (i = 2; i <= NF; i++) print $i}'
    awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:\/\//) {print $i; break}}' /etc/apt/sources.list 2>/dev/null
  } | grep -i 'debian' || true)
  if [ "$1" = security ]; then
    found=$(grep -- '-security' <<<"$uris" | head -n1 || true)
    echo "${found:-http://deb.debian.org/debian-security}"
  else
    found=$(grep -v -- '-security' <<<"$uris" | head -n1 || true)
    echo "${found:-http://deb.debian.org/debian}"
  fi
}

engine_apt() { # release, apt-get or apt-cache, arguments... -> runs it with the set-up's own apt configuration
  local folder="$LUMAREK_CACHE/apt/$1" tool="$2"
  shift 2
  "$tool" -o Dir::Etc::sourcelist="$folder/sources.list" -o Dir::Etc::sourceparts=/nonexistent \
    -o Dir::State::Lists="$folder/lists" -o Dir::Cache="$folder/cache" "$@"
}

prepare_engine_apt() { # release, "refresh" to update the lists even when they are recent
  local folder="$LUMAREK_CACHE/apt/$1" keyring=/usr/share/keyrings/debian-archive-keyring.gpg main security list
  mkdir -p "$folder/lists/partial" "$folder/cache/archives/partial"
  main=$(machine_mirror main)
  security=$(machine_mirror security)
  list=$(printf 'deb-src [signed-by=%s] %s %s main\n' "$keyring" "$main" "$1" "$keyring" "$main" "$1-updates" \
    "$keyring" "$security" "$1-security")
  if [ "$list" != "$(cat "$folder/sources.list" 2>/dev/null)" ]; then
    printf '%s\n' "$list" >"$folder/sources.list"
    rm -f "$folder/lists.stamp"
  fi
  # The lists are fetched again when they are a week old, or when a source could not be fetched.
  if [ "${2:-}" = refresh ] || [ -z "$(find "$folder/lists.stamp" -mtime -7 2>/dev/null)" ]; then
    log "fetching the $1 source lists into $folder"
    local update_log="$folder/update.log"
    engine_apt "$1" apt-get update >"$update_log" 2>&1 || {
      tail -n 20 "$update_log"
      log "could not fetch the $1 source lists (whole output: $update_log)"
      exit 1
    }
    touch "$folder/lists.stamp"
  fi
}

source_versions() { # release, package -> the source versions the release lists, newest first
  engine_apt "$1" apt-cache showsrc "$2" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -rV | uniq
}

# A mirror's index can list a version whose files its pool does not hold (the security archive's
# libzstd 1.5.4+dfsg2-5+deb12u1 on the machine this was written on); the engine is then built from
# the newest older version that can be fetched, and the cache notes that stand-in.
STAND_INS="$LUMAREK_CACHE/stand-ins"

engine_source_version() { # release, package -> the version the engine is built from
  local newest
  newest=$(source_versions "$1" "$2" | awk 'NR == 1')
  if [ -n "$newest" ] && [ -f "$STAND_INS/$2_$newest" ]; then cat "$STAND_INS/$2_$newest"; else echo "$newest"; fi
}

fetch_source() { # release, package, version -> fetched into the current folder; prints the version fetched
  local newest apt_log version
  newest=$(source_versions "$1" "$2" | awk 'NR == 1')
  apt_log=$(mktemp)
  for version in $(source_versions "$1" "$2"); do
    dpkg --compare-versions "$version" le "$3" || continue
    if engine_apt "$1" apt-get source -qq "$2=$version" >"$apt_log" 2>&1; then
      rm -f "$apt_log"
      if [ "$version" != "$newest" ]; then
        log "$2 $newest could not be fetched; built from $version" >&2
        mkdir -p "$STAND_INS"
        echo "$version" >"$STAND_INS/$2_$newest"
      fi
      echo "$version"
      return 0
    fi
  done
  cat "$apt_log" >&2
  rm -f "$apt_log"
  log "no version of the $2 source could be fetched" >&2
  return 1
}

# Everything that changes the engine's bytes: the source versions, the compiler, the MinGW runtime,
# binutils, the static zlib, the toolchain file and the build recipe below (its options and patches).
engine_key() { # engine -> key text, from la_ver, xz_ver, bz_ver and zstd_ver
  local tools recipe
  tools=$(dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
    binutils-mingw-w64-x86-64 libz-mingw-w64-dev 2>/dev/null)
  recipe=$({ declare -f compile_engine; cat "$LUMAREK_ROOT/cmake/mingw-w64.cmake"; } | sha256sum | cut -c1-16)
  printf 'engine %s\nlibarchive %s\nxz-utils %s\nbzip2 %s\nlibzstd %s\n%s\nrecipe %s\n' "$1" "$la_ver" "$xz_ver" \
    "$bz_ver" "$zstd_ver" "$tools" "$recipe"
}

set_engine_dir() { # engine, from la_ver, xz_ver, bz_ver and zstd_ver
  local key
  key=$(engine_key "$1")
  ENGINE_KEY="$key"
  ENGINE_DIR="$LUMAREK_CACHE/engine3-$1-libarchive${la_ver}-$(sha256sum <<<"$key" | cut -c1-12)"
  ENGINE_DLL="$ENGINE_DIR/archiveint.dll"
  BSDTAR_EXE="$ENGINE_DIR/bsdtar.exe"
}

build_engine() { # engine -> ENGINE_DLL (built, or found in the cache)
  local engine="$1" release la_ver xz_ver bz_ver zstd_ver
  release=$(engine_release "$engine")
  prepare_engine_apt "$release"
  la_ver=$(engine_source_version "$release" libarchive)
  if [ -z "$la_ver" ]; then
    prepare_engine_apt "$release" refresh
    la_ver=$(engine_source_version "$release" libarchive)
  fi
  [ -n "$la_ver" ] || { log "libarchive source not found in $release"; exit 1; }
  xz_ver=$(engine_source_version "$release" xz-utils)
  bz_ver=$(engine_source_version "$release" bzip2)
  zstd_ver=$(engine_source_version "$release" libzstd)
  set_engine_dir "$engine"
  if [ -f "$ENGINE_DLL" ] && [ -f "$BSDTAR_EXE" ]; then return; fi
  local work="$LUMAREK_CACHE/engine3-$engine.work" package version
  rm -rf "$work"
  mkdir -p "$work/src"
  log "fetching the sources of engine $engine ($release)"
  for package in libarchive xz-utils bzip2 libzstd; do
    case "$package" in
      libarchive) version="$la_ver" ;;
      xz-utils) version="$xz_ver" ;;
      bzip2) version="$bz_ver" ;;
      libzstd) version="$zstd_ver" ;;
    esac
    # Lists a week old may name files the mirror no longer has: fetch the lists again, once.
    version=$(cd "$work/src" && fetch_source "$release" "$package" "$version") || {
      prepare_engine_apt "$release" refresh
      version=$(engine_source_version "$release" "$package")
      version=$(cd "$work/src" && fetch_source "$release" "$package" "$version")
    }
    case "$package" in
      libarchive) la_ver="$version" ;;
      xz-utils) xz_ver="$version" ;;
      bzip2) bz_ver="$version" ;;
      libzstd) zstd_ver="$version" ;;
    esac
  done
  set_engine_dir "$engine"
  if [ -f "$ENGINE_DLL" ] && [ -f "$BSDTAR_EXE" ]; then rm -rf "$work"; return; fi
  log "building engine $engine (libarchive $la_ver, xz $xz_ver, bzip2 $bz_ver, zstd $zstd_ver)"
  ENGINE_PHASE=0 # the steps are counted per engine
  ENGINE_PHASE_LOG=""
  compile_engine "$work"
  mkdir -p "$ENGINE_DIR"
  printf '%s\n' "$ENGINE_KEY" >"$ENGINE_DIR/key.txt"
  mv "$work/bsdtar.exe" "$BSDTAR_EXE"
  mv "$work/archiveint.dll" "$ENGINE_DLL"
  rm -rf "$work"
  log "engine $engine ready: $ENGINE_DLL"
}

# The build recipe, the same for every engine: static liblzma, libbz2 and libzstd, zlib from
# libz-mingw-w64-dev, CNG for AES, LZ4 and LZO off. Leaves archiveint.dll and bsdtar.exe in the work
# folder. Its text is part of the cache key: a change here builds the engines again.
compile_engine() { # work folder with the sources in src/
  local work="$1" la_src xz_src bz_src zstd_src
  la_src=$(find "$work/src" -maxdepth 1 -type d -name 'libarchive-*' | head -n1)
  xz_src=$(find "$work/src" -maxdepth 1 -type d -name 'xz-utils-*' | head -n1)
  bz_src=$(find "$work/src" -maxdepth 1 -type d -name 'bzip2-*' | head -n1)
  zstd_src=$(find "$work/src" -maxdepth 1 -type d -name 'libzstd-*' | head -n1)
  local prefix="$work/deps"
  mkdir -p "$prefix/lib" "$prefix/include"
  local tc="$LUMAREK_ROOT/cmake/mingw-w64.cmake"
  [ -f "$tc" ] || { log "the MinGW-w64 toolchain file $tc is missing (it belongs to the checkout)"; exit 1; }

  # liblzma, static
  run_step "$work/xz.log" cmake -S "$xz_src" -B "$work/xz-build" -DCMAKE_TOOLCHAIN_FILE="$tc" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
  run_step "$work/xz.log" cmake --build "$work/xz-build" --target liblzma -j"$(nproc)"
  cp "$(find "$work/xz-build" -name liblzma.a | head -n1)" "$prefix/lib/"
  cp -r "$xz_src/src/liblzma/api/lzma" "$xz_src/src/liblzma/api/lzma.h" "$prefix/include/"

  # libbz2, static
  local f
  for f in blocksort huffman crctable randtable compress decompress bzlib; do
    run_step "$work/bz.log" x86_64-w64-mingw32-gcc-posix -O2 -D_FILE_OFFSET_BITS=64 -c "$bz_src/$f.c" \
      -o "$work/bz-$f.o"
  done
  run_step "$work/bz.log" x86_64-w64-mingw32-ar rcs "$prefix/lib/libbz2.a" "$work"/bz-*.o
  cp "$bz_src/bzlib.h" "$prefix/include/"

  # libzstd, static (its CMake build; no programs, no threads)
  run_step "$work/zstd.log" cmake -S "$zstd_src/build/cmake" -B "$work/zstd-build" -DCMAKE_TOOLCHAIN_FILE="$tc" \
    -DCMAKE_BUILD_TYPE=Release -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_PROGRAMS=OFF \
    -DZSTD_BUILD_TESTS=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF
  run_step "$work/zstd.log" cmake --build "$work/zstd-build" --target libzstd_static -j"$(nproc)"
  cp "$work/zstd-build/lib/libzstd.a" "$prefix/lib/"
  cp "$zstd_src/lib/zstd.h" "$zstd_src/lib/zstd_errors.h" "$prefix/include/"

  # libarchive's CMake looks for "Bcrypt.h" and "Bcrypt"; MinGW ships them in lower case.
  sed -i 's/Bcrypt\.h/bcrypt.h/g; s/\bBcrypt\b/bcrypt/g' "$la_src/CMakeLists.txt"
  # The library is built under the system engine's name, so that bsdtar.exe (the engine's own
  # command-line tool, kept for the benchmarks) imports archiveint.dll.
  # (3.7 declares it indented, inside a condition.)
  sed -i 's/^\( *\)ADD_LIBRARY(archive SHARED .*/&\n\1SET_TARGET_PROPERTIES(archive PROPERTIES OUTPUT_NAME archiveint PREFIX "")/' \
    "$la_src/libarchive/CMakeLists.txt"
  grep -q 'OUTPUT_NAME archiveint' "$la_src/libarchive/CMakeLists.txt" ||
    { log "could not name the library archiveint in $la_src/libarchive/CMakeLists.txt"; exit 1; }

  # The filters of the system's engine: gzip, bzip2, xz and zstd; LZ4 and LZO, which Windows 11
  # does not list, stay off.
  local zlib_root=/usr/x86_64-w64-mingw32
  run_step "$work/la-configure.log" cmake -S "$la_src" -B "$work/la-build" -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DWINDOWS_VERSION=WIN10 -DPOSIX_REGEX_LIB=NONE -DENABLE_CNG=ON \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF \
    -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_ICONV=OFF -DENABLE_ACL=OFF \
    -DENABLE_XATTR=OFF -DENABLE_TEST=OFF -DENABLE_TAR=ON -DENABLE_TAR_SHARED=ON -DENABLE_CPIO=OFF -DENABLE_CAT=OFF \
    -DENABLE_ZLIB=ON -DENABLE_LZMA=ON -DENABLE_BZip2=ON -DENABLE_ZSTD=ON \
    -DZLIB_INCLUDE_DIR="$zlib_root/include" -DZLIB_LIBRARY="$zlib_root/lib/libz.a" \
    -DLIBLZMA_INCLUDE_DIR="$prefix/include" -DLIBLZMA_LIBRARY="$prefix/lib/liblzma.a" \
    -DBZIP2_INCLUDE_DIR="$prefix/include" -DBZIP2_LIBRARIES="$prefix/lib/libbz2.a" \
    -DBZIP2_LIBRARY_RELEASE="$prefix/lib/libbz2.a" \
    -DZSTD_INCLUDE_DIR="$prefix/include" -DZSTD_LIBRARY="$prefix/lib/libzstd.a" \
    -DCMAKE_C_FLAGS="-DLZMA_API_STATIC" -DCMAKE_SHARED_LINKER_FLAGS="-static" -DCMAKE_EXE_LINKER_FLAGS="-static"
  local feature
  for feature in HAVE_BCRYPT_H HAVE_LIBZSTD HAVE_LIBLZMA HAVE_LIBBZ2 HAVE_LIBZ; do
    grep -q "^#define $feature 1" "$work/la-build/config.h" ||
      { log "the engine was configured without $feature; see $work/la-configure.log"; exit 1; }
  done
  for feature in HAVE_LIBLZ4 HAVE_LZO2_LZOCONF_H; do
    if grep -q "^#define $feature 1" "$work/la-build/config.h"; then
      log "the engine was configured with $feature; see $work/la-configure.log"
      exit 1
    fi
  done
  run_step "$work/la-build.log" cmake --build "$work/la-build" --target archive bsdtar -j"$(nproc)"
  local dll exe
  dll=$(find "$work/la-build" -name 'archiveint.dll' | head -n1)
  exe=$(find "$work/la-build" -name 'bsdtar.exe' | head -n1)
  [ -n "$dll" ] && [ -n "$exe" ] || { log "engine DLL or bsdtar.exe not produced"; exit 1; }
  # grep reads to the end (no -q): an early exit would break objdump's pipe, and pipefail fails the step.
  x86_64-w64-mingw32-objdump -p "$exe" | grep 'DLL Name: archiveint.dll' >/dev/null ||
    { log "bsdtar.exe does not import archiveint.dll"; exit 1; }
  x86_64-w64-mingw32-strip -o "$work/bsdtar.exe" "$exe"
  x86_64-w64-mingw32-strip -o "$work/archiveint.dll" "$dll"
}

# One step of the prefix set-up, its output kept aside; when it fails, that output is printed and
# the set-up stops (the prefix is made again from nothing by the next run).
prefix_step() { # what, command...
  local what="$1" step_log="$LUMAREK_BUILD_DIR/wineprefix-setup.log"
  shift
  log "  $what"
  printf '$ %s\n' "$*" >>"$step_log"
  "$@" >>"$step_log" 2>&1 </dev/null || {
    log "failed while $what: $*"
    tail -n 60 "$step_log"
    log "the whole output: $step_log"
    exit 1
  }
}

# The tests of a Polish Windows run Wine with LC_ALL=pl_PL.UTF-8. Without that locale on the machine
# the C library falls back to ASCII, and Wine can then open no path with a letter outside ASCII (a
# checkout in "Łódź archiwa" fails at the first program it starts).
make_polish_locale() {
  locale -a 2>/dev/null | grep -qix 'pl_PL.utf8' && return
  log "generating the locale pl_PL.UTF-8"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo localedef -i pl_PL -c -f UTF-8 -A /usr/share/locale/locale.alias pl_PL.UTF-8
}

make_prefix() {
  local stamp="$WINEPREFIX/.lumarek-prefix"
  if [ ! -f "$stamp" ]; then
    log "creating the Wine prefix in $WINEPREFIX (about half a minute)"
    rm -rf "$WINEPREFIX"
    rm -f "$LUMAREK_BUILD_DIR/wineprefix-setup.log"
    prefix_step "starting Wine in the new prefix (wineboot --init)" wineboot --init
    prefix_step "waiting for Wine to finish its set-up" wineserver -w
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    prefix_step "setting the Windows version to 10" wine winecfg -v win10
    prefix_step "turning off the crash dialog" \
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
    prefix_step "waiting for Wine to write the registry" wineserver -w
    touch "$stamp"
    rm -f "$LUMAREK_BUILD_DIR/wineprefix-setup.log"
  fi
}

install_engine() { # engine -> its DLL in its prefix's system folder
  local sys32
  sys32="$(lumarek_engine_prefix "$1")/drive_c/windows/system32"
  cmp -s "$ENGINE_DLL" "$sys32/archiveint.dll" || cp "$ENGINE_DLL" "$sys32/archiveint.dll"
}

install_packages
make_polish_locale
# One prefix per engine; the engine's configure runs a test program under Wine, so they come first.
for engine in "${ENGINES[@]}"; do
  (export WINEPREFIX="$(lumarek_engine_prefix "$engine")" && make_prefix)
done
# One engine build at a time per machine: checkouts share the cache.
mkdir -p "$LUMAREK_CACHE"
exec 9>"$LUMAREK_CACHE/engine.lock"
flock 9
declare -A ENGINE_DLLS
for engine in "${ENGINES[@]}"; do
  WINEPREFIX="$(lumarek_engine_prefix "$engine")" build_engine "$engine"
  ENGINE_DLLS[$engine]="$ENGINE_DLL"
done
flock -u 9
for engine in "${ENGINES[@]}"; do
  ENGINE_DLL="${ENGINE_DLLS[$engine]}" install_engine "$engine"
done
