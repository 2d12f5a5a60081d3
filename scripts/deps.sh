#!/usr/bin/env bash
# Installs the Debian packages Velvaro needs to build, run and test.
# Sourced by scripts/run and scripts/test; installs only what is missing.
set -euo pipefail

VELVARO_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libxml2-dev libuchardet-dev
  libglib2.0-dev libglib2.0-bin gsettings-desktop-schemas
  fonts-noto-cjk fonts-ipafont-gothic
)
# Building the Debian package: dpkg-shlibdeps computes its dependencies.
VELVARO_PACKAGE_PACKAGES=(
  dpkg-dev file
)
VELVARO_TEST_PACKAGES=(
  "${VELVARO_PACKAGE_PACKAGES[@]}"
  xvfb xauth x11-utils
  desktop-file-utils appstream debootstrap
  python3-aiosmtpd python3-bs4 python3-pacparser
  curl openssl
)

velvaro_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
}
