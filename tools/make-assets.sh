#!/usr/bin/env bash
# Regenerates our own sample pictures and music in assets/Data (needs sox with MP3 support and ImageMagick:
# apt-get install sox libsox-fmt-mp3 imagemagick). The results are committed; the build only copies them.
set -euo pipefail
cd "$(dirname "$0")/../assets/Data"
MUSIC=抽奖音乐

# Music: short synthesised pieces, mono 22.05 kHz, 48 kbit/s.
mp3() { # IN OUT EFFECT...
    local in=$1 out=$2; shift 2
    sox "$in" -r 22050 -c 1 -C 48 "$out" "$@"
}
note() { # LENGTH FREQUENCY -> a plucked note as a temporary wav
    local out; out=$(mktemp --suffix=.wav)
    sox -n -r 22050 -c 1 "$out" synth "$1" pluck "$2" fade 0 "$1" 0.05 gain -3
    echo "$out"
}
seq_notes() { # OUT LENGTH FREQ...
    local out=$1 len=$2; shift 2
    local parts=()
    for f in "$@"; do parts+=("$(note "$len" "$f")"); done
    sox "${parts[@]}" "$out"
    rm -f "${parts[@]}"
}

tmp=$(mktemp -d)
seq_notes "$tmp/fanfare.wav" 0.25 523 659 784 1047 784 1047 1319 1047 1568
mp3 "$tmp/fanfare.wav" "$MUSIC/Start/ExeRun.mp3" reverb 40 gain -n -2

# The roll: a quick repeating figure over a drum-like pulse, about 16 seconds.
seq_notes "$tmp/figure.wav" 0.125 392 494 587 494 440 523 659 523 392 494 587 784 659 587 523 494
sox -n -r 22050 -c 1 "$tmp/pulse.wav" synth 0.125 sine 80 fade 0 0.125 0.1 repeat 15
sox -m "$tmp/figure.wav" "$tmp/pulse.wav" "$tmp/bar.wav"
mp3 "$tmp/bar.wav" "$MUSIC/Start/worldcup.mp3" repeat 7 gain -n -2

seq_notes "$tmp/end.wav" 0.2 784 988 1175
sox "$tmp/end.wav" "$tmp/end-long.wav" pad 0 0.6
mp3 "$tmp/end-long.wav" "$MUSIC/end/end.mp3" reverb 60 gain -n -2

# The results listing: slow chords, about 24 seconds. The first chord sounds at once (a fade-in of half a
# second left the listing's first third of a second silent); the others swell in.
sox -n -r 22050 -c 1 "$tmp/c1.wav" synth 3 sine 262 sine 330 sine 392 fade 0.05 3 0.8
sox -n -r 22050 -c 1 "$tmp/c2.wav" synth 3 sine 220 sine 262 sine 330 fade 0.5 3 0.8
sox -n -r 22050 -c 1 "$tmp/c3.wav" synth 3 sine 175 sine 220 sine 262 fade 0.5 3 0.8
sox -n -r 22050 -c 1 "$tmp/c4.wav" synth 3 sine 196 sine 247 sine 294 fade 0.5 3 0.8
sox "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "$tmp/c4.wav" "$tmp/chords.wav"
mp3 "$tmp/chords.wav" "$MUSIC/背景音乐1.mp3" repeat 1 reverb 50 gain -n -6
rm -rf "$tmp"

# Backgrounds: 1920x1080, each well under the 200 KB the settings window allows.
convert -size 1920x1080 gradient:'#8b0000-#d4231a' \
    \( -size 1920x1080 xc:none -fill 'rgba(255,215,0,0.18)' \
       -draw 'circle 300,200 300,380' -draw 'circle 1650,850 1650,1100' -draw 'circle 1500,180 1500,260' \) \
    -composite -blur 0x6 -quality 82 背景图片/红色喜庆.jpg
convert -size 1920x1080 radial-gradient:'#1f4e9e-#07142e' \
    \( -size 1920x1080 xc:none -fill 'rgba(255,255,255,0.10)' \
       -draw 'circle 960,540 960,980' -draw 'circle 960,540 960,700' \) \
    -composite -blur 0x4 -quality 82 背景图片/深蓝星光.jpg

