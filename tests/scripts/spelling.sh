#!/usr/bin/env bash
# The sample issue's articles through hunspell with the Debian Hungarian dictionary: every word it
# does not know must be one of the words looked at by hand in the accepted list.
# Usage: spelling.sh ARTICLES_DIR ACCEPTED_WORDS
set -euo pipefail
articles=$1 accepted=$2
if ! command -v hunspell > /dev/null || [ ! -e /usr/share/hunspell/hu_HU.dic ]; then
  echo "spelling: hunspell and hunspell-hu are needed (scripts/setup.sh installs them)" >&2
  exit 1
fi
# hunspell splits words by the locale's letters: the same in every environment.
export LC_ALL=C.UTF-8
known=$(grep -v -e '^#' -e '^$' "$accepted")
failed=0 files=0 words=0
for article in "$articles"/*.txt; do
  files=$((files + 1))
  flagged=$(hunspell -d hu_HU -l -i UTF-8 < "$article" | sort -u)
  [ -n "$flagged" ] || continue
  words=$((words + $(wc -l <<< "$flagged")))
  unknown=$(grep -vxF -f <(printf '%s\n' "$known") <<< "$flagged" || true)
  if [ -n "$unknown" ]; then
    echo "spelling: $(basename "$article"): words neither in the dictionary nor in $(basename "$accepted"):"
    sed 's/^/  /' <<< "$unknown"
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "spelling: $files articles, $words flagged words, all of them in the accepted list"
