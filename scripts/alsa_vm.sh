#!/bin/bash
# Runs one command against a real Linux kernel's ALSA sequencer and MIDI cards: a
# throw-away QEMU machine boots the Debian kernel installed here (linux-image-amd64),
# loads the sound modules and runs the command as root. The tests of the ALSA back end
# run this way where the machine itself has no sound device.
#
#   scripts/alsa_vm.sh [-w DIR]... [-t SECONDS] [-c CPUS] [-m MB] [-a MODULE[:PARAM]...]... [-u] [-v] [--] CMD [ARG]...
#
# The guest sees this machine's root file system read-only (virtio-9p) under a tmpfs
# overlay: it can write anywhere, and nothing of it reaches this machine but what it
# writes into the directories named with -w (shared read-write at the same path). The
# guest loads snd-seq, snd-seq-dummy (the "Midi Through" client), snd-virmidi (four
# virtual raw MIDI cards) and snd-seq-midi (every card's raw MIDI device as a sequencer
# port), plus any -a MODULE, then runs CMD in the caller's working directory and
# environment (XDG_RUNTIME_DIR=/run/user/0). CMD's stdout and stderr come back on ours,
# and its exit status is ours; 124 when -t SECONDS ran out (default 600).
# -u adds two serial MIDI cards (snd-serial-u16550 on two emulated 16550 UARTs, 0x2f8
# IRQ 3 and 0x3e8 IRQ 7) joined by a cable: what one sends the other receives. Each is a
# card with a raw MIDI device and a hardware-typed sequencer port, as a USB MIDI
# interface is; their sequencer clients are both named "Serial MIDI (UART16550A)", the
# first of the two (the lower client number) on 0x2f8. Each card is a platform device
# (snd_serial_u16550.0 and .1) of the driver snd_serial_u16550: its name written to
# /sys/bus/platform/drivers/snd_serial_u16550/unbind unplugs the card as a USB interface
# is unplugged, written to .../bind plugs it in again under the same card number.
# Exit 125: the machine could not run (no kernel, no QEMU, no busybox), with the reason
# on stderr; the tests take it as skipped.
# Needs qemu-system-x86, linux-image-amd64, busybox-static and cpio (make deps installs
# them). A hardware KVM (kvm_intel, kvm_amd) makes it fast; without one QEMU emulates
# the processor (TCG), which boots in about 6 s. -v copies the guest's console (the
# kernel's messages) to stderr.
set -euo pipefail

die() { echo "alsa_vm: $*" >&2; exit 125; }

SHARES=() EXTRA_MODS=() TIMEOUT=600 CPUS=4 MEM=4096 VERBOSE=0 CABLE=0
while [ $# -gt 0 ]; do
  case "$1" in
    -w) SHARES+=("$(realpath "$2")"); shift 2 ;;
    -t) TIMEOUT=$2; shift 2 ;;
    -c) CPUS=$2; shift 2 ;;
    -m) MEM=$2; shift 2 ;;
    -a) EXTRA_MODS+=("$2"); shift 2 ;;
    -v) VERBOSE=1; shift ;;
    -u) CABLE=1; shift ;;
    --) shift; break ;;
    -*) die "unknown option $1" ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || die "usage: scripts/alsa_vm.sh [-w DIR]... [-t SECONDS] [-c CPUS] [-m MB] [-a MODULE[:PARAM]...]... [-u] [-v] [--] CMD [ARG]..."
[ "$CPUS" -le 4 ] || die "at most 4 vCPUs"
[ "$MEM" -le 4096 ] || die "at most 4096 MB"

QEMU=$(command -v qemu-system-x86_64) || die "no qemu-system-x86_64 (apt-get install qemu-system-x86)"
BUSYBOX=$(command -v busybox) || die "no busybox (apt-get install busybox-static)"
file -L "$BUSYBOX" 2>/dev/null | grep -q 'statically linked' || die "$BUSYBOX is not static (apt-get install busybox-static)"
command -v cpio >/dev/null || die "no cpio"
# The newest kernel that has both an image in /boot and its modules.
KVER=""
for m in $(ls -1 /lib/modules 2>/dev/null | sort -V); do
  [ -r "/boot/vmlinuz-$m" ] && [ -d "/lib/modules/$m/kernel/sound/core/seq" ] && KVER=$m
done
[ -n "$KVER" ] || die "no kernel with sound modules in /boot and /lib/modules (apt-get install linux-image-amd64)"
KERNEL=/boot/vmlinuz-$KVER

WORK=$(mktemp -d -t alsa_vm.XXXXXX)
QPID=""
cleanup() { [ -n "$QPID" ] && kill "$QPID" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
OUT=$WORK/out; mkdir -p "$OUT" "$WORK"/initrd/{bin,mod,proc,sys,dev}

# --- The initramfs: static busybox, the modules for a 9p + overlay root, /init.
cp "$BUSYBOX" "$WORK/initrd/bin/busybox"
: > "$WORK/initrd/mod/order"
for mod in virtio_pci 9pnet_virtio 9p overlay; do
  modprobe -S "$KVER" --show-depends "$mod" | while read -r verb path _; do
    [ "$verb" = insmod ] || continue
    base=$(basename "$path"); base=${base%.xz}; base=${base%.zst}; base=${base%.gz}
    grep -qx "$base" "$WORK/initrd/mod/order" && continue
    case "$path" in
      *.xz) xz -dc "$path" ;; *.zst) zstd -qdc "$path" ;; *.gz) gzip -dc "$path" ;; *) cat "$path" ;;
    esac > "$WORK/initrd/mod/$base"
    echo "$base" >> "$WORK/initrd/mod/order"
  done
