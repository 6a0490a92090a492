#!/usr/bin/env bash
# Builds the Windows download: dist/quillorn-VERSION-win32.zip with a stripped,
# statically linked quillorn.exe, the page quillorn.html (the season book in
# the browser; scripts/build-web.sh), README.txt and LICENSE.txt in one folder.
#   scripts/package-windows.sh
# The release build lies in build-win32-release/.
set -euo pipefail
cd "$(dirname "$0")/.."

# The zip must carry the program's license; none is made up here.
license=
for name in LICENSE LICENSE.txt LICENSE.md COPYING; do
    if [ -f "$name" ]; then license=$name; break; fi
done
if [ -z "$license" ]; then
    echo "package-windows: no license file (LICENSE) at the top of the source tree;" >&2
    echo "package-windows: the Windows zip must carry one, so none is built" >&2
    exit 1
fi

scripts/install-deps.sh windows
scripts/build-web.sh

version=$(sed -n 's/^project(Quillorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package-windows: no version in CMakeLists.txt" >&2; exit 1; }
build=build-win32-release
name=quillorn-$version-win32
max_bytes=$((3 * 1024 * 1024))

# The same sources give the same zip, from a clone or from a source export:
# the program's link time, the files' times and the zip's entries all take the
# date of the newest release in CHANGELOG.md.
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH

log_dir=${QUILLORN_LOG_DIR:-build-logs}
mkdir -p "$log_dir"
log=$log_dir/package-windows.log
: >"$log"
. scripts/quietly.sh

echo "== Windows program $version (Release, i686, static; cmake's output in $log)"
quietly cmake -S . -B "$build" --toolchain cmake/mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=Release -DQUILLORN_TESTS=OFF
rm -f "$build/bin/quillorn.exe"  # linked again, with this link time
quietly cmake --build "$build" --target quillorn -j"${QUILLORN_JOBS:-$(nproc)}"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
i686-w64-mingw32-strip --strip-all -o "$stage/$name/quillorn.exe" "$build/bin/quillorn.exe"

# Self-contained: only DLLs that every Windows has.
imports=$(i686-w64-mingw32-objdump -p "$stage/$name/quillorn.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
for dll in $imports; do
    case $dll in
    kernel32.dll | user32.dll | comdlg32.dll | msvcrt.dll) ;;
    *) echo "package-windows: quillorn.exe needs $dll, which Windows does not bring" >&2; exit 1 ;;
    esac
done
bytes=$(stat -c %s "$stage/$name/quillorn.exe")
if [ "$bytes" -ge "$max_bytes" ]; then
    echo "package-windows: quillorn.exe is $bytes bytes, more than $max_bytes" >&2
    exit 1
fi

cp build-web/quillorn.html "$stage/$name/quillorn.html"

# Texts with CR LF, as Notepad on every Windows shows them.
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' resources/windows/README.txt >"$stage/$name/README.txt"
sed -e 's/\r$//' -e 's/$/\r/' "$license" >"$stage/$name/LICENSE.txt"

find "$stage/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p dist
zip_path=$PWD/dist/$name.zip
rm -f "$zip_path"
(cd "$stage" && TZ=UTC zip -q -X -r "$zip_path" "$name/quillorn.exe" "$name/quillorn.html" "$name/README.txt" \
    "$name/LICENSE.txt")
echo "dist/$name.zip: quillorn.exe $bytes bytes, imports $(echo $imports | tr ' ' ',')"
