#!/bin/bash
# By hand (LibreOffice is not part of CI): converts an RTF file written by the program to ODT
# with LibreOffice and lists what it made of the paragraph borders and pictures, so that they
# can be compared with the program's own pages. Usage: check_frames_libreoffice.sh file.rtf
set -euo pipefail
rtf=$(realpath "$1")
command -v soffice >/dev/null || $(command -v sudo || true) apt-get install -y libreoffice-writer-nogui >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to odt --outdir "$work" "$rtf" >/dev/null 2>&1
(cd "$work" && unzip -o -q ./*.odt content.xml)
python3 - "$work/content.xml" <<'PY'
import re, sys
s = open(sys.argv[1]).read()
for m in re.finditer(r'<style:style style:name="(P\d+)"[^>]*>.*?</style:style>', s, re.S):
    parts = re.findall(r'fo:border[-a-z]*="[^"]*"|fo:padding[-a-z]*="[^"]*"', m.group(0))
    if any('solid' in p or 'double' in p for p in parts):
        print(m.group(1), ' '.join(parts))
print('pictures:', len(re.findall(r'<draw:image', s)))
for a in re.finditer(r'<draw:frame[^>]*>', s):
    f = a.group(0)
    print('picture', ' '.join(re.findall(r'text:anchor-type="[^"]*"|svg:[xy]="[^"]*"|text:anchor-page-number="[^"]*"', f)))
PY
