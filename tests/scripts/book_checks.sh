#!/usr/bin/env bash
# Outside checkers on the sample issue's book and site: epubcheck on the EPUB (one run, it is a
# Java program of several seconds), tidy on every page of the site, and, when Chromium is there,
# screenshots of two chapters of the book and two pages of the site in SCREENS.
# Usage: book_checks.sh ZVDAT ZV17.DAT WORKDIR SCREENS
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
zvdat=$1 archive=$2 work=$3 screens=$4
rm -rf "$work"
mkdir -p "$work" "$screens"

"$zvdat" epub "$archive" "$work/zv17.epub"
# One quick-starting JIT and a serial collector: a third of the processor time, the same verdict.
java -XX:-UsePerfData -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -jar /usr/share/java/epubcheck.jar "$work/zv17.epub" > "$work/epubcheck.log" 2>&1 || true
grep -q '0 fatals / 0 errors' "$work/epubcheck.log" || { cat "$work/epubcheck.log"; exit 1; }
echo "epubcheck: $(grep Messages "$work/epubcheck.log")"

"$zvdat" html "$archive" "$work/site" --no-music
failed=0
for page in "$work"/site/*.html; do
  status=0
  tidy -errors -quiet "$page" > /dev/null 2> "$work/tidy.log" || status=$?
  if [ "$status" -ge 2 ]; then
    echo "tidy: errors in $page:"
    cat "$work/tidy.log"
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "tidy: $(ls "$work"/site/*.html | wc -l) pages without errors"

browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "no chromium: no screenshots"
  exit 0
fi
mkdir -p "$work/book"
(cd "$work/book" && unzip -q ../zv17.epub)
# This browser only opens the files built here: without a usable sandbox it goes without.
read -ra sandbox <<< "$(zv_chromium_sandbox_flags "$browser" "$work")"
shot() {  # FILE.png W H URL
  local profile
  profile=$(mktemp -d "$work/chromium-XXXXXX")
  "$browser" "${sandbox[@]}" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" --screenshot="$1" --window-size="$2,$3" "$4" \
    > "$work/chromium.log" 2>&1 || { cat "$work/chromium.log"; exit 1; }
  rm -rf "$profile"
  [ -s "$1" ] || { echo "no screenshot $1"; cat "$work/chromium.log"; exit 1; }
}
shot "$screens/epub-vampires-feature.png" 800 2400 "file://$work/book/EPUB/text/cikk40.xhtml"
shot "$screens/epub-vampire-story.png" 800 1200 "file://$work/book/EPUB/text/cikk27.xhtml"
shot "$screens/site-index.png" 1000 1100 "file://$work/site/index.html"
shot "$screens/site-article-phone.png" 390 1900 "file://$work/site/cikk63.html"
echo "screenshots in $screens"
