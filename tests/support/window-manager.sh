#!/bin/bash
# A real desktop for the stage tests: an X server of the tests' own (Xvfb, one 1920x1080 screen) with a
# window manager (openbox), which stacks and focuses windows as a hall's laptop does; the offscreen
# platform does neither.
#   window-manager.sh start DIR   starts both and writes the display's name to DIR/display
#   window-manager.sh stop DIR    ends them
set -euo pipefail
. "$(dirname "$0")/processes.sh"
action=$1
dir=$2

case $action in
start)
    "$0" stop "$dir" || true
    mkdir -p "$dir"
    rm -f "$dir/display"
    exec 3>"$dir/displayfd"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$dir/displayfd" ] && break
        sleep 0.1
    done
    display=":$(head -n1 "$dir/displayfd")"
    [ "$display" != ":" ] || { echo "window manager: Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
    # Its own home: no desktop settings of this machine's user reach it.
    HOME=$dir DISPLAY=$display openbox --sm-disable </dev/null >"$dir/openbox.log" 2>&1 &
    echo $! >"$dir/openbox.pid"
    for _ in $(seq 100); do
        if DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            echo "$display" >"$dir/display"
            echo "window manager: openbox on $display"
            exit 0
        fi
        sleep 0.1
    done
    echo "window manager: openbox did not start" >&2
    cat "$dir/openbox.log" >&2 || true
    exit 1
    ;;
stop)
    rm -f "$dir/display"
    end_recorded "$dir/openbox.pid" openbox
    end_recorded "$dir/xvfb.pid" Xvfb
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
