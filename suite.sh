#!/usr/bin/env bash
# Set-up, build and run for the teaching suite.
#   bash suite.sh run    install what the build needs, build, start the launcher
#   bash suite.sh test   install, build with sanitizers, run every test headless
#   bash suite.sh build  install and build only (build/ and its suite/ folder)
#   bash suite.sh one <program>   build and start one program from the suite folder
#   bash suite.sh windows  build, then cross-build the suite for 32-bit Windows (build-win32/suite)
#   bash suite.sh bench  Release build with the benchmarks (build-bench/): every
#                        program for 10 s headless and on Xvfb, then the GDI and
#                        FFT benchmarks
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation fonts-liberation2
  fonts-crosextra-caladea fontconfig xvfb xauth evilwm libxcb1-dev xchm fp-utils-3.2.2 alsa-utils
  g++-mingw-w64-i686 binutils-mingw-w64-i686 file)
bench_packages=(libfftw3-dev)   # the FFT benchmark compares with FFTW

install_packages() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Run this first, then try again:"
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)

build() {  # build <dir> <extra cmake args...>
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# windows_build <host build>: the same sources for 32-bit Windows into
# build-win32/, taking the pictures, icons and help files from the host build.
windows_build() {
  cmake -S "$top" -B "$top/build-win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    --toolchain "$top/cmake/win32-i686.cmake" -DSUITE_HOST_BUILD="$1" >/dev/null
  cmake --build "$top/build-win32" -j "$jobs"
}

case "${1:-}" in
  run)
    install_packages
    build "$top/build"
    cd "$top/build/suite"
    exec ./Talvaro4_MAIN
    ;;
  test)
    install_packages
    build "$top/build-test" -DSUITE_SANITIZE=ON
    # A program that no longer compiles for Windows fails here.
    if command -v i686-w64-mingw32-g++-posix >/dev/null; then windows_build "$top/build-test"; fi
    export QT_QPA_PLATFORM=offscreen
    cd "$top/build-test"
    ctest --output-on-failure -j "$jobs" --timeout 300
    ;;
  build)
    install_packages
    build "$top/build"
    ;;
  bench)
    install_packages "${bench_packages[@]}"
    # Only what the benchmark runs: the listed programs that exist, the runner
    # and the benchmarks.
    cmake -S "$top" -B "$top/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_BENCH=ON >/dev/null
    known=$(cmake --build "$top/build-bench" --target help | sed -n 's/^\([A-Za-z0-9_]*\): .*/\1/p')
    targets=()
    for t in $(grep -v '^#' "$top/bench/programs.txt" | awk 'NF {print $1}') \
             suite_bench_programs signal_fft_bench $(echo "$known" | grep '^bench_'); do
      grep -qx "$t" <<<"$known" && targets+=("$t")
    done
    cmake --build "$top/build-bench" -j "$jobs" --target "${targets[@]}"
    cd "$top/build-bench"
    echo "== Programs at their fastest speed"
    bench/suite_bench_programs --suite suite --list "$top/bench/programs.txt" --seconds "${BENCH_SECONDS:-10}"
    echo
    echo "== GDI"
    for b in platform/bench_*; do QT_QPA_PLATFORM=offscreen "$b"; done
    echo
    echo "== Signal FFT"
    if [ -x signal/signal_fft_bench ]; then signal/signal_fft_bench; else echo "signal_fft_bench not built (FFTW missing)"; fi
    ;;
  one)
    install_packages
    build "$top/build"
    cd "$top/build/suite"
    exec "./${2:?program name}"
    ;;
  windows)
    install_packages
    build "$top/build"
    windows_build "$top/build"
    ;;
  *)
    sed -n '2,10p' "$0"
    exit 2
    ;;
esac
