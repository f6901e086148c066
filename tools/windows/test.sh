#!/usr/bin/env bash
# Proves the Windows build under Wine, headless (./dev windows-test, after ./dev windows):
#   1. every core test program (GoogleTest, cross-built) on the offscreen platform;
#   2. a smoke run of the portable folder: the draw window appears on Xvfb (a screenshot), two space
#      presses store a round, and this machine's sqlcipher reads the winner back with the key;
#   3. the installer, silent, into the Wine prefix: the installed program starts and makes the user's
#      Data folder; the uninstaller removes the program and keeps the data.
#   tools/windows/test.sh BUILD_DIR SYSROOT DATABASE_KEY
set -euo pipefail

BUILD=${1:?build folder}
SYSROOT=${2:?sysroot}
KEY=${3:?database key}
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX="${XDG_CACHE_HOME:-$HOME/.cache}/varnelo/wine64-prefix"
export WINEDEBUG=-all
RUNTIME=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"; "$WINESERVER" -k 2>/dev/null || true' EXIT
status=0
# Ends every Windows program of the prefix and waits until they are gone: a program started meanwhile
# would be ended with them.
stop_wine() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
}

[ -d "$WINEPREFIX" ] || DISPLAY= "$WINE" wineboot -i >/dev/null 2>&1

# The libraries a program built here finds beside it: Qt's, the engine's OpenSSL and the compiler's.
libraries_into() {
    cp "$SYSROOT"/bin/Qt6Core.dll "$SYSROOT"/bin/libcrypto-3-x64.dll "$RUNTIME"/libgcc_s_seh-1.dll \
        "$RUNTIME"/libstdc++-6.dll /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$1"/
}

echo "== core tests under Wine"
tests="$SCRATCH/tests"
mkdir -p "$tests"
libraries_into "$tests"
for name in app_tests store_tests draw_tests e2e_core_tests participants_tests prizes_tests; do
    program="$BUILD/tests/$name.exe"
    cp "$program" "$tests/"
    name="$name.exe"
    # Each case in a process of its own, as ctest runs them here: the engine binding is the process's.
    passed=0
    failed=0
    for case in $(cd "$tests" && "$WINE" "$name" --gtest_list_tests 2>/dev/null | tr -d '\r' |
        awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'); do
        if (cd "$tests" && QT_QPA_PLATFORM=offscreen "$WINE" "$name" --gtest_filter="$case" >"$SCRATCH/case.log" 2>&1); then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            echo "   FAILED $case"
            grep -E 'Failure|Which is|Expected|Actual' "$SCRATCH/case.log" | head -8 | sed 's/^/      /'
        fi
    done
    echo "   $name: $passed passed, $failed failed"
    [ "$failed" -eq 0 ] || status=1
done

echo "== the portable folder"
portable="$SCRATCH/portable"
mkdir -p "$portable"
(cd "$portable" && unzip -q "$BUILD"/Varnelo-*-win64.zip)
folder="$(find "$portable" -maxdepth 2 -name varnelo.exe -printf '%h\n' | head -1)"
Xvfb :97 -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
trap 'stop_wine; kill $xvfb 2>/dev/null; rm -rf "$SCRATCH"' EXIT
sleep 1
# Clicks the button of every error box the program has open (at the right of its lower edge).
answer_boxes() {
    local geometry width height x y rest
    for _ in 1 2 3 4 5 6; do
        geometry="$(DISPLAY=:97 xwininfo -root -children | grep '"错误"' | head -1 |
            grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1 || true)"
        [ -n "$geometry" ] || return 0
        width=${geometry%%x*}
        rest=${geometry#*x}
        height=${rest%%+*}
        rest=${rest#*+}
        x=${rest%%+*}
        y=${rest#*+}
        DISPLAY=:97 xdotool mousemove $((x + width - 55)) $((y + height - 20)) click 1
        sleep 1
    done
}
sqlcipher_exec() {
    sqlcipher "$folder/Data/Data.dll" "PRAGMA key = '$KEY'; $1"
}
sqlcipher_exec "insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) values ('一等奖', 1, 1, '电视', '', 1);
  insert into tb_Name(Title) values ('张三'), ('李四'), ('王五'), ('赵六'), ('孙七'), ('周八'), ('吴九'), ('郑十'), ('钱一'), ('冯二');"
(cd "$folder" && DISPLAY=:97 exec "$WINE" varnelo.exe >"$SCRATCH/smoke.log" 2>&1) &
disown
sleep 12
DISPLAY=:97 import -window root "$BUILD/windows-smoke.png"
window="$(DISPLAY=:97 xdotool search --onlyvisible --name Varnelo | head -1 || true)"
if [ -z "$window" ]; then
    echo "   the draw window did not appear"
    status=1
else
    # Wine takes only real input (not events sent to a window), and without a window manager the keys go
    # to the window under the pointer. The music cannot play under Wine (no MP3 decoder): its box is
    # answered with a click on its button before each press.
    for key in space space space; do
        answer_boxes
        DISPLAY=:97 xdotool mousemove 960 700
        sleep 0.5
        DISPLAY=:97 xdotool key "$key"
        sleep 2.5
    done
    sleep 2
    DISPLAY=:97 import -window root "$BUILD/windows-smoke-round.png"
    winners="$(sqlcipher_exec "select count(*) from tb_Name where PrizeID is not null;" | tail -1)"
    echo "   winners stored on Windows, read here: $winners"
    [ "$winners" = "1" ] || status=1
fi
stop_wine

echo "== the installer"
setup="$(ls "$BUILD"/Varnelo-*-win64-setup.exe | head -1)"
# The user's data of an earlier run would pass for what this installed program makes.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Varnelo
DISPLAY=:97 "$WINE" "$setup" /S
installed="$WINEPREFIX/drive_c/Program Files/Varnelo"
if [ -f "$installed/varnelo.exe" ]; then
    (cd "$installed" && DISPLAY=:97 exec "$WINE" varnelo.exe >"$SCRATCH/installed.log" 2>&1) &
    disown
    sleep 12
    user_data="$(find "$WINEPREFIX/drive_c/users" -path '*Varnelo*' -name Data.dll 2>/dev/null | head -1)"
    echo "   the installed program's database: ${user_data:-none}"
    [ -n "$user_data" ] || status=1
    stop_wine
    DISPLAY=:97 "$WINE" "$installed/Uninstall.exe" /S
    # The uninstaller runs on from a copy of itself: its work is awaited.
    for _ in $(seq 60); do
        [ -f "$installed/varnelo.exe" ] || break
        sleep 1
    done
    if [ -f "$installed/varnelo.exe" ]; then
        echo "   the uninstaller left the program"
        status=1
    fi
    [ -z "$user_data" ] || [ -f "$user_data" ] || { echo "   the uninstaller took the user's data"; status=1; }
else
    echo "   the installer did not install varnelo.exe"
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "windows-test: every step passed"
else
    echo "windows-test: FAILED (see above)"
fi
exit $status
