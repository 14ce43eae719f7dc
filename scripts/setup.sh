#!/usr/bin/env bash
# Installs the Debian packages the build, the sample issue and the tests need.
# Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev libimagequant-dev libsamplerate0-dev
  libncurses-dev libchafa-dev libglib2.0-dev
  console-data console-setup-linux console-cyrillic
  xfonts-efont-unicode xfonts-terminus xfonts-base xfonts-biznet-base
  clang libclang-rt-14-dev clang-format clang-tidy
  xvfb xauth xdotool tmux
  # the web host and the browser tests
  emscripten node-acorn brotli chromium chromium-sandbox chromium-driver python3-selenium
  # the page in Firefox (driven over its own Marionette port), a sound server with a null sink
  firefox-esr pulseaudio
  # installing and packaging: man pages, the .deb and its checks
  groff-base man-db dpkg-dev fakeroot lintian desktop-file-utils appstream
  # the issue as a book and a site
  epubcheck tidy
  # the spelling check of the sample issue's articles
  hunspell hunspell-hu
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# sudo drops the environment, so the non-interactive front end is passed on its command line;
# without it keyboard-configuration stops the install at a prompt.
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
