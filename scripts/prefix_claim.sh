# Sourced by the scripts that run Windows programs in the build folder's Wine prefix (test.sh,
# run.sh, bench.sh, reliability.sh), after env.sh. Two such runs at once would end each other's
# programs (each stops the prefix's wineserver when it ends) and share the tests' scratch folders,
# so the second one is refused with a message naming the first:
#   claim_prefix "<what this run is>"
# The claim is the owner's process id and start time in "<prefix>.owner"; it lapses when that
# process ends, however it ends, so nothing has to remove it. A script started by the owner
# (LUMAREK_PREFIX_CLAIMED names the same prefix) runs under its claim.

lumarek_process_start() { # pid -> its start time in clock ticks since boot, or nothing
  [ -r "/proc/$1/stat" ] || return 0
  sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk '{print $20}'
}

claim_prefix() {
  if [ "${LUMAREK_PREFIX_CLAIMED:-}" = "$WINEPREFIX" ]; then return 0; fi
  local owner_file="$WINEPREFIX.owner" guard pid start what
  # The check and the claim are one step for concurrent starts.
  exec {guard}>>"$WINEPREFIX.owner-lock"
  flock "$guard"
  if [ -s "$owner_file" ] && read -r pid start what <"$owner_file" && [ -n "$pid" ] &&
    [ "$pid" != "$$" ] && [ "$(lumarek_process_start "$pid")" = "$start" ]; then
    flock -u "$guard"
    exec {guard}>&-
    printf '[lumarek] the Wine prefix %s is in use by %s (process %s, started by %s).\n' "$WINEPREFIX" "$what" "$pid" \
      "$(ps -o user= -p "$pid" 2>/dev/null || echo '?')" >&2
    printf '[lumarek] wait until it has ended, or run this in a build folder of its own, e.g.\n' >&2
    printf '[lumarek]   LUMAREK_BUILD_DIR="%s-2" bash %s\n' "$LUMAREK_BUILD_DIR" "$0" >&2
    exit 3
  fi
  printf '%s %s %s\n' "$$" "$(lumarek_process_start $$)" "$1" >"$owner_file"
  flock -u "$guard"
  exec {guard}>&-
  export LUMAREK_PREFIX_CLAIMED="$WINEPREFIX"
}
