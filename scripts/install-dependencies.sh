#!/usr/bin/env bash
# Installs every Debian package needed to build Sorvel, run its tests and start the program.
# Safe to run again: it only calls apt-get when something is missing. Every name below must be a real package, not
# a virtual one that another package provides: dpkg never reports a virtual package as installed, so naming one
# would send every start through apt-get.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git ccache mold
    clang libclang-rt-dev llvm
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-wayland
    libgl-dev libxkbcommon-dev
    libx11-dev libxi-dev libxtst-dev libxrandr-dev libxext-dev libxfixes-dev libxdamage-dev libfontconfig-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb openbox i3-wm xfwm4 fluxbox mutter trayer xdotool x11-utils x11-xserver-utils xauth
    desktop-file-utils xdg-utils dbus-x11 dbus-daemon
    fonts-dejavu-core
)

# One dpkg query for all of them: starting the program should cost no more than the program's own start.
declare -A installed=()
while read -r name status; do
    [[ $status == "install ok installed" ]] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
    [[ -n ${installed[$package]:-} ]] || missing+=("$package")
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
