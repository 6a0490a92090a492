#!/usr/bin/env bash
# Builds the page: build-web/quillorn.html, one self-contained file (the core
# as WebAssembly, inlined with its style and script) that works opened from
# the disk or from any static web host and sends nothing anywhere.
#   scripts/build-web.sh
# zlib is built from Debian's own source package, fetched with apt-get source
# through an apt configuration of the build folder's own (build-web/apt/): a
# deb-src entry for each Debian archive the machine's apt already uses, its
# own lists and cache, and apt's usual checks against Debian's archive keys.
# The machine's apt sources are never changed. What apt, cmake and the
# compiler say goes to build-logs/build-web.log (QUILLORN_LOG_DIR moves the
# folder); its end is shown when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
log_dir=${QUILLORN_LOG_DIR:-build-logs}
export QUILLORN_LOG_DIR=$log_dir
scripts/install-deps.sh web
build=build-web
mkdir -p "$build" "$log_dir"
log=$log_dir/build-web.log
: >"$log"
. scripts/quietly.sh

# ---- zlib's source -----------------------------------------------------------

apt_dir=$PWD/$build/apt
zlib_dir=$PWD/$build/zlib
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# The private configuration: its own sources list (given as $1), parts,
# preferences, lists and cache; the machine's keys and dpkg status.
apt_private() {
    local list=$1
    shift
    apt-get -q -o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts="$apt_dir/sources.list.d" \
        -o Dir::Etc::preferencesparts="$apt_dir/preferences.d" -o Dir::Etc::preferences="$apt_dir/preferences" \
        -o Dir::State="$apt_dir/state" -o Dir::Cache="$apt_dir/cache" \
        -o Acquire::Languages=none "$@"
}

fetch_zlib() {
    rm -rf "$apt_dir" "$zlib_dir"
    mkdir -p "$apt_dir"/{sources.list.d,preferences.d,state/lists/partial,cache/archives/partial} "$zlib_dir"
    # The Debian archives of the machine's own apt sources, as apt reads them
    # (one-line and deb822 files alike).
    local entries
    entries=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Origin: Debian' 'Created-By: Packages' | sort -u)
    if [[ -z $entries ]]; then
        echo "build-web: apt knows no Debian archive (run apt-get update?); zlib's source comes from one" >&2
        exit 1
    fi
    local signed=
    [[ -r $keyring ]] && signed="[signed-by=$keyring] "
    sed "s|^|deb-src $signed|" <<<"$entries" >"$apt_dir/sources.list"
    echo "== zlib's source (Debian's source package, with apt-get source)"
    quietly apt_private "$apt_dir/sources.list" update
    # The newest zlib of them all; an archive that does not give its files (a
    # mirror that lacks one suite's pool) is passed over for the next.
    local list n=0
    for list in all $(seq "$(wc -l <<<"$entries")"); do
        if [[ $list != all ]]; then
            sed -n "${list}p" "$apt_dir/sources.list" >"$apt_dir/one.list"
            list=$apt_dir/one.list
        else
            list=$apt_dir/sources.list
        fi
        n=$((n + 1))
        echo "\$ apt-get source zlib (from $(wc -l <"$list") of the entries)" >>"$log"
        if (cd "$zlib_dir" && apt_private "$list" source zlib) >>"$log" 2>&1; then
            local unpacked
            unpacked=$(find "$zlib_dir" -mindepth 1 -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
            if [[ -n $unpacked && -f $unpacked/zlib.h ]]; then
                mv "$unpacked" "$zlib_dir/source"
                sed -n 's/^Version: //p' "$zlib_dir"/zlib_*.dsc | head -n 1 >"$zlib_dir/version"
                echo "  zlib $(cat "$zlib_dir/version"), checked by apt against the archive's signed index"
                return 0
            fi
        fi
        rm -rf "${zlib_dir:?}"/*
    done
    echo "build-web: apt-get source zlib failed from every Debian archive; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
}

[[ -f $zlib_dir/source/zlib.h && -f $zlib_dir/source/contrib/minizip/zip.c ]] || fetch_zlib

# ---- The module and the page -------------------------------------------------

echo "== The page (WebAssembly, clang for wasm32-wasi; output in $log)"
quietly cmake --preset web
quietly cmake --build --preset web -j"${QUILLORN_JOBS:-$(nproc)}"
echo "  $build/quillorn.html: $(stat -c %s "$build/quillorn.html") bytes" \
    "(the module: $(stat -c %s "$build/bin/quillorn.wasm") bytes)"
