#!/usr/bin/env bash
# Renders the icon's PNG sizes from resources/icons/trillix.svg (needs rsvg-convert,
# Debian librsvg2-bin). The PNGs are committed, so only run this after changing the SVG.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../resources/icons"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" trillix.svg -o "trillix-$size.png"
done
