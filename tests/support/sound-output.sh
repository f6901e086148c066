#!/bin/bash
# A sound output for the music tests on a machine without a sound card: a PulseAudio server of the tests'
# own whose one device is a null sink (it takes the music and plays it nowhere). The program's player then
# goes the whole way a hall's laptop goes: decoding, the audio sink, the device's clock.
#   sound-output.sh start DIR   starts the server with its socket at DIR/native and waits until it answers
#   sound-output.sh stop DIR    ends it (and its recorder)
#   sound-output.sh record DIR FILE   records what the sink plays (its monitor) into FILE, raw 16-bit
#                                     little-endian stereo at 44,100 Hz, in the background, until stop-record;
#                                     returns once the first sound data is written
#   sound-output.sh stop-record DIR   ends the recording
#   sound-output.sh noise DIR   plays a fifth of a second of loud noise into the sink: proof the recorder hears
# It never ends on its own (the tests may come to it minutes after it started); a server left behind by a
# killed run is ended by the next start on the same folder.
set -euo pipefail
. "$(dirname "$0")/processes.sh"
action=$1
dir=$2

case $action in
start)
    "$0" stop "$dir" || true
    mkdir -p "$dir"
    # Its own runtime folder and home, so that it meets no other server and writes nothing elsewhere.
    XDG_RUNTIME_DIR=$dir HOME=$dir pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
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
record)
    file=$3
    "$0" stop-record "$dir"
    # A short latency: the file's length follows the sink's clock within a few milliseconds, so a test can
    # take the length at a moment as that moment's place in the recording.
    parec --server="unix:$dir/native" -d hall.monitor --format=s16le --rate=44100 --channels=2 --raw \
        --latency-msec=10 >"$file" </dev/null 2>>"$dir/record.log" &
    echo $! >"$dir/record.pid"
    for _ in $(seq 100); do
        [ -s "$file" ] && exit 0
        sleep 0.05
    done
    echo "sound output: the recorder wrote nothing" >&2
    exit 1
    ;;
stop-record)
    end_recorded "$dir/record.pid" "--server=unix:$dir/native"
    ;;
noise)
    head -c $((44100 * 4 / 5)) /dev/urandom |
        pacat --server="unix:$dir/native" -d hall --format=s16le --rate=44100 --channels=2 --raw
    ;;
stop)
    "$0" stop-record "$dir"
    end_recorded "$dir/pid" "socket=$dir/native"
    ;;
*)
    echo "usage: $0 start|stop|record|stop-record|noise DIR [FILE]" >&2
    exit 2
    ;;
esac
