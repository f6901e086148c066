# Sourced by the tests' helper scripts (sound-output.sh, window-manager.sh).

# end_recorded PIDFILE PATTERN: ends the process whose number PIDFILE holds, and forgets the number, only
# when its command line still holds PATTERN (a recorded number may belong to another process by now);
# waits up to five seconds, then kills it.
end_recorded() {
    local pidfile=$1 pattern=$2 pid
    [ -f "$pidfile" ] || return 0
    pid=$(cat "$pidfile")
    rm -f "$pidfile"
    grep -qaF -- "$pattern" "/proc/$pid/cmdline" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}
