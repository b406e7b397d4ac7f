#!/bin/sh
# Draws the about box's fourteen pictures into resources/about (ani1.png .. ani14.png)
# with ImageMagick. ani1 is the picture at rest; ani2..ani5 push the speaker cone out
# with growing sound rings; ani6..ani14 run a pulse along the square wave at the bottom.
set -eu
out="$(dirname "$0")/../resources/about"
mkdir -p "$out"
W=465
H=355
CX=342   # the speaker's centre
CY=132

base() {
  convert -size ${W}x${H} gradient:'#1b2748'-'#05070f' \
    -fill '#00000070' -stroke '#3a4a78' -strokewidth 2 -draw "roundrectangle 10,10 225,229 10,10" \
    -stroke none \
    -fill '#d40000' -draw "polygon 465,262 465,282 385,355 365,355" \
    -fill '#d4d400' -draw "polygon 465,282 465,302 405,355 385,355" \
    -fill '#00c400' -draw "polygon 465,302 465,322 425,355 405,355" \
    -fill '#00c4c4' -draw "polygon 465,322 465,342 445,355 425,355" \
    -fill '#2a2f3a' -stroke '#8c96aa' -strokewidth 3 -draw "roundrectangle 262,52 422,212 18,18" \
    -fill '#11141b' -stroke '#596275' -strokewidth 2 -draw "circle $CX,$CY $((CX+62)),$CY" \
    -fill none -stroke '#454d5e' -strokewidth 1 \
    -draw "circle $CX,$CY $((CX+50)),$CY" -draw "circle $CX,$CY $((CX+38)),$CY" \
    -fill '#8c96aa' -stroke none \
    -draw "circle 276,66 280,66" -draw "circle 408,66 412,66" \
    -draw "circle 276,198 280,198" -draw "circle 408,198 412,198" \
    "$@"
}

# The square wave along the bottom: the beeper's output as a 1-bit signal.
WAVE="polyline 16,300 56,300 56,268 96,268 96,300 136,300 136,268 176,268 176,300 216,300 216,268 256,268 256,300 296,300 296,268 336,268 336,300 356,300"

cone() {  # $1: how far the cone is pushed out (0 at rest), $2: number of sound rings
  push=$1
  rings=$2
  args=""
  i=1
  while [ "$i" -le "$rings" ]; do
    r=$((64 + i * 9))
    args="$args -draw \"arc $((CX - r)),$((CY - r)) $((CX + r)),$((CY + r)) -40,40\""
    i=$((i + 1))
  done
  eval base \
    -fill "'#3c4458'" -stroke "'#aab4c8'" -strokewidth 2 -draw "\"circle $CX,$CY $((CX + 24 + push)),$CY\"" \
    -fill "'#ff9c0b'" -stroke none -draw "\"circle $CX,$CY $((CX + 8 + push / 2)),$CY\"" \
    -fill none -stroke "'#ff9c0b80'" -strokewidth 3 $args \
    -fill none -stroke "'#ff9c0b'" -strokewidth 3 -draw "\"$WAVE\"" \
    "\"$3\""
}

cone 0 0 "$out/ani1.png"
cone 3 1 "$out/ani2.png"
cone 6 2 "$out/ani3.png"
cone 9 3 "$out/ani4.png"
cone 12 4 "$out/ani5.png"

# A bright pulse travels along the wave, one step per frame.
n=6
while [ "$n" -le 14 ]; do
  x=$((16 + (n - 6) * 40))
  base -fill '#3c4458' -stroke '#aab4c8' -strokewidth 2 -draw "circle $CX,$CY $((CX + 24)),$CY" \
    -fill '#ff9c0b' -stroke none -draw "circle $CX,$CY $((CX + 8)),$CY" \
    -fill none -stroke '#ff9c0b' -strokewidth 3 -draw "$WAVE" \
    -fill '#fff3c0' -stroke none -draw "circle $x,$((n % 2 == 0 ? 300 : 268)) $((x + 7)),$((n % 2 == 0 ? 300 : 268))" \
    -fill none -stroke '#fff3c0' -strokewidth 4 -draw "line $x,268 $x,300" \
    "$out/ani$n.png"
  n=$((n + 1))
done

for f in "$out"/ani*.png; do
  convert "$f" -colors 64 -strip "PNG8:$f"
done
