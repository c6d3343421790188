# Shell helpers shared by scripts/run, scripts/start-team and scripts/match.
# Sourced, not run:   . "$root/scripts/common.sh"

# Installs what is missing and builds the optimised programs into build/release.
#   rc_build_release ROOT
rc_build_release() {
  (
    cd "$1" &&
      scripts/setup &&
      cmake --preset release >/dev/null &&
      cmake --build --preset release --parallel "$(nproc)" >/dev/null
  )
}

# Whether process PID is still running (and not yet reaped).
rc_alive() {
  kill -0 "$1" 2>/dev/null
}

# The number of threads of process PID; 0 once it has ended.
rc_threads() {
  local tasks=(/proc/"$1"/task/*)
  [ -e "${tasks[0]}" ] && echo "${#tasks[@]}" || echo 0
}

# Ends the given processes of this shell: TERM to those still running, at
# most three seconds for them to end, then KILL, and every one reaped.
#   rc_stop PID...
rc_stop() {
  local pid alive
  for pid in "$@"; do rc_alive "$pid" && kill -TERM "$pid" 2>/dev/null; done
  for _ in $(seq 30); do
    alive=0
    for pid in "$@"; do rc_alive "$pid" && alive=1 && break; done
    [ "$alive" = 0 ] && break
    sleep 0.1
  done
  for pid in "$@"; do rc_alive "$pid" && kill -KILL "$pid" 2>/dev/null; done
  for pid in "$@"; do wait "$pid" 2>/dev/null; done
  return 0
}
