#!/usr/bin/env bash
# Spectrograms of the issue's songs as they were at a git revision, for comparing with the ones
# the tests draw of the current songs (build/screens/NAME.spectrogram.png):
#   scripts/song_spectrograms.sh REV [LABEL]   writes build/screens/NAME.LABEL.spectrogram.png
# Each shows one pass and the 5 s after the loop (white line); zvdat song reports the loop check.
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:?usage: scripts/song_spectrograms.sh REV [LABEL]}
label=${2:-$rev}
zvdat=build/tools/zvdat/zvdat
[ -x "$zvdat" ] || { echo "build zvdat first (ninja -C build zvdat)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in $(git ls-tree --name-only "$rev" issue/songs/); do git show "$rev:$f" > "$tmp/$(basename "$f")"; done
mkdir -p build/screens
for source in "$tmp"/*.txt; do
  stem=$(basename "$source" .txt)
  case $stem in instruments|drums|CMakeLists) continue ;; esac
  member=$(echo "$stem" | tr a-z A-Z)
  echo "$member:"
  "$zvdat" song "$source" "$tmp/$member.AMD" --spectrogram "build/screens/$member.$label.spectrogram.png" | sed 's/^/  /'
done