done
cat > "$WORK/initrd/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev
for m in $(cat /mod/order); do insmod /mod/$m || echo "alsa_vm: insmod $m failed"; done
mkdir -p /lower /upper /newroot
mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=524288 hostroot /lower
mount -t tmpfs -o mode=755 upper /upper; mkdir -p /upper/u /upper/w
mount -t overlay -o lowerdir=/lower,upperdir=/upper/u,workdir=/upper/w overlay /newroot
for f in $(cat /proc/cmdline); do case $f in alsa_vm.out=*) OUT=${f#alsa_vm.out=} ;; alsa_vm.shares=*) NS=${f#alsa_vm.shares=} ;; esac; done
mkdir -p /newroot$OUT
mount -t 9p -o trans=virtio,version=9p2000.L,cache=mmap,msize=524288 out /newroot$OUT
i=0; while [ $i -lt ${NS:-0} ]; do
  d=$(cat /newroot$OUT/share$i); mkdir -p /newroot$d
  mount -t 9p -o trans=virtio,version=9p2000.L,cache=mmap,msize=524288 share$i /newroot$d
  i=$((i+1))
done
mount -t proc proc /newroot/proc; mount -t sysfs sys /newroot/sys
mount -t devtmpfs dev /newroot/dev
ln -s /proc/self/fd /newroot/dev/fd; for i in 0:stdin 1:stdout 2:stderr; do ln -s /proc/self/fd/${i%:*} /newroot/dev/${i#*:}; done
mkdir -p /newroot/dev/pts /newroot/dev/shm
mount -t devpts -o ptmxmode=666 devpts /newroot/dev/pts; mount -t tmpfs shm /newroot/dev/shm
mount -t tmpfs -o mode=755 run /newroot/run
chroot /newroot /bin/bash "$OUT/stage2"
sync
poweroff -f
EOF
chmod +x "$WORK/initrd/init"
(cd "$WORK/initrd" && find . | cpio -o -H newc --quiet | gzip -1) > "$WORK/initrd.gz"

# --- What the guest runs once its root is up: the sound modules, then CMD.
CABLE_MODULE="snd-serial-u16550 enable=1,1 port=0x2f8,0x3e8 irq=3,7 adaptor=4,4 outs=1,1 ins=1,1"
i=0
for d in ${SHARES[@]+"${SHARES[@]}"}; do echo "$d" > "$OUT/share$i"; i=$((i+1)); done
NSHARES=$i
export -p | grep -v -E '^declare -x (XDG_RUNTIME_DIR|DBUS_SESSION_BUS_ADDRESS|DISPLAY|WAYLAND_DISPLAY|SSH_AUTH_SOCK|TERM|OLDPWD|PWD|SHLVL|_)=' > "$OUT/env" || true
{
  printf 'cd %q\n' "$PWD"
  printf 'exec timeout -k 10 %q' "$TIMEOUT"
  printf ' %q' "$@"
  printf '\n'
} > "$OUT/cmd"
{
  echo 'export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin'
  echo 'for m in snd-seq snd-seq-dummy snd-virmidi snd-seq-midi; do modprobe $m || echo "alsa_vm: modprobe $m failed" >&2; done'
  [ "$CABLE" = 1 ] && echo "modprobe $CABLE_MODULE || echo \"alsa_vm: modprobe snd-serial-u16550 failed\" >&2"
  for a in ${EXTRA_MODS[@]+"${EXTRA_MODS[@]}"}; do printf 'modprobe %s || echo "alsa_vm: modprobe %s failed" >&2\n' "${a//:/ }" "${a%%:*}"; done
  echo '. "$(dirname "$0")/env"'
  echo 'export XDG_RUNTIME_DIR=/run/user/0 TERM=dumb; mkdir -p -m 700 $XDG_RUNTIME_DIR'
  echo 'out=$(dirname "$0")'
  echo 'cat /proc/uptime > "$out/uptime_at_start"; : > "$out/started"'
  echo 'bash "$out/cmd" > "$out/stdout" 2> "$out/stderr" < /dev/null; echo $? > "$out/status"'
} > "$OUT/stage2"

# --- The VM: KVM when /dev/kvm works, else TCG.
run_qemu() {  # $1 = accel, $2 = seconds the guest may take to reach CMD
  local accel=kvm cpu=host; [ "$1" = tcg ] && accel=tcg,thread=multi,tb-size=512 cpu=max
  local args=(-nodefaults -no-user-config -M q35 -accel "$accel" -cpu "$cpu" -smp "$CPUS" -m "$MEM"
    -display none -no-reboot -nic none
    -kernel "$KERNEL" -initrd "$WORK/initrd.gz"
    -append "console=ttyS0 quiet loglevel=3 panic=-1 8250.nr_uarts=1 pnpacpi=off rdinit=/init alsa_vm.out=$OUT alsa_vm.shares=$NSHARES"
    -serial "file:$WORK/console.log"
    -fsdev "local,id=root,path=/,security_model=none,readonly=on,multidevs=remap"
    -device virtio-9p-pci,fsdev=root,mount_tag=hostroot
    -fsdev "local,id=out,path=$OUT,security_model=none"
    -device virtio-9p-pci,fsdev=out,mount_tag=out)
  if [ "$CABLE" = 1 ]; then  # the cable: one UART's chardev listens, the other's dials it
    args+=(-chardev "socket,id=cable0,path=$WORK/cable,server=on,wait=off"
      -device isa-serial,chardev=cable0,iobase=0x2f8,irq=3,index=1
      -chardev "socket,id=cable1,path=$WORK/cable"
      -device isa-serial,chardev=cable1,iobase=0x3e8,irq=7,index=2)
  fi
  local j=0
  for d in ${SHARES[@]+"${SHARES[@]}"}; do
    args+=(-fsdev "local,id=s$j,path=$d,security_model=none" -device "virtio-9p-pci,fsdev=s$j,mount_tag=share$j")
    j=$((j+1))
  done
  "$QEMU" "${args[@]}" 2> "$WORK/qemu.err" &
  QPID=$!
  # A guest that does not reach CMD in time (a KVM that cannot run this kernel hangs
  # in its first instructions), or never powers off, is stopped.
  # The watchdog holds none of our output open (a sleep left behind would keep a caller's
  # pipe open): its message goes to a file, and its long sleep ends with it.
  ( trap 'kill $s 2>/dev/null; exit' TERM
    for _ in $(seq $(($2 * 10))); do [ -e "$OUT/started" ] && break; sleep 0.1; done
    [ -e "$OUT/started" ] || { echo "alsa_vm: $1: the guest did not reach the command in $2 s" > "$WORK/watchdog.msg"; kill "$QPID"; exit; }
    sleep $((TIMEOUT + 60)) & s=$!; wait $s; kill "$QPID" 2>/dev/null ) >/dev/null 2>&1 </dev/null & local watchdog=$!
  local rc=0; wait "$QPID" || rc=$?
  kill "$watchdog" 2>/dev/null; wait "$watchdog" 2>/dev/null || true
  [ -f "$WORK/watchdog.msg" ] && cat "$WORK/watchdog.msg" >&2
  QPID=""
  return $rc
}

# ALSA_VM_ACCEL=kvm|tcg forces one. KVM needs a hardware KVM (kvm_intel, kvm_amd): a
# paravirtual one such as kvm_pvm runs only kernels built for it, not this one.
ACCEL=${ALSA_VM_ACCEL:-}
if [ -z "$ACCEL" ]; then
  ACCEL=tcg
  if [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
    if [ -d /sys/module/kvm_intel ] || [ -d /sys/module/kvm_amd ]; then ACCEL=kvm
    else echo "alsa_vm: /dev/kvm is $(ls /sys/module | grep -m1 '^kvm_' || echo 'an unknown KVM'), which cannot boot this kernel: TCG" >&2; fi
  fi
fi
T0=$(date +%s.%N)
if ! run_qemu "$ACCEL" "${ALSA_VM_BOOT_SECONDS:-$([ "$ACCEL" = kvm ] && echo 30 || echo 180)}"; then
  if [ "$ACCEL" = kvm ] && [ ! -e "$OUT/started" ]; then
    echo "alsa_vm: KVM failed ($(head -c 300 "$WORK/qemu.err")); trying TCG" >&2
    ACCEL=tcg; T0=$(date +%s.%N); run_qemu tcg "${ALSA_VM_BOOT_SECONDS:-180}" || true
  fi
fi
T1=$(date +%s.%N)

[ "$VERBOSE" = 1 ] && sed 's/\r$//' "$WORK/console.log" >&2
[ -f "$OUT/stdout" ] && cat "$OUT/stdout"
[ -f "$OUT/stderr" ] && cat "$OUT/stderr" >&2
if [ ! -f "$OUT/status" ]; then
  echo "alsa_vm: the command did not finish in the VM; console:" >&2
  tail -n 30 "$WORK/console.log" >&2; cat "$WORK/qemu.err" >&2
  exit 125
fi
STATUS=$(cat "$OUT/status")
TS=$(stat -c %.9Y "$OUT/started")
awk -v a="$ACCEL" -v k="$KVER" -v t0="$T0" -v ts="$TS" -v t1="$T1" -v up="$(cut -d' ' -f1 "$OUT/uptime_at_start")" \
  'BEGIN { printf "alsa_vm: %s, kernel %s: command started %.2f s after QEMU did (guest uptime %.2f s), VM ran %.2f s in all\n", a, k, ts - t0, up, t1 - t0 }' >&2
exit "$STATUS"
