#!/usr/bin/env bash
# Our benchmarks and the peers' on the same inputs in one go, each with its ratio:
#   RTF to text                 tessaro-cli doc convert   vs pandoc and LibreOffice
#   recalculation               bench_workbook            vs libixion (same workload, in process)
#   workbook load               tessaro-cli vts get       vs LibreOffice headless and openpyxl
#   table-writer HTML insertion bench_text                vs Qt's own HTML import of the same file
# Installs what it needs itself (Debian packages); CI does not run it.
#   bench/peers.sh              BUILD_DIR=... selects the build (default build-peers/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-peers}"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
need=()
for p in libreoffice-calc libreoffice-writer pandoc libixion-dev libboost-dev python3-openpyxl; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_BENCH=ON >/dev/null
cmake --build "$build" --target tessaro-cli bench_workbook bench_text bench_rtf -j "$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median3() { # median wall time in seconds of three runs of "$@"
  for _ in 1 2 3; do
    local s e
    s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
    awk -v a="$e" -v b="$s" 'BEGIN { printf "%.3f\n", a - b }'
  done | sort -n | sed -n 2p
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0) printf "%.1fx", b / a; else print "-" }'; }
# bench_name -> real time in ms, from a Google Benchmark JSON report
gbench() { python3 -c '
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"].split("/")[0] == sys.argv[2]:
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        print("%.3f" % (b["real_time"] * scale)); break
' "$@"; }

echo "== RTF to text (whole processes)"
BUILD_DIR="$build" bash "$root/bench/rtf/run.sh"

echo
echo "== Recalculation (10 sheets, 5,000 formulas and 5,000 ten-cell SUMs)"
"$build/bench/bench_workbook" --benchmark_filter='FullRecalc|IncrementalRecalc' \
  --benchmark_format=json --benchmark_out="$work/engine.json" >/dev/null 2>&1 || true
ours=$(gbench "$work/engine.json" BM_Tessaro_FullRecalc)
peer=$(gbench "$work/engine.json" BM_Ixion_FullRecalc || true)
if [ -n "${peer:-}" ]; then
  echo "full recalculation: ours ${ours} ms, libixion ${peer} ms, ratio $(ratio "$ours" "$peer")"
  oursi=$(gbench "$work/engine.json" BM_Tessaro_IncrementalRecalc)
  peeri=$(gbench "$work/engine.json" BM_Ixion_IncrementalRecalc)
  echo "one edit:           ours ${oursi} ms, libixion ${peeri} ms, ratio $(ratio "$oursi" "$peeri")"
else
  echo "full recalculation: ours ${ours} ms (libixion not found by the build)"
fi

echo
echo "== Workbook load (whole processes)"
python3 - "$work/big.vts" <<'PY'
# 10 sheets of 1,000 values and 1,000 formulas each, with cached values, as a plain xlsx package.
import sys, zipfile
out = sys.argv[1]
sheets = 10
def sheet_xml(s):
    rows = []
    for r in range(1, 1001):
        v = r * (s + 1)
        f = f"A{r}*2+{s}" if r == 1 else f"B{r-1}+A{r}"
        rows.append(f'<row r="{r}"><c r="A{r}"><v>{v}</v></c><c r="B{r}"><f>{f}</f></c></row>')
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
            + "".join(rows) + '</sheetData></worksheet>')
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
               + "".join(f'<Override PartName="/xl/worksheets/sheet{i}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' for i in range(1, sheets + 1))
               + '</Types>')
    z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    z.writestr("xl/workbook.xml", f'<?xml version="1.0" encoding="UTF-8"?><workbook {ns}><sheets>'
               + "".join(f'<sheet name="S{i}" sheetId="{i}" r:id="rId{i}"/>' for i in range(1, sheets + 1)) + '</sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               + "".join(f'<Relationship Id="rId{i}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet{i}.xml"/>' for i in range(1, sheets + 1))
               + '</Relationships>')
    for i in range(1, sheets + 1):
        z.writestr(f"xl/worksheets/sheet{i}.xml", sheet_xml(i))
PY
cp "$work/big.vts" "$work/big.xlsx"
profile="file://$work/lo-profile"
soffice --headless -env:UserInstallation="$profile" --convert-to csv --outdir "$work/warm" "$work/big.xlsx" >/dev/null 2>&1 || true
ours=$(median3 "$build/bin/tessaro-cli" vts get "$work/big.vts" S10:B1000)
lo=$(median3 soffice --headless -env:UserInstallation="$profile" --convert-to csv --outdir "$work/lo" "$work/big.xlsx")
opx=$(median3 python3 -c 'import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])' "$work/big.xlsx")
echo "10 sheets, 20,000 cells: ours ${ours} s (read and full recalculation), LibreOffice ${lo} s ($(ratio "$ours" "$lo")), openpyxl ${opx} s ($(ratio "$ours" "$opx"))"

echo
echo "== Table-writer HTML insertion (1028-line table, in process)"
"$build/bench/bench_text" --benchmark_filter='InsertTableWriterHtml|QtImportTableWriterHtml' \
  --benchmark_format=json --benchmark_out="$work/text.json" >/dev/null 2>&1 || true
ours=$(gbench "$work/text.json" BM_InsertTableWriterHtml)
qt=$(gbench "$work/text.json" BM_QtImportTableWriterHtml)
echo "ours ${ours} ms (into the text control, with our post-processing), Qt's HTML import ${qt} ms, ratio $(ratio "$ours" "$qt")"
