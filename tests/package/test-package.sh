#!/usr/bin/env bash
# The Debian package as an operator gets it: its metadata and files, lintian's errors (where lintian is
# installed), and the unpacked program started headless with a temporary home: the first start makes
# the user's Data folder with a keyed database that has the schema, the second reuses it unchanged, and
# a writable Data folder beside the program still comes first.
#   tests/package/test-package.sh PACKAGE.deb DATABASE_KEY
set -euo pipefail
deb=$(readlink -f "${1:?usage: test-package.sh PACKAGE.deb DATABASE_KEY}")
key=${2:?usage: test-package.sh PACKAGE.deb DATABASE_KEY}
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package test: $*" >&2
    exit 1
}
pass() { echo "package test: $*"; }

# The control fields.
[ "$(dpkg-deb -f "$deb" Package)" = varnelo ] || fail "the package is not called varnelo"
case "$(basename "$deb")" in
varnelo_"$(dpkg-deb -f "$deb" Version)"_"$(dpkg-deb -f "$deb" Architecture)".deb) ;;
*) fail "the file name is not varnelo_<version>_<arch>.deb: $(basename "$deb")" ;;
esac
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsqlcipher0 gstreamer1.0-plugins-good libqt6widgets6 libqt6multimedia6 libxlsxwriter4; do
    grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
grep -q fonts- <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "no CJK font is recommended"
pass "control fields"

# The files.
listing=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
for expected in \
    "./usr/bin/varnelo -> ../lib/varnelo/varnelo" \
    ./usr/lib/varnelo/varnelo \
    ./usr/lib/varnelo/varnelo-newdb \
    ./usr/lib/varnelo/varnelo-verify \
    ./usr/share/applications/varnelo.desktop \
    ./usr/share/icons/hicolor/48x48/apps/varnelo.png \
    ./usr/share/icons/hicolor/256x256/apps/varnelo.png \
    ./usr/share/icons/hicolor/scalable/apps/varnelo.svg \
    ./usr/share/doc/varnelo/copyright \
    ./usr/share/doc/varnelo/README \
    ./usr/share/varnelo/Data/抽奖音乐/end/end.mp3 \
    ./usr/share/varnelo/Data/背景图片/红色喜庆.jpg; do
    grep -qxF -- "$expected" <<<"$listing" || fail "the package lacks $expected"
done
for unwanted in Data.dll Config.ini qoxel.so Varnelo.lock; do
    if grep -q "/$unwanted\$" <<<"$listing"; then fail "the package holds a $unwanted"; fi
done
pass "file list"

dpkg-deb -x "$deb" "$work/root"
grep -qx 'Name=Varnelo抽奖软件' "$work/root/usr/share/applications/varnelo.desktop" || fail "the menu entry's name"
grep -qx 'Icon=varnelo' "$work/root/usr/share/applications/varnelo.desktop" || fail "the menu entry's icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$work/root/usr/share/applications/varnelo.desktop" || fail "desktop-file-validate"
fi
if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" || fail "lintian reports errors"
    pass "lintian: no errors"
fi

# Whether the process holds the lock on the file (flock's lock, as /proc/locks lists it).
holds_lock() { # PID FILE
    local inode
    inode=$(stat -c %i "$2") || return 1
    awk -v pid="$1" -v inode="$inode" '$2 == "FLOCK" && $5 == pid && $6 ~ (":" inode "$") { found = 1 } END { exit !found }' /proc/locks
}

# Starts a program headless with a home of its own, waits until it holds the lock of the Data folder it
# chose (start-up is then past the Data folder, the lock and the engine), lets the window come up, then
# stops it as a kill would.
run_until_started() { # PROGRAM HOME LOCKFILE
    local program=$1 home=$2 lock=$3
    HOME=$home XDG_DATA_HOME= XDG_CONFIG_HOME= QT_QPA_PLATFORM=offscreen "$program" >"$work/run.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 200); do
        # Read from the kernel's list of locks, never by taking the lock: a check that takes it, however
        # briefly, can meet the program's own attempt, which then sees another copy and stops at its box.
        if [ -f "$lock" ] && holds_lock "$pid" "$lock"; then
            sleep 1
            kill -0 "$pid" 2>/dev/null || { cat "$work/run.log" >&2; fail "$program ended at start"; }
            kill "$pid"
            wait "$pid" 2>/dev/null || true
            pid=
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$work/run.log" >&2
            fail "$program ended before it held $lock"
        fi
        sleep 0.1
    done
    fail "$program did not take $lock within 20 s"
}

tables() { # DATABASE
    sqlcipher "$1" "PRAGMA key = '$key';" \
        "select group_concat(name, ' ') from (select name from sqlite_master where type = 'table' and name like 'tb_%' order by name);" |
        tail -n 1
}

home="$work/home"
mkdir -p "$home"
data="$home/.local/share/Varnelo/Data"
run_until_started "$work/root/usr/bin/varnelo" "$home" "$data/Varnelo.lock"
[ -f "$data/Data.dll" ] || fail "the first start made no database in $data"
[ "$(tables "$data/Data.dll")" = "tb_Forfeit tb_Name tb_Prize tb_Record tb_RecordReleased tb_RecordRestored tb_RecordState tb_SealSecret tb_SealedList" ] || fail "the new database's tables: $(tables "$data/Data.dll")"
[ -L "$data/qoxel.so" ] || fail "the engine in the user's Data folder is no link to the system's"
cmp -s "$data/背景图片/红色喜庆.jpg" "$work/root/usr/share/varnelo/Data/背景图片/红色喜庆.jpg" || fail "the template was not copied"
pass "first start: $data made, keyed database with the schema"

snapshot() { (cd "$data" && find . -path ./Varnelo.lock -prune -o -print0 | sort -z | xargs -0 md5sum 2>/dev/null; find . | sort); }
before=$(snapshot)
run_until_started "$work/root/usr/bin/varnelo" "$home" "$data/Varnelo.lock"
[ "$(snapshot)" = "$before" ] || fail "the second start changed the user's Data folder"
pass "second start: the user's Data folder reused unchanged"

# A copied program folder with its own writable Data folder: that folder is used, the user's is not made.
portable="$work/portable"
mkdir -p "$portable/Data"
cp "$work/root/usr/lib/varnelo/varnelo" "$work/root/usr/lib/varnelo/varnelo-newdb" "$portable/"
cp -r "$work/root/usr/share/varnelo/Data/." "$portable/Data/"
cp -L "$data/qoxel.so" "$portable/Data/qoxel.so"
"$portable/varnelo-newdb" "$portable/Data/Data.dll" >/dev/null
other="$work/other-home"
mkdir -p "$other"
run_until_started "$portable/varnelo" "$other" "$portable/Data/Varnelo.lock"
[ ! -e "$other/.local/share/Varnelo" ] || fail "a program with its own Data folder made the user's one"
pass "a Data folder beside the program comes first"
