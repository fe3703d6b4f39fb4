#!/usr/bin/env bash
# Builds the Debian package from build/ and checks it: its contents and
# dependencies always; then, as root on a machine where the package is not
# installed yet, that `apt-get install ./FILE.deb` installs it where hosts find
# the plug-ins and `apt-get remove` takes every file away again.
# usage: scripts/package-check.sh [BUILD_DIR]   (after scripts/build.sh)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
source "$repo/tests/e2e/installed_layout.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/argent-channel_*.deb)
echo "built $(basename "$deb") ($(du -h "$deb" | cut -f1))"

dpkg-deb --field "$deb" Package Version Architecture Depends
dpkg-deb --field "$deb" Depends | grep -q libc6 || fail "the package names no library dependencies"
dpkg-deb --extract "$deb" "$work/root"
check_layout "$work/root/usr"

if [[ $(id -u) -ne 0 ]]; then
    echo "not root: the package was checked but not installed"
    echo PASS
    exit 0
fi
if dpkg-query -W -f='${Status}' argent-channel 2>/dev/null | grep -q "install ok installed"; then
    echo "argent-channel is installed on this machine already: not installed and removed again"
    echo PASS
    exit 0
fi
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install failed"; }
check_layout /usr
argent-render --version
lv2ls | grep -q -x "https://kivaudio.example/plugins/argent-channel" || fail "lv2ls does not list the installed plug-in"
apt-get remove -y -qq argent-channel >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove failed"; }
for file in "${installed_files[@]}"; do
    [[ ! -e /usr/$file ]] || fail "/usr/$file is left after apt-get remove"
done
for folder in /usr/lib/vst3/KIVAudioArgentChannel.vst3 /usr/lib/lv2/KIVAudioArgentChannel.lv2 /usr/share/doc/argent-channel; do
    [[ ! -e $folder ]] || fail "$folder is left after apt-get remove"
done
echo "installed with apt-get and removed cleanly"
echo PASS
