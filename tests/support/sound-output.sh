#!/bin/bash
# A sound output for the music tests on a machine without a sound card: a PulseAudio server of the tests'
# own whose one device is a null sink (it takes the music and plays it nowhere). The program's player then
# goes the whole way a hall's laptop goes: decoding, the audio sink, the device's clock.
#   sound-output.sh start DIR   starts the server with its socket at DIR/native and waits until it answers
#   sound-output.sh stop DIR    ends it
# A server left behind by a killed run ends by itself once it has had no client for a minute.
set -euo pipefail
action=$1
dir=$2

case $action in
start)
    "$0" stop "$dir" || true
    mkdir -p "$dir"
    # Its own runtime folder and home, so that it meets no other server and writes nothing elsewhere.
    XDG_RUNTIME_DIR=$dir HOME=$dir pulseaudio -n --daemonize=no --exit-idle-time=60 --use-pid-file=no \
        --log-target=file:"$dir/log" \
        -L "module-null-sink sink_name=hall" \
        -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/pid"
    for _ in $(seq 100); do
        if PULSE_SERVER=unix:$dir/native pactl info >/dev/null 2>&1; then
            echo "sound output: a null sink at unix:$dir/native"
            exit 0
        fi
        sleep 0.1
    done
    echo "sound output: the server did not answer" >&2
    cat "$dir/log" >&2 || true
    exit 1
    ;;
stop)
    if [ -f "$dir/pid" ]; then
        kill "$(cat "$dir/pid")" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
