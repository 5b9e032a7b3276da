#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (Qt on the offscreen platform), then
# builds everything again with clang's AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole suite there too. TESSARO_SANITIZE=0 skips the second pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSARO_BUILD_DIR:-$root/build}
asan=${TESSARO_ASAN_BUILD_DIR:-$root/build-asan}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@")

if [ "${TESSARO_SANITIZE:-1}" != 0 ]; then
  echo "== sanitizer build (ASan + UBSan, clang 14)"
  CC=clang-14 CXX=clang++-14 TESSARO_BUILD_DIR="$asan" bash "$root/scripts/build.sh" \
    -DTESSARO_SANITIZE=ON -DTESSARO_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
  export LSAN_OPTIONS=suppressions=$root/scripts/sanitizer/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd "$asan" && ctest --output-on-failure -j "$(nproc)" "$@")
fi
