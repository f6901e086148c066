#!/bin/bash
# Fails on an include that points up the layers of src/. From the bottom:
#   app                              helpers every part uses
#   store                            the database
#   draw, participants, prizes,      the features; each uses app and store, never another feature's core
#   settings
#   startup                          the Data folder, its lock and the checks before the first window
#   program                          the composition root: may include anything
# A folder's ui/ may include its own folder and the ui/ of app and store; app/ui the app core, store/ui the
# app and store cores, a feature's ui any core below startup; never another feature's ui/. No core file
# includes a ui/ header.
# Usage: tools/check-layers.sh [ROOT]
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}

rank() {
    case $1 in
    app) echo 0 ;;
    store) echo 1 ;;
    draw | participants | prizes | settings) echo 2 ;;
    startup) echo 3 ;;
    program) echo 4 ;;
    *) echo -1 ;;
    esac
}

# allowed FROM_FOLDER FROM_UI TO_FOLDER TO_UI
allowed() {
    local from=$1 fromUi=$2 to=$3 toUi=$4
    local fromRank toRank
    fromRank=$(rank "$from")
    toRank=$(rank "$to")
    [[ $from == program ]] && return 0
    [[ $toRank -lt 0 || $to == program ]] && return 1
    if [[ $fromUi == 0 ]]; then
        [[ $toUi == 1 ]] && return 1
        [[ $to == "$from" ]] && return 0
        [[ $toRank -lt $fromRank ]]
        return
    fi
    if [[ $toUi == 1 ]]; then
        [[ $to == "$from" || ($toRank -lt $fromRank && $toRank -le 1) ]]
        return
    fi
    [[ $to == "$from" || $toRank -lt 3 && ($fromRank -ge 2 || $toRank -le $fromRank) ]]
}

status=0
while IFS= read -r file; do
    relative=${file#src/}
    folder=${relative%%/*}
    fromUi=0
    [[ $relative == */ui/* ]] && fromUi=1
    while IFS= read -r target; do
        [[ $target == */* ]] || continue # a generated header or one beside the file
        to=${target%%/*}
        [[ $(rank "$to") -ge 0 ]] || continue # a library's header (<QtCore/...>)
        toUi=0
        [[ $target == */ui/* ]] && toUi=1
        if ! allowed "$folder" "$fromUi" "$to" "$toUi"; then
            echo "$file: includes \"$target\", a layer it may not reach"
            status=1
        fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+["<]([^">]+)[">].*/\1/p' "$ROOT/$file")
done < <(git -C "$ROOT" ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h')

[[ $status == 0 ]] && echo "dev: every include points down the layers"
exit $status
