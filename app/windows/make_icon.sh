#!/usr/bin/env bash
# Makes naldrix.ico, the program's icon, from the picture naldrix.svg beside
# this script: one image for each size Windows shows (16 to 48 pixels in
# lists and title bars, 256 in large views). Run it after changing the
# picture and commit both; the build takes the .ico as it is.
#
#   app/windows/make_icon.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/setup.sh" librsvg2-bin imagemagick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert --width "$size" --height "$size" "$here/naldrix.svg" --output "$work/$size.png"
  images+=("$work/$size.png")
done
# ImageMagick's own convert (a stand-in of that name may come first on PATH).
/usr/bin/convert "${images[@]}" -strip "$here/naldrix.ico"
echo "$here/naldrix.ico"
