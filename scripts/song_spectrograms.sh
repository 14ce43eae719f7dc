#!/usr/bin/env bash
# Pictures of the issue's songs for looking at, with zvdat song's report of each:
#   scripts/song_spectrograms.sh              the songs as they are in the work tree
#   scripts/song_spectrograms.sh REV [LABEL]  the songs at a git revision, for comparing
# write build/screens/NAME[.LABEL].loudness.png (the loudness over two passes, white lines at the
# loop points, under it the 3 s around each loop point close up) and NAME[.LABEL].spectrogram.png
# (one pass and the 5 s after the loop).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$zv_root"
rev=${1:-}
label=${2:-$rev}
suffix=${label:+.$label}
zvdat=build/tools/zvdat/zvdat
[ -x "$zvdat" ] || { echo "build zvdat first (ninja -C build zvdat)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -n "$rev" ]; then
  for f in $(git ls-tree --name-only "$rev" issue/songs/); do git show "$rev:$f" > "$tmp/$(basename "$f")"; done
else
  cp issue/songs/*.txt "$tmp/"
fi
mkdir -p build/screens
for source in "$tmp"/*.txt; do
  stem=$(basename "$source" .txt)
  case $stem in instruments|drums|CMakeLists) continue ;; esac
  member=$(echo "$stem" | tr a-z A-Z)
  echo "$member:"
  "$zvdat" song "$source" "$tmp/$member.AMD" --spectrogram "build/screens/$member$suffix.spectrogram.png" \
    --loudness "build/screens/$member$suffix.loudness.png" 2>&1 | sed 's/^/  /'
done
