#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev clang-format-16 git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev libqt6sql6-ibase qt6-qpa-plugins
  qt6-translations-l10n  # Qt's own dialogs and buttons in Portuguese
  libgl-dev libqt6opengl6-dev libxkbcommon-dev libvulkan-dev
  firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libcurl4-openssl-dev libssl-dev openssl ca-certificates
  rapidjson-dev libcpp-httplib-dev libgtest-dev libgmock-dev zlib1g-dev
  python3 python3-xlrd poppler-utils xvfb xauth imagemagick procps xdotool
  file desktop-file-utils systemd shellcheck  # the Debian package: cpack and its checks
  gpg gpg-agent gpgv libxml2-utils util-linux  # its signature, the polkit policy, the service's sandbox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Instalando pacotes: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # The Firebird server package must not start its own instance at install:
  # the tests start and stop the server themselves.
  # Removed on every exit, a failed apt-get included.
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    trap '$SUDO rm -f "$policy"' EXIT
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod +x "$policy"
  fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
