#!/bin/sh
# Times `tessaro-cli compile` on a plan whose every answer is about 600 characters.
#   bench/compile/run_cli.sh BUILD_DIR [RUNS]
set -e
build=${1:?usage: run_cli.sh BUILD_DIR [RUNS]}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_compile" --make-plan "$work/plan.pag"
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  QT_QPA_PLATFORM=offscreen "$build/bin/tessaro-cli" compile "$work/plan.pag" "$work/plan.txm" 2>/dev/null
  end=$(date +%s%N)
  echo "process wall time: $(( (end - start) / 1000000 )) ms"
  i=$((i + 1))
done
