#!/bin/sh
# Installs a build into a temporary prefix, then checks the install as a user would meet it:
# every file in place, a C program built with pkg-config against the installed library loads and
# plays a module, trmplay and its man page work, and the game's launcher prepares a per-user
# folder from any directory.
# Usage: check_install.sh BUILD_DIR C_COMPILER SOURCE.c [EXTRA_COMPILER_FLAGS...]
set -eu
build=$1 cc=$2 source=$3
shift 3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in lib/libtrmod.a lib/libtrmod.so include/trmod.h include/trmod_backend.h lib/pkgconfig/trmod.pc \
    bin/trmplay share/man/man1/trmplay.1 bin/rockfall libexec/rockfall/rockfall share/rockfall/tarv2.dat \
    share/rockfall/graphics.dat share/rockfall/sounds.dat share/applications/rockfall.desktop \
    share/pixmaps/rockfall.xpm; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done
objdump -p "$prefix/lib/libtrmod.so" | grep -q 'SONAME *libtrmod\.so\.2$' || fail "libtrmod.so lacks its SONAME"
grep -q '^Icon=rockfall$' "$prefix/share/applications/rockfall.desktop" || fail "desktop entry without icon"
head -n1 "$prefix/share/pixmaps/rockfall.xpm" | grep -q XPM || fail "the icon is not an XPM image"
man -l "$prefix/share/man/man1/trmplay.1" 2>/dev/null | grep -q -- '--render OUT.wav' || fail "man page"

# A one-pattern, one-sample, four-channel MOD: C-2 with a square wave on the first row.
python3 - "$tmp/song.mod" <<'PY'
import struct, sys
head = b"install check".ljust(20, b"\0")
sample = b"square".ljust(22, b"\0") + struct.pack(">HBBHH", 16, 0, 64, 0, 16)
empty = b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
orders = bytes([1, 127]) + bytes(128)
row0 = struct.pack(">BBBB", 0x10, 0xD6, 0x00, 0x00) + bytes(12)  # sample 1, period 214
pattern = row0 + bytes(63 * 16)
data = bytes([100] * 16 + [156] * 16)
open(sys.argv[1], "wb").write(head + sample + empty * 30 + orders + b"M.K." + pattern + data)
PY

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046
"$cc" "$@" -o "$tmp/use_trmod" "$source" $(pkg-config --cflags --libs trmod)
out=$(LD_LIBRARY_PATH="$prefix/lib" "$tmp/use_trmod" "$tmp/song.mod")
[ "$out" = "title: install check, order 0, row 16, playing 1" ] || fail "the program said: $out"
LD_LIBRARY_PATH="$prefix/lib" ldd "$tmp/use_trmod" | grep -q "$prefix/lib/libtrmod.so.2" ||
    fail "the program is not linked to the installed shared library"

"$prefix/bin/trmplay" --info "$tmp/song.mod" | grep -q '^title: install check$' || fail "trmplay --info"

# Without a display the game stops with a message; by then the launcher has prepared the folder.
check_user_folder() {
    for dat in tarv2 graphics sounds; do
        [ "$(readlink -f "$1/$dat.dat")" = "$(readlink -f "$prefix/share/rockfall/$dat.dat")" ] ||
            fail "$1/$dat.dat does not reach the installed datafile"
    done
}
mkdir "$tmp/home" "$tmp/elsewhere"
(cd "$tmp/elsewhere" && env -u DISPLAY -u XDG_DATA_HOME HOME="$tmp/home" ASAN_OPTIONS=detect_leaks=0 \
    "$prefix/bin/rockfall" >/dev/null 2>&1) || true
check_user_folder "$tmp/home/.local/share/rockfall"
(cd / && env -u DISPLAY HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg" ASAN_OPTIONS=detect_leaks=0 \
    "$prefix/bin/rockfall" >/dev/null 2>&1) || true
check_user_folder "$tmp/xdg/rockfall"
echo "check_install: all good"
