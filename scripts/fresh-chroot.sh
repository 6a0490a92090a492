#!/bin/sh
# Runs a script of a fresh clone of REPO in a fresh copy of a pristine Debian
# 12 chroot, as a check that the scripts need nothing but Debian itself.
#   scripts/fresh-chroot.sh BASE_TAR COPY_DIR REPO SCRIPT
# e.g. scripts/fresh-chroot.sh BASE_TAR COPY_DIR . scripts/demo.sh
# BASE_TAR is a minbase bookworm made with
#   debootstrap --variant=minbase bookworm DIR MIRROR
#   tar -C DIR --numeric-owner -cpf BASE_TAR .
# where MIRROR is the URL of a Debian mirror.
# COPY_DIR is emptied first. Runs as root: it mounts /proc in the copy (and
# unmounts it at the end) and chroots into it. QUILLORN_JOBS (default 5) is
# handed on.
set -eu
[ $# -eq 4 ] || { echo "usage: $0 BASE_TAR COPY_DIR REPO SCRIPT" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
    echo "$0: mounting /proc and chroot take root; run it as root: su -c '$0 $*'" >&2
    exit 1
fi
base=$1 root=$2 repo=$3 script=$4
rm -rf "$root"
mkdir -p "$root"
chmod 755 "$root"
tar -C "$root" -xpf "$base"
git clone -q "$repo" "$root/root/quillorn"
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true  # the host's name servers
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
status=0
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 QUILLORN_JOBS="${QUILLORN_JOBS:-5}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/quillorn && $script" || status=$?
echo "$script in $root: status $status"
exit $status
