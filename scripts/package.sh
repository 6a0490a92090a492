#!/usr/bin/env bash
# Builds the release artifacts into dist/: the page (quillorn-VERSION.html),
# the Debian package of the Linux programs (with the page), checked with
# lintian, and the Windows zip where scripts/package-windows.sh is there.
# cmake's, cpack's and lintian's output goes to build-logs/package.log
# (QUILLORN_LOG_DIR moves the folder); its end is shown when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
log_dir=${QUILLORN_LOG_DIR:-build-logs}
export QUILLORN_LOG_DIR=$log_dir
scripts/install-deps.sh package
mkdir -p dist "$log_dir"
log=$log_dir/package.log
: >"$log"

. scripts/quietly.sh

# The same sources give the same package, from a clone or from a source
# export: the files' times come from CHANGELOG.md's newest release.
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH

# The page, which the package and the Windows zip carry too.
scripts/build-web.sh
version=$(sed -n 's/^project(Quillorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cp build-web/quillorn.html "dist/quillorn-$version.html"
touch -d "@$SOURCE_DATE_EPOCH" "dist/quillorn-$version.html"
echo "  dist/quillorn-$version.html"

echo "== Debian package (output in $log)"
quietly cmake --preset package -DQUILLORN_WEB_PAGE="$PWD/build-web/quillorn.html"
quietly cmake --build --preset package -j"${QUILLORN_JOBS:-$(nproc)}"
if [[ ! -x build-package/bin/quillorn ]]; then
    echo "package.sh: the desktop program was not built (is Qt 6 installed?)" >&2
    exit 1
fi
rm -rf build-package/cpack
quietly cpack --config build-package/CPackConfig.cmake -G DEB -B "$PWD/build-package/cpack"
deb=$(ls build-package/cpack/quillorn_*.deb)
cp "$deb" dist/
deb=dist/$(basename "$deb")
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\):/  \1:/p'
echo "  $deb"

# Debian's checks: an error fails the package, a warning is only shown.
echo "\$ lintian $deb" >>"$log"
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1) || true
echo "$lintian_out" >>"$log"
if grep -q '^E: ' <<<"$lintian_out"; then
    echo "package: lintian finds errors in $deb:" >&2
    grep '^E: ' <<<"$lintian_out" >&2
    exit 1
fi
warnings=$(grep -c '^W: ' <<<"$lintian_out" || true)
echo "  lintian: no errors, $warnings warnings (in $log)"
echo "  install it with: sudo apt-get install ./$deb"

if [[ -x scripts/package-windows.sh ]]; then
    scripts/package-windows.sh
fi
echo
echo "In dist/:"
ls -l dist
