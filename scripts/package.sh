#!/usr/bin/env bash
# Builds the release artifacts into dist/: the Debian package of the Linux
# programs, and the Windows zip where scripts/package-windows.sh is there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
mkdir -p dist

echo "== Debian package"
cmake --preset package >/dev/null
cmake --build --preset package -j"${QUILLORN_JOBS:-$(nproc)}" >/dev/null
if [[ ! -x build-package/bin/quillorn ]]; then
    echo "package.sh: the desktop program was not built (is Qt 6 installed?)" >&2
    exit 1
fi
rm -rf build-package/cpack
(cd build-package && cpack -G DEB -B "$PWD/cpack" >/dev/null)
deb=$(ls build-package/cpack/quillorn_*.deb)
cp "$deb" dist/
deb=dist/$(basename "$deb")
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\):/  \1:/p'
echo "  $deb"
echo "  install it with: sudo apt-get install ./$deb"

if [[ -x scripts/package-windows.sh ]]; then
    echo "== Windows zip"
    scripts/package-windows.sh
fi
echo
echo "In dist/:"
ls -l dist
