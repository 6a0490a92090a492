#!/usr/bin/env bash
# Installs the Debian packages that a build needs; does nothing when they are there.
#   scripts/install-deps.sh core|package|windows|web|web-test|all
# What apt says goes to build-logs/install-deps.log (QUILLORN_LOG_DIR moves
# the folder); its last lines are shown when the installation fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# core: quillorn-cli and its tests (zlib for the save-state formats it reads;
# toml++, header-only, for the league file;
# libdeflate, optional, inflates compressed save states faster; setfacl,
# setfattr and a FUSE mount with bindfs for the tests of what a replaced file
# keeps and of file systems that refuse unnamed files).
core=(cmake g++ make libcli11-dev zlib1g-dev libdeflate-dev libtomlplusplus-dev googletest
      libgtest-dev libgmock-dev acl attr bindfs libkainjow-mustache-dev)
# package: both Linux programs and their Debian package (dpkg-shlibdeps, file)
# and its check (lintian).
package=("${core[@]}" qt6-base-dev libgl-dev dpkg-dev file lintian)
# windows: the Windows program's download (scripts/package-windows.sh).
windows=(cmake make g++-mingw-w64-i686 libz-mingw-w64-dev libtomlplusplus-dev libkainjow-mustache-dev zip)
# web: the page (scripts/build-web.sh): clang for wasm32-wasi with its C and
# C++ libraries, and dpkg-dev for apt-get source of zlib.
web=(cmake make clang lld llvm wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32
     libclang-rt-14-dev-wasm32 libtomlplusplus-dev libkainjow-mustache-dev dpkg-dev debian-archive-keyring)
# web-test: the page driven in Debian's headless Chromium, beside quillorn-cli.
web_test=("${core[@]}" "${web[@]}" chromium chromium-driver python3-selenium)
all=("${package[@]}"
     libbenchmark-dev            # micro-benchmarks
     strace                      # the system calls a batch makes (bench/syscalls.sh)
     xvfb xauth xdotool          # a virtual display and its keyboard for the GUI tests
     g++-mingw-w64-i686 libz-mingw-w64-dev wine wine32:i386  # the Windows program, run under Wine
     zip                         # the Windows program's download
     clang libclang-rt-14-dev    # fuzzers and sanitizers
     python3                     # the icon generator's check and the test summary
     chromium chromium-driver python3-selenium  # pages rendered and measured in a headless browser
     "${web[@]}"                 # the page (scripts/build-web.sh)
     openbox imagemagick x11-utils  # the dialog's screenshot (docs/images/make-dialog-screenshot.sh)
     )

case "${1:-all}" in
    core) wanted=("${core[@]}") ;;
    package) wanted=("${package[@]}") ;;
    windows) wanted=("${windows[@]}") ;;
    web) wanted=("${web[@]}") ;;
    web-test) wanted=("${web_test[@]}") ;;
    all) wanted=("${all[@]}") ;;
    *) echo "usage: $0 core|package|windows|web|web-test|all" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Installing takes root: as root apt-get runs as it is, otherwise through
# sudo; without sudo, say how instead of failing on "sudo: command not found".
sudo=
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "install-deps: ${#missing[@]} Debian packages are missing: ${missing[*]}" >&2
        echo "Installing them takes root, and sudo is not installed. Either run this as root:" >&2
        echo "  su -c '$0 $*'" >&2
        echo "or install sudo once (su -c 'apt-get install sudo', then add yourself to the" >&2
        echo "group sudo: su -c 'adduser $(id -un) sudo', and log in again), and run it again." >&2
        exit 1
    fi
    sudo=sudo
fi
log_dir=${QUILLORN_LOG_DIR:-build-logs}
mkdir -p "$log_dir"
log=$log_dir/install-deps.log
echo "Installing ${#missing[@]} Debian packages (apt's output in $log): ${missing[*]}"
{
    echo "== $(date -u '+%F %T') apt-get install ${missing[*]}"
    { ! printf '%s\n' "${missing[@]}" | grep -q ':i386$' ||
        dpkg --print-foreign-architectures | grep -qx i386 ||
        $sudo dpkg --add-architecture i386; } &&
        $sudo apt-get -o DPkg::Lock::Timeout=900 update -q &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q \
            --no-install-recommends "${missing[@]}"
} >>"$log" 2>&1 || {
    status=$?
    echo "install-deps: apt-get failed (status $status); the end of $log:" >&2
    tail -n 25 "$log" >&2
    exit "$status"
}
