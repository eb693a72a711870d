#!/usr/bin/env bash
# Set up a fresh Debian machine and build Halbrent.
#   bash tools/dev.sh play   install, build, generate the sample world and start the game
#   bash tools/dev.sh test   install, build and run every test
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case "$mode" in play|test) ;; *) echo "usage: bash tools/dev.sh play|test" >&2; exit 2 ;; esac

packages=(build-essential cmake ninja-build pkg-config ccache
          libsdl2-dev libsdl2-mixer-dev libbz2-1.0
          libgtest-dev libgmock-dev libbenchmark-dev
          libfreetype-dev fonts-dejavu-core clang xvfb xauth)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

if [ "$mode" = test ]; then
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
  exit $?
fi

# play: in a window where there is a display, otherwise a bounded headless run.
cd "$build/world"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "../Game/Halbrent"
else
  echo "No display: running headless for a bounded number of frames."
  exec "../Game/Halbrent" --headless --frames 600
fi
