#!/usr/bin/env bash
# Installs every Debian package needed to build Sorvel, run its tests and start the program.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    clang libclang-rt-dev llvm
    qt6-base-dev qt6-base-dev-tools libqt6svg6-dev qt6-wayland
    libgl-dev libxkbcommon-dev
    libx11-dev libxi-dev libxtst-dev libxrandr-dev libxext-dev libxfixes-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb openbox xdotool x11-utils x11-xserver-utils xauth
    desktop-file-utils xdg-utils dbus-x11
    fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
