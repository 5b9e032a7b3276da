#!/usr/bin/env bash
# Whole-process conversion of a generated RTF document (default 6 MB) to plain text:
# tessaro-cli doc convert against pandoc -t plain and soffice --headless --convert-to txt.
# Prints each median wall time (3 runs) and ours as a ratio to each peer, then the in-process
# figures of bench_rtf (load, save, tokenizer alone).
#   bench/rtf/run.sh [MEGABYTES]        BUILD_DIR=... selects the build (default build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
mb="${1:-6}"
"$root/tests/fixtures/rtf/install-peers.sh"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target tessaro-cli bench_rtf -j 8 >/dev/null
cli="$build/bin/tessaro-cli"
bench="$build/bench/bench_rtf"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bench" --make "$work/big.rtf" "$mb"
export QT_QPA_PLATFORM=offscreen
profile="file://$work/lo-profile"
# First start of soffice builds its profile; that is not part of a conversion.
printf '{\\rtf1 warm}' > "$work/warm.rtf"
soffice --headless -env:UserInstallation="$profile" --convert-to txt --outdir "$work/lo" "$work/warm.rtf" >/dev/null 2>&1

median() { sort -n | sed -n 2p; }
timeit() { # runs "$@" three times, prints the median wall time in seconds
  for _ in 1 2 3; do
    local s e
    s=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    e=$(date +%s.%N)
    awk -v a="$e" -v b="$s" 'BEGIN { printf "%.3f\n", a - b }'
  done | median
}

ours=$(timeit "$cli" doc convert "$work/big.rtf" "$work/ours.txt")
pand=$(timeit pandoc -f rtf -t plain "$work/big.rtf" -o "$work/pandoc.txt")
lo=$(timeit soffice --headless -env:UserInstallation="$profile" --convert-to "txt:Text (encoded):UTF8" \
       --outdir "$work/lo" "$work/big.rtf")

words() { wc -w < "$1" | tr -d ' '; }
printf 'input: %s bytes\n' "$(stat -c %s "$work/big.rtf")"
printf 'tessaro-cli doc convert  %6.2f s  (%s words)\n' "$ours" "$(words "$work/ours.txt")"
printf 'pandoc -t plain          %6.2f s  (%s words)\n' "$pand" "$(words "$work/pandoc.txt")"
printf 'soffice --convert-to txt %6.2f s  (%s words)\n' "$lo" "$(words "$work/lo/big.txt")"
printf 'ours vs pandoc: %.1fx faster; ours vs soffice: %.1fx faster (goal: 5x each)\n' \
  "$(awk -v a="$pand" -v b="$ours" 'BEGIN { print a / b }')" "$(awk -v a="$lo" -v b="$ours" 'BEGIN { print a / b }')"
"$bench" --benchmark_min_time=1
