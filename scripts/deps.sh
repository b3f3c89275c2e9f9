#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the fuzzers need.
# This is the project's one list of dependencies. Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang-14 libclang-rt-14-dev lld-14 python3
  clang-format
  # Qt 6: Core, Gui, Widgets, PrintSupport, Network, Test, SerialPort
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6 qt6-qpa-plugins
  # libraries
  libsqlite3-dev sqlite3 libpcre2-dev libmodbus-dev libqcustomplot-dev
  libhunspell-dev hunspell-en-us libxlsxwriter-dev libgif-dev zlib1g-dev libjpeg-dev
  libssl-dev
  # the update's transfers (bounded headers and bodies, proxies with CONNECT)
  libcurl4-openssl-dev
  # report images: TIFF is a plugin; the mail hand-over goes through the desktop's handler
  qt6-image-formats-plugins xdg-utils
  # the program under a virtual X server (smoke test, screenshots; xdotool types into its windows)
  xvfb xauth x11-utils xdotool
  # tests and benchmarks; the report tests read every export back with an independent reader
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xlsx2csv python3-pil
  # the update tests start a TLS server with a certificate no authority signed
  openssl
  # independent RTF readers that check what the RTF writer produces
  unrtf pandoc
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
