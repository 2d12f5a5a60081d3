#!/usr/bin/env bash
# Installs the Debian packages Velvaro needs to build, run and test.
# Sourced by scripts/run and scripts/test; installs only what is missing.
set -euo pipefail

VELVARO_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libxml2-dev libuchardet-dev libmaxminddb-dev
  libglib2.0-dev libglib2.0-bin gsettings-desktop-schemas libfontconfig-dev libxcb1-dev
  fonts-noto-cjk fonts-ipafont-gothic
)
# Building the Debian package: dpkg-shlibdeps computes its dependencies.
VELVARO_PACKAGE_PACKAGES=(
  dpkg-dev file
)
VELVARO_TEST_PACKAGES=(
  "${VELVARO_PACKAGE_PACKAGES[@]}"
  xvfb xauth x11-utils xdotool openbox zlib1g-dev
  desktop-file-utils appstream debootstrap
  python3-aiosmtpd python3-bs4 python3-pacparser
  curl openssl
  libmaxmind-db-writer-perl
  libkf5config-bin libproxy-tools libproxy1-plugin-gsettings libproxy1-plugin-kconfig
  g++-mingw-w64-x86-64 wine wine64
  tinyproxy microsocks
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

# Unpacks Debian's tor-geoipdb into the folder $1 without installing it:
# installing it would pull in the tor daemon. The build turns its range files
# (usr/share/tor/geoip, geoip6) into the country table. Fetches again only
# when apt offers another version. Without the package the program simply
# shows no countries, so a failure here warns and goes on.
velvaro_fetch_geoip() {
  local dir=$1
  local want have=""
  want=$(apt-cache policy tor-geoipdb 2>/dev/null | awk '/Candidate:/ { print $2 }')
  [ -f "$dir/VERSION" ] && have=$(cat "$dir/VERSION")
  if [ -n "$have" ] && { [ -z "$want" ] || [ "$want" = "(none)" ] || [ "$want" = "$have" ]; }; then
    return 0
  fi
  local tmp
  tmp=$(mktemp -d)
  chmod 0755 "$tmp"
  # apt-get download drops to the _apt user when it can; let it write here.
  chown _apt "$tmp" 2>/dev/null || true
  if ! (cd "$tmp" && apt-get download -qq tor-geoipdb 2>/dev/null); then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq || true
    if ! (cd "$tmp" && apt-get download -qq tor-geoipdb); then
      echo "Warning: could not fetch tor-geoipdb; Velvaro is built without its country table." >&2
      rm -rf "$tmp"
      return 0
    fi
  fi
  local deb
  deb=$(ls "$tmp"/tor-geoipdb_*.deb)
  rm -rf "$dir"
  mkdir -p "$dir"
  dpkg-deb -x "$deb" "$dir"
  dpkg-deb -f "$deb" Version > "$dir/VERSION"
  rm -rf "$tmp"
}
