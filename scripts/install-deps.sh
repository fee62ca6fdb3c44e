#!/usr/bin/env bash
# Installs every system package and npm package the project needs. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git ca-certificates
  libwebkit2gtk-4.1-dev libgtk-3-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev
  libbrotli-dev libasio-dev libgtest-dev googletest libx11-dev libicu-dev
  webkit2gtk-driver xvfb xauth xdotool chromium
  gstreamer1.0-libav gstreamer1.0-plugins-good
  fonts-noto-cjk fonts-noto-color-emoji
)
# Node.js 20.19 or newer is expected on the machine; Debian's own is only added where none is installed.
command -v node > /dev/null || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The interface's packages, exactly as the lock file pins them.
if [[ ! -d ui/node_modules ]] || [[ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]]; then
  (cd ui && npm ci --no-audit --no-fund --loglevel=error)
fi
