#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch root and checks what
# a user installing it gets: the programs, the desktop entry, the icon, the manual page, the
# run-time dependencies, and a first start that keeps the user's files in the XDG data folder.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/reelledger_*.deb 2>/dev/null | head -n1)
[ -f "$deb" ] || fail "no reelledger_*.deb made"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins libqt6svg6 fonts-liberation; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/relldg usr/bin/relldg-db; do [ -x "$root/$f" ] || fail "$f missing"; done
for f in usr/share/applications/reelledger.desktop usr/share/icons/hicolor/scalable/apps/reelledger.svg \
         usr/share/man/man1/relldg-db.1; do
    [ -f "$root/$f" ] || fail "$f missing"
done
[ -d "$root/usr/share/reelledger" ] || fail "usr/share/reelledger missing"
entry=$root/usr/share/applications/reelledger.desktop
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -q '^Exec=relldg %f$' "$entry" || fail "Exec does not take a file"
grep -q '^Categories=.*Office;.*Database;' "$entry" || fail "Categories lack Office and Database"
grep -q '^Icon=reelledger$' "$entry" || fail "Icon is not the installed one"

# A first start of the unpacked program with a fresh HOME and no RELLDG_HOME.
home=$work/home
mkdir -p "$home"
run() { env -u RELLDG_HOME -u RELLDG_WINDIR -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@"; }
data=$home/.local/share/ReelLedger
version=$(run "$root/usr/bin/relldg" --version)
grep -q "^Your files (MASTER.DBF, pick lists, report definitions): $data\$" <<<"$version" ||
    fail "data folder not in --version: $version"
grep -q "^Files the program ships: $root/usr/share/reelledger\$" <<<"$version" ||
    fail "shipped folder not under the prefix: $version"
help=$(sed -n 's/^Help file: //p' <<<"$version")
[ "$help" = "$root/usr/share/reelledger/RELLDG.HLP" ] || fail "help file not the one under the prefix: $help"
[ -f "$help" ] || fail "$help missing"

QT_QPA_PLATFORM=offscreen run "$root/usr/bin/relldg" >"$work/run.log" 2>&1 &
pid=$!
for _ in $(seq 200); do
    [ -f "$data/MASTER.DBF" ] && [ -f "$data/MASTER.MDX" ] && [ -f "$data/RELLDG.URP" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null || { cat "$work/run.log" >&2; fail "the program ended at start-up"; }
for f in MASTER.DBF MASTER.MDX RELLDG.URP; do [ -f "$data/$f" ] || fail "$f not made in $data"; done
[ -z "$(find "$root" -iname 'MASTER.DBF')" ] || fail "a collection was made inside the install prefix"
echo "package $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, checks passed"
