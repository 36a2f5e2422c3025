# Sourced by the scripts that work in a Debian root of their own (the Debian 13
# build root, the install tests' roots); they run in a mount namespace of their
# own, so what is mounted here goes with their last process.

# A /dev of the root's own: a tmpfs with the host's harmless nodes bound in, a
# pty instance and shared memory of its own. The host's other devices (its
# /dev/uinput among them) stay out of the root.
mount_root_dev() { # root
  local root=$1 node
  mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
  for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
  done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  ln -s pts/ptmx "$root/dev/ptmx"
  ln -s /proc/self/fd "$root/dev/fd"
}

# Takes down every mount below the folder, deepest first; lazily where a
# process still holds one.
unmount_below() { # folder
  local target
  awk -v r="$1/" 'index($2, r) == 1 { print $2 }' /proc/self/mounts | sort -r |
    while read -r target; do
      umount "$target" 2>/dev/null || umount -l "$target"
    done
}
