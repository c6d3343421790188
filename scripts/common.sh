# Shell helpers shared by the scripts: the build's jobs and configuration for
# all of them, the programs' start and end for scripts/run, scripts/start-team,
# scripts/match and scripts/tsan-match.
# Sourced, not run:   . "$root/scripts/common.sh"

# The number of parallel jobs of a build: JOBS, or RC_JOBS where only that is
# set (the name scripts/match, run and start-team read first), or all the
# processors this script may run on.
rc_jobs() {
  echo "${JOBS:-${RC_JOBS:-$(nproc)}}"
}

# Configures PRESET into build/PRESET. Every preset builds with Ninja, whose
# progress counts the whole build once; a folder configured with another
# generator (make, before the presets named Ninja) cannot be configured again,
# so it is started afresh.
#   rc_configure ROOT PRESET [CMAKE-OPTION...]
rc_configure() {
  local root=$1 preset=$2
  shift 2
  local cache="$root/build/$preset/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
    rm -rf "$root/build/$preset"
  fi
  (cd "$root" && cmake --preset "$preset" "$@")
}

# Installs what is missing and builds the optimised programs into build/release,
# incrementally, with the build's progress shown. With targets, only those (and
# the test simulator's, sim and matchsummary, are built without the tests).
#   rc_build_release ROOT [TARGET...]       JOBS: parallel jobs (rc_jobs)
rc_build_release() {
  local root=$1
  shift
  (
    cd "$root" &&
      scripts/setup &&
      rc_configure "$root" release -DRC_BUILD_SIM=ON >/dev/null &&
      cmake --build --preset release --parallel "$(rc_jobs)" ${1:+--target "$@"}
  )
}

# Whether N, a number, is a team size a local match can be played with: 3 to
# 11. Any other is refused with the reason for that size on standard error,
# before anything is built or started: a team has eleven players at most, a
# team of none is no team, and a team of one or two never takes its kick-off
# (the simulator's drop ball starts play after 200 cycles).
#   rc_team_size_ok SCRIPT N
rc_team_size_ok() {
  local why
  [ "$2" -ge 3 ] 2>/dev/null && [ "$2" -le 11 ] && return 0
  if [ "$2" -gt 11 ] 2>/dev/null; then
    why="a team has eleven players at most"
  elif [ "$2" -ge 1 ] 2>/dev/null; then
    why="a team of one or two never takes its kick-off"
  elif [ "$2" -eq 0 ] 2>/dev/null; then
    why="a team of none plays no match"
  else
    why="\"$2\" is no number"
  fi
  echo "$1: --players takes 3 to 11: $why" >&2
  return 1
}

# PATH, an option's value that names a file or a folder, as a full path: as
# it is where it begins with "/", otherwise in the current folder. So a name
# that begins with "-", and "-" itself, stays a file or folder of that name,
# never cd's previous folder, an option of mkdir, nor standard input or output.
#   rc_full_path PATH
rc_full_path() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
  esac
}

# The reason of a shell's or a program's refusal TEXT, what its last line
# says after its last ": ".
#   rc_reason TEXT
rc_reason() {
  local said
  said=$(tail -n 1 <<<"$1")
  echo "${said##*: }"
}

# Makes the folder PATH, a full path, with its parents, and sees that it can
# be written into; otherwise says why on standard output ("cannot make the
# folder: Not a directory", mkdir's reason after its last ": ", or "cannot
# write into the folder") and returns 1.
#   rc_make_folder PATH
rc_make_folder() {
  local said
  said=$(mkdir -p -- "$1" 2>&1) || { echo "cannot make the folder: $(rc_reason "$said")"; return 1; }
  [ -w "$1" ] && [ -x "$1" ] || { echo "cannot write into the folder"; return 1; }
}

