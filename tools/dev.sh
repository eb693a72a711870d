#!/usr/bin/env bash
# Set up a fresh Debian machine and build Halbrent.
#   bash tools/dev.sh play   install, build, generate the sample world and start the game
#   bash tools/dev.sh test   install, build with the sanitizers and run every test
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case "$mode" in play|test) ;; *) echo "usage: bash tools/dev.sh play|test" >&2; exit 2 ;; esac

packages=(build-essential cmake ninja-build pkg-config ccache
          libsdl2-dev libsdl2-mixer-dev libbz2-1.0
          libgtest-dev libgmock-dev libbenchmark-dev
          libfreetype-dev fonts-dejavu-core clang libclang-rt-dev xvfb xauth)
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

# No folder of Game/ includes one on a higher floor (see tools/check_floors.sh).
if [ "$mode" = test ]; then
  bash tools/check_floors.sh
fi

jobs=${HALBRENT_JOBS:-$(nproc)}
# The tests run in a build of their own with AddressSanitizer, LeakSanitizer
# and UndefinedBehaviorSanitizer; the game that play starts (and the
# benchmarks) use the plain build.
if [ "$mode" = test ]; then
  build=build-asan
  sanitize=ON
else
  build=build
  sanitize=OFF
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALBRENT_SANITIZE=$sanitize >/dev/null
cmake --build "$build" -j "$jobs"

if [ "$mode" = test ]; then
  ctest_log="$build/ctest-summary.log"
  # A sanitizer's report ends the test that made it, with the stack.
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 | tee "$ctest_log"

  # Every fuzz target (fuzz/<name>.cpp) runs briefly on its seed corpus
  # (fuzz/corpus/<name>/) in a clang build of its own. New inputs the fuzzer
  # finds go to build-fuzz/corpus/<name>, never into the source tree.
  fuzz_seconds=${HALBRENT_FUZZ_SECONDS:-20}
  fuzz_targets=()
  for src in fuzz/*.cpp; do
    [ -e "$src" ] && fuzz_targets+=("$(basename "$src" .cpp)")
  done
  if ((${#fuzz_targets[@]})); then
    fuzz_build=build-fuzz
    CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DHALBRENT_FUZZ=ON -DHALBRENT_TESTS=OFF >/dev/null
    cmake --build "$fuzz_build" -j "$jobs" --target fuzz_all
    mkdir -p "$fuzz_build/artifacts"
    for name in "${fuzz_targets[@]}"; do
      work="$fuzz_build/corpus/$name"
      mkdir -p "$work"
      dirs=("$work")
      [ -d "fuzz/corpus/$name" ] && dirs+=("fuzz/corpus/$name")
      rm -f "$fuzz_build/artifacts/$name-"*
      echo "Fuzzing $name for ${fuzz_seconds} s"
      # stderr of the code under test is closed (its error boxes would flood
      # the log); a failing input is run again below with its full report.
      if ! "$fuzz_build/fuzz/$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -close_fd_mask=2 -artifact_prefix="$fuzz_build/artifacts/$name-" "${dirs[@]}" \
        >"$fuzz_build/$name.log" 2>&1; then
        tail -n 30 "$fuzz_build/$name.log"
        for input in "$fuzz_build/artifacts/$name-"*; do
          [ -e "$input" ] || continue
          echo "Failing input: $input"
          "$fuzz_build/fuzz/$name" "$input" || true
        done
        exit 1
      fi
    done
  fi
  # The tests' tally once more as the last line, after the fuzz output.
  total=$(sed -n 's/.*tests failed out of \([0-9][0-9]*\).*/\1/p' "$ctest_log" | tail -n 1)
  failed=$(sed -n 's/.*tests passed, \([0-9][0-9]*\) tests failed out of.*/\1/p' "$ctest_log" | tail -n 1)
  if [ -n "$total" ] && [ -n "$failed" ]; then
    echo "ctest: $((total - failed)) passed, $failed failed"
  fi
  exit 0
fi

# play: in a window where there is a display, otherwise a bounded headless run.
cd "$build/world"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "../Game/Halbrent"
else
  echo "No display: running headless for a bounded number of frames."
  exec "../Game/Halbrent" --headless --frames 600
fi
