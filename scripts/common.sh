# Sourced by the scripts and the test scripts: the tree's root, the job count, the package
# installer, the configure and build steps of the presets (CMakePresets.json), and the flags of
# the browsers the tests start. Sourcing it changes nothing; a script cds to "$zv_root" itself.

zv_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zv_jobs=$(nproc 2>/dev/null || echo 2)

# zv_apt_install PACKAGE...: installs with apt-get, through sudo when not root. sudo drops the
# environment, so the non-interactive front end is passed on its command line; without it
# keyboard-configuration stops the install at a prompt.
zv_apt_install() {
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: $*"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

# zv_configure PRESET DIR [CMAKE ARGUMENT...]: configures DIR with a preset of CMakePresets.json,
# its log in DIR/configure.log, shown only when it fails.
zv_configure() {
  local preset=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  cmake --preset "$preset" -B "$dir" "$@" > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
}

# zv_build DIR LOG [TARGET...]: builds DIR quietly into LOG, showing the first errors when it fails.
zv_build() {
  local dir=$1 log=$2
  shift 2
  local targets=()
  if [ $# -gt 0 ]; then targets=(--target "$@"); fi
  cmake --build "$dir" -j "$zv_jobs" "${targets[@]}" > "$log" 2>&1 ||
    { grep -B5 -A20 -m3 -E 'FAILED|error:|\*\*\*' "$log" || tail -30 "$log"; exit 1; }
}

# zv_chromium_sandbox_flags BROWSER WORKDIR: prints --no-sandbox when Chromium cannot sandbox
# itself here: as root, which its sandbox refuses, or where unprivileged user namespaces are not
# allowed and the setuid helper (chromium-sandbox) is missing. Only for the browsers the tests start
# on files built here. tests/web/web_common.py's chromium_sandbox_args() asks the same question.
zv_chromium_sandbox_flags() {
  local browser=$1 work=$2 probe
  if [ "$(id -u)" = 0 ]; then
    echo --no-sandbox
    return
  fi
  probe=$(mktemp -d "$work/chromium-probe-XXXXXX")
  if "$browser" --headless --disable-gpu --no-first-run --disable-background-networking --user-data-dir="$probe" \
    --dump-dom about:blank 2>&1 | grep -q "No usable sandbox"; then
    echo --no-sandbox
  fi
  rm -rf "$probe"
}