# Prize pictures: a gift box in three colours and a cup.
gift() { # OUT BOX RIBBON
    convert -size 400x400 xc:white -fill "$2" -draw 'rectangle 80,150 320,360' \
        -fill "$2" -draw 'rectangle 60,110 340,160' -fill "$3" \
        -draw 'rectangle 185,110 215,360' -draw 'ellipse 165,95 45,25 0,360' -draw 'ellipse 235,95 45,25 0,360' \
        -quality 85 "$1"
}
gift 奖品图片/一等奖.jpg '#c62828' '#ffd54f'
gift 奖品图片/二等奖.jpg '#1565c0' '#e0e0e0'
gift 奖品图片/三等奖.png '#2e7d32' '#ffffff'
convert -size 400x400 xc:white -fill '#f9a825' \
    -draw 'path "M 110,80 L 290,80 L 270,220 Q 200,280 130,220 Z"' \
    -draw 'rectangle 185,250 215,320' -draw 'rectangle 130,320 270,350' \
    -fill none -stroke '#f9a825' -strokewidth 14 -draw 'ellipse 110,130 40,45 90,270' \
    -draw 'ellipse 290,130 40,45 270,90' 奖品图片/纪念奖杯.png
ls -la "$MUSIC" "$MUSIC/Start" "$MUSIC/end" 背景图片 奖品图片

# Built-in pictures of the draw window (compiled in as Qt resources): the background, the bottom
# strip, the ten 28x28 menu icons and the thirteen 20x20 button icons, each a white symbol on a
# coloured rounded square.
cd ../builtin
convert -size 1920x1080 gradient:'#5a0a0a-#b3261e' \
    \( -size 1920x1080 xc:none -fill 'rgba(255,200,80,0.14)' \
       -draw 'circle 220,160 220,330' -draw 'circle 1700,300 1700,420' -draw 'circle 1450,900 1450,1120' \
       -draw 'circle 500,950 500,1030' \) \
    -composite -blur 0x8 -quality 80 background.jpg
convert -size 1920x70 gradient:'#3a0606-#140202' \
    \( -size 1920x70 xc:none -fill '#d4a017' -draw 'rectangle 0,0 1920,3' \) -composite -quality 85 bottom.jpg

FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
icon() { # OUT SIZE COLOUR GLYPH [POINTSIZE]
    local size=$2 r=$(( $2 / 5 ))
    convert -size "${size}x${size}" xc:none -fill "$3" -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $r,$r" \
        -font "$FONT" -fill white -pointsize "${5:-$(( size * 2 / 3 ))}" -gravity center -annotate +0+0 "$4" \
        "PNG32:$1"
}
mkdir -p menu button
# Menu: prize, names, start, winners, restart, full screen, settings, (spare), exit.
icon menu/0.png 28 '#c62828' '★'
icon menu/1.png 28 '#1565c0' '☰'
icon menu/2.png 28 '#2e7d32' '▶'
icon menu/3.png 28 '#f9a825' '✔'
icon menu/4.png 28 '#6a1b9a' '↻'
icon menu/5.png 28 '#00838f' '▣'
icon menu/6.png 28 '#546e7a' '⚙'
icon menu/7.png 28 '#8d6e63' 'i'
icon menu/8.png 28 '#b71c1c' '✕'
icon menu/9.png 28 '#ef6c00' '⇄' 18 # 弃奖重抽
# Buttons: list, add, delete, edit, clear, numbers, import, export, search, up, down, save, winners.
icon button/0.png 20 '#1565c0' '☰' 12
icon button/1.png 20 '#2e7d32' '+' 16
icon button/2.png 20 '#c62828' '✕' 12
icon button/3.png 20 '#ef6c00' '✎' 13
icon button/4.png 20 '#6d4c41' '∅' 13
icon button/5.png 20 '#00838f' '#' 13
icon button/6.png 20 '#283593' '↓' 14
icon button/7.png 20 '#4527a0' '↑' 14
convert -size 20x20 xc:none -fill '#37474f' -draw 'roundrectangle 0,0 19,19 4,4' \
    -fill none -stroke white -strokewidth 2 -draw 'circle 8,8 8,3' -draw 'line 11.5,11.5 16,16' PNG32:button/8.png
icon button/9.png 20 '#0277bd' '▲' 11
icon button/10.png 20 '#0277bd' '▼' 11
icon button/11.png 20 '#2e7d32' '✔' 13
icon button/12.png 20 '#f9a825' '★' 13
ls -la . menu button

# The program's icon for the desktop (assets/icons/varnelo.svg is drawn by hand): the bitmap sizes of the
# hicolor theme, rendered with rsvg-convert (apt-get install librsvg2-bin).
cd ../icons
for size in 48 256; do
    rsvg-convert -w "$size" -h "$size" varnelo.svg -o "varnelo-$size.png"
done
# The Windows program's and installer's icon, with the sizes Explorer asks for.
convert varnelo-256.png -define icon:auto-resize=256,64,48,32,16 varnelo.ico
ls -la .
