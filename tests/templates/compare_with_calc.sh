#!/usr/bin/env bash
# By hand, not in CI: the worked scenario of the financial template, recalculated by LibreOffice
# Calc, compared cell by cell on every sheet with the values this program's engine computed.
#   bash tests/templates/compare_with_calc.sh [BUILD_DIR]
# Installs LibreOffice Calc and its Python bridge when they are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"

need=()
for p in libreoffice-calc-nogui python3-uno; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target templates_test >/dev/null
# The scenario test writes the workbook it built, this engine's results as the cached values.
QT_QPA_PLATFORM=offscreen TESSARO_SHIPPED_DIR="$build/bin" TESSARO_SCENARIO_OUT="$work/scenario.vts" \
  "$build/tests/templates_test" --gtest_filter='FinanceScenario.*' >/dev/null
cp "$work/scenario.vts" "$work/scenario.xlsx"
cp "$build/bin/finance.vts" "$work/template.xlsx"
# Debian's bridge is built for the system Python.
status=0
for f in template scenario; do
  echo "$f:"
  /usr/bin/python3 "$here/compare_with_calc.py" "$work/$f.xlsx" || status=1
done
exit $status