# TEXT as a whole number, digits only, without its leading zeros (one of more
# than 18 digits as 10^18, above every range the scripts take); false for any
# other text.
#   rc_whole TEXT
rc_whole() {
  case "$1" in ''|*[!0-9]*) return 1 ;; esac
  local n=${1#"${1%%[!0]*}"}
  [ ${#n} -le 18 ] || n=1000000000000000000
  echo "${n:-0}"
}

# What a match's programs and the simulator's log tell of whether a team
# played, as scripts/match judges it.
# The game time of the closing lines of player NAME ("A-2") in FOLDER, "A
# (player 2, time 600): wait W, fail F", the last ones in his output (NAME.out,
# NAME.err); none when he did not end by himself. At time -1 he heard nothing
# of the simulator after his handshake.
#   rc_closing_time FOLDER NAME
rc_closing_time() {
  cat "$1/$2.out" "$1/$2.err" 2>/dev/null |
    sed -n "s/^${2%%-*} (player [0-9]*, time \(-\{0,1\}[0-9]*\)): wait [0-9]*, fail [0-9]*\$/\1/p" |
    tail -n 1
}

# Whether every player NAME given (one at least) closed at time -1 in FOLDER.
#   rc_closed_unheard FOLDER NAME...
rc_closed_unheard() {
  local folder=$1 name
  shift
  [ $# -gt 0 ] || return 1
  for name in "$@"; do [ "$(rc_closing_time "$folder" "$name")" = -1 ] || return 1; done
  return 0
}

# Whether the simulator's LOG has the referee's kick-off.
#   rc_kicked_off LOG
rc_kicked_off() {
  grep -q '^[0-9]* [0-9]* referee kick_off_' "$1"
}

# Whether the simulator's LOG has a command of a player of TEAM (its side as
# its first player connected) from the referee's first kick-off line to the
# log's end; with "body", a dash, turn, kick, catch, move or tackle. The
# simulator logs every command it takes until it ends, after time_over too.
#   rc_commanded_after_kick_off LOG TEAM [body]
rc_commanded_after_kick_off() {
  awk -v team="\"$2\"" -v body="${3:-}" '
    side == "" && $3 == "connect" && $4 ~ /^[lr]$/ && $6 == team { side = $4 }
    $3 == "referee" && $4 ~ /^kick_off_/ { kicked = 1; next }
    kicked && side != "" && $3 == "recv" && $4 == side && $5 ~ /^[0-9]+$/ {
      if (body == "" || substr($0, index($0, " recv ")) ~ /\((dash|turn|kick|catch|move|tackle)[ )]/) {
        found = 1
        exit
      }
    }
    END { exit !found }' "$1"
}

# Why TEAM could not play, judged once the match is over and every program
# has ended, from the players' closing lines in FOLDER and the simulator's
# LOG: status 0 when every PLAYER heard nothing of the simulator after his
# handshake, else 2 when the match kicked off and the simulator took no
# command of its players from the kick-off to its end; the reason on
# standard output. Status 1 when it played (or did not kick off).
#   rc_unplayed_at_end FOLDER LOG TEAM PLAYER...
rc_unplayed_at_end() {
  local folder=$1 log=$2 team=$3
  shift 3
  if rc_closed_unheard "$folder" "$@"; then
    echo "$* heard nothing of the simulator after the handshake, each closing at time -1"
    return 0
  fi
  if [ $# -gt 0 ] && rc_kicked_off "$log" && ! rc_commanded_after_kick_off "$log" "$team"; then
    echo "the simulator took no command of $* from the kick-off to its end"
    return 2
  fi
  return 1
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

# An exit status as the scripts name it: the number, and the signal that
# ended the program when one did ("143 (SIGTERM)").
#   rc_status_text STATUS
rc_status_text() {
  local signal=""
  [ "$1" -gt 128 ] 2>/dev/null && signal=$(kill -l $(($1 - 128)) 2>/dev/null) && signal=" (SIG$signal)"
  echo "$1$signal"
}

# How long, in seconds, a team's programs may take to end by themselves once
# the server has fallen silent, before any is stopped: a player ends within
# four seconds, the coach one to two of its watchdog periods after the
# server's last datagram and at most a second more, so two periods and two
# seconds, and never less than FLOOR. PERIOD is the coach's, in whole seconds
# (one where it is less).
#   rc_end_grace PERIOD FLOOR
rc_end_grace() {
  local period=$1 grace
  [ "$period" -ge 1 ] || period=1
  grace=$(( 2 * period + 2 ))
  [ "$grace" -ge "$2" ] || grace=$2
  echo "$grace"
}

# Ends the given processes of this shell: TERM to those still running, at
# most three seconds for them to end, then KILL. They are not reaped: the
# caller's wait gives each one's exit status.
#   rc_end PID...
rc_end() {
  local pid alive
  for pid in "$@"; do rc_alive "$pid" && kill -TERM "$pid" 2>/dev/null; done
  for _ in $(seq 30); do
    alive=0
    for pid in "$@"; do rc_alive "$pid" && alive=1 && break; done
    [ "$alive" = 0 ] && break
    sleep 0.1
  done
  for pid in "$@"; do rc_alive "$pid" && kill -KILL "$pid" 2>/dev/null; done
  return 0
}

# Ends the given processes as rc_end does, and reaps every one.
#   rc_stop PID...
rc_stop() {
  local pid
  rc_end "$@"
  for pid in "$@"; do wait "$pid" 2>/dev/null; done
  return 0
}

# Starts the programs of one team, as scripts/start-team and scripts/match both
# start them: in the repository's root (the programs read the data files named
# in data/player.conf and data/coach.conf from there), the goalie first, then
# the field players, then the online coach, each only once the one before it
# has finished its handshake.
#   rc_start_team BUILD HOST PORT COACH_PORT TEAM PLAYERS COACH [LOGDIR]
# PLAYERS: how many (the first the goalie); COACH: 1 to start the coach. With
# LOGDIR (a full path) each program writes TEAM-N.out/.err (TEAM-coach.*)
# there, otherwise to the terminal. The ids go to rc_pids, the names to
# rc_names. On failure it returns 1 with the reason in rc_error; what it
# started keeps running (the caller stops rc_pids). Its waits look at this
# team's programs only: another team's programs in rc_pids, started before,
# neither stop its start nor are named in rc_error. Every player also gets the
# options of the array rc_player_options, when the caller sets it.
# A player waits one second for the answer to its init and gives up without
# one. The caller may define
#   rc_taken TEAM UNUM       true when the server holds UNUM for a player that gave up
#   rc_coach_connected TEAM  true once the server has the team's coach, which
#                            then counts as connected at once
#   rc_connected NAME        called once program NAME counts as connected
# With rc_taken, a player that gave up is started again, twice at most: with
# -reconnect UNUM when the server holds its number, as before otherwise.
rc_start_team() {
  local build=$1 host=$2 port=$3 coach_port=$4 team=$5 players=$6 coach=$7 logdir=${8:-}
  local root i what first=${#rc_pids[@]}
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  rc_error=""
  for i in $(seq "$players"); do
    what="field player $i"
    [ "$i" = 1 ] && what="the goalie"
    rc_start_player "$root" "$build" "$host" "$port" "$team" "$i" "$logdir" "$first" || {
      rc_error=$(rc_others_ended "$first" "$what") || rc_error="$what did not connect"
      return 1
    }
    rc_say_connected "$team-$i"
  done
  [ "$coach" = 1 ] || return 0
  rc_launch "$root" "$logdir" "$team-coach" "$build/coach" -file data/coach.conf -do_offclient 0 \
    -host "$host" -port "$coach_port" -team_name "$team"
  # The coach shows nothing of its connection. Where the caller can tell
  # (rc_coach_connected), it counts as connected once the server has it,
  # whatever the team's programs do afterwards: a short match may be over, and
  # every program ended by itself, before this wait looks again. Otherwise it
  # counts as connected when it is still running, and the team's programs
  # with it, after its one-second start-up window and a margin. A program of
  # the team that ended before then ends the start.
  local n=0 ended
  while :; do
    ended=0
    rc_all_alive "$first" || ended=1
    if declare -F rc_coach_connected >/dev/null; then
      rc_coach_connected "$team" && { rc_say_connected "$team-coach"; return 0; }
    elif [ "$n" -ge 20 ] && [ "$ended" = 0 ]; then
      rc_say_connected "$team-coach"
      return 0
    fi
    [ "$ended" = 0 ] || {
      rc_error=$(rc_others_ended "$first" "the coach") || rc_error="the coach did not connect"
      return 1
    }
    [ "$n" -ge 1200 ] && { rc_error="the coach did not connect within 120 s"; return 1; }
    n=$((n + 1))
    sleep 0.1
  done
}

# A team's start waits with every program of the team started before running
# (those from index FIRST of rc_pids): when some of those before the last
# have ended, "the start stopped at WHAT: NAME... had ended", and true; false
# when none has.
#   rc_others_ended FIRST WHAT
rc_others_ended() {
  local i ended=()
  for (( i = $1; i < ${#rc_pids[@]} - 1; i++ )); do
    rc_alive "${rc_pids[$i]}" || ended+=("${rc_names[$i]}")
  done
  [ ${#ended[@]} -gt 0 ] || return 1
  echo "the start stopped at $2: ${ended[*]} had ended"
}

rc_say_connected() {
  declare -F rc_connected >/dev/null && rc_connected "$1"
  return 0
}

# Starts player UNUM of TEAM and waits for its handshake (see rc_start_team);
# the team's programs are those of rc_pids from index FIRST.
#   rc_start_player ROOT BUILD HOST PORT TEAM UNUM LOGDIR FIRST
rc_start_player() {
  local root=$1 build=$2 host=$3 port=$4 team=$5 unum=$6 logdir=$7 first=$8
  local opts=() attempt
  [ "$unum" = 1 ] && opts=(-goalie on)
  for attempt in 1 2 3; do
    rc_launch "$root" "$logdir" "$team-$unum" "$build/player" -file data/player.conf \
      -host "$host" -port "$port" -team_name "$team" "${opts[@]}" ${rc_player_options[@]+"${rc_player_options[@]}"}
    rc_wait_handshake "$first" && return 0
    # Only the player started last may have ended; any other failure is final.
    rc_all_alive_but_last "$first" || return 1
    rc_alive "${rc_pids[-1]}" && return 1
    declare -F rc_taken >/dev/null || return 1
    wait "${rc_pids[-1]}" 2>/dev/null
    unset 'rc_pids[-1]' 'rc_names[-1]'
    rc_pids=("${rc_pids[@]}") rc_names=("${rc_names[@]}")
    opts=()
    [ "$unum" = 1 ] && opts=(-goalie on)
    rc_taken "$team" "$unum" && opts+=(-reconnect "$unum")
    echo "rc: $team-$unum gave up waiting for the server; started again (${opts[*]:-as before})" >&2
  done
  return 1
}

# Runs a program in ROOT in the background, appended to rc_pids and rc_names.
#   rc_launch ROOT LOGDIR NAME COMMAND...
rc_launch() {
  local root=$1 logdir=$2 name=$3
  shift 3
  echo "start $name: ${*#"$root"/} (in the repository's root)"
  if [ -n "$logdir" ]; then
    (cd "$root" && exec "$@" >>"$logdir/$name.out" 2>>"$logdir/$name.err") &
  else
    (cd "$root" && exec "$@") &
  fi
  rc_pids+=($!)
  rc_names+=("$name")
}

# Whether every program in rc_pids from index FIRST (0, all of them, by
# default) is still running; the last one excepted.
#   rc_all_alive [FIRST]
#   rc_all_alive_but_last [FIRST]
rc_all_alive() {
  local i
  for (( i = ${1:-0}; i < ${#rc_pids[@]}; i++ )); do rc_alive "${rc_pids[$i]}" || return 1; done
  return 0
}
rc_all_alive_but_last() {
  local i
  for (( i = ${1:-0}; i < ${#rc_pids[@]} - 1; i++ )); do rc_alive "${rc_pids[$i]}" || return 1; done
  return 0
}

# Waits until the player started last has finished its handshake: it starts
# its two threads only once the server has answered its init and sent the
# parameters. Fails when a program of its team (those of rc_pids from index
# FIRST) has ended, or after 60 s (a hung start; a loaded machine is slower,
# never that slow).
#   rc_wait_handshake FIRST
rc_wait_handshake() {
  local last=${rc_pids[-1]}
  for _ in $(seq 1200); do
    rc_all_alive "$1" || return 1
    [ "$(rc_threads "$last")" -ge 3 ] && return 0
    sleep 0.05
  done
  return 1
}

# The hooks of rc_start_team against the test simulator, from its log FILE.
# A player that gave up had sent its init, which the simulator takes in the
# end, however late: its number is awaited in the log (60 s at most, for a
# lost init), so that the next start takes it back instead of another one.
# A coach is there once the log says "connect coach SIDE "TEAM"".
#   rc_use_sim_log FILE
rc_use_sim_log() {
  RC_SIM_LOG=$1
  rc_taken() {  # team, number
    for _ in $(seq 1200); do
      grep -q "^[0-9]* [0-9]* connect [lr] $2 \"$1\"" "$RC_SIM_LOG" && return 0
      sleep 0.05
    done
    return 1
  }
  rc_coach_connected() {  # team
    grep -q "^[0-9]* [0-9]* connect coach [lr] \"$1\"" "$RC_SIM_LOG"
  }
}
