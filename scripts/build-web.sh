#!/usr/bin/env bash
# Builds the page: build-web/quillorn.html, one self-contained file (the core
# as WebAssembly, inlined with its style and script) that works opened from
# the disk or from any static web host and sends nothing anywhere.
#   scripts/build-web.sh
# zlib (with minizip) and libdeflate are built from Debian's own source
# packages, fetched with apt-get source through an apt configuration of the
# build folder's own (build-web/apt/): a deb-src entry for each Debian archive
# the machine's apt already uses, its own lists and cache, and apt's usual
# checks against Debian's archive keys.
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

# ---- The libraries' sources -------------------------------------------------

apt_dir=$PWD/$build/apt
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

# The deb-src entries, one for each Debian archive of the machine's own apt
# sources as apt reads them (one-line and deb822 files alike), and their lists.
private_sources() {
    [[ -s $apt_dir/sources.list ]] && return
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir"/{sources.list.d,preferences.d,state/lists/partial,cache/archives/partial}
    local entries
    entries=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Origin: Debian' 'Created-By: Packages' | sort -u)
    if [[ -z $entries ]]; then
        echo "build-web: apt knows no Debian archive (run apt-get update?); the sources come from one" >&2
        exit 1
    fi
    local signed=
    [[ -r $keyring ]] && signed="[signed-by=$keyring] "
    sed "s|^|deb-src $signed|" <<<"$entries" >"$apt_dir/sources.list.new"
    quietly apt_private "$apt_dir/sources.list.new" update
    mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
}

# Fetches Debian's source package $1 into build-web/$1/source, unless a file
# $2 of it is there already. The newest of all the archives; an archive that
# does not give its files (a mirror that lacks one suite's pool) is passed
# over for the next.
fetch_source() {
    local package=$1 check=$2 dir=$PWD/$build/$1
    [[ -f $dir/source/$check ]] && return
    echo "== $package's source (Debian's source package, with apt-get source)"
    private_sources
    local list count
    count=$(wc -l <"$apt_dir/sources.list")
    for list in all $(seq "$count"); do
        rm -rf "$dir"
        mkdir -p "$dir"
        if [[ $list == all ]]; then
            list=$apt_dir/sources.list
        else
            sed -n "${list}p" "$apt_dir/sources.list" >"$apt_dir/one.list"
            list=$apt_dir/one.list
        fi
        echo "\$ apt-get source $package (from $(wc -l <"$list") of the $count entries)" >>"$log"
        (cd "$dir" && apt_private "$list" source "$package") >>"$log" 2>&1 || continue
        local unpacked
        unpacked=$(find "$dir" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
        [[ -n $unpacked && -f $unpacked/$check ]] || continue
        mv "$unpacked" "$dir/source"
        echo "  $package $(sed -n 's/^Version: //p' "$dir"/*.dsc | head -n 1), checked by apt" \
            "against the archive's signed index"
        return
    done
    echo "build-web: apt-get source $package failed from every Debian archive; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
}

fetch_source zlib contrib/minizip/zip.c
fetch_source libdeflate lib/zlib_decompress.c

# ---- The module and the page -------------------------------------------------

echo "== The page (WebAssembly, clang for wasm32-wasi; output in $log)"
quietly cmake --preset web
quietly cmake --build --preset web -j"${QUILLORN_JOBS:-$(nproc)}"
echo "  $build/quillorn.html: $(stat -c %s "$build/quillorn.html") bytes" \
    "(the module: $(stat -c %s "$build/bin/quillorn.wasm") bytes)"
