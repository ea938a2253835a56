#!/usr/bin/env bash
# Builds the Debian package from the install rules and checks it as Debian would: it holds the
# program, its data, the copyright and the changelog under /usr and names its dependencies; the
# changelog's latest entry is the package's version; the copyright states the licence in LICENSE;
# lintian finds no error and no warning (its info and pedantic notes are printed, not failed on).
# Usage: package_check.sh <build folder> <source root> <lintian>
set -uo pipefail
build="$1"
source_root="$2"
lintian="$3"
# shellcheck source=../support/own_display.sh
. "$source_root/tests/support/own_display.sh"

program_test_begin

cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$(ls "$work"/deb/kreuzvia_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || fail "no kreuzvia_*.deb"

depends="$(dpkg-deb -f "$deb" Depends)"
for package in libsdl2-2.0-0 libepoxy0 libturbojpeg0 libfreetype6 libfontconfig1 libgl1 \
  libgl1-mesa-dri fonts-liberation2; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "the package does not depend on $package"
done
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
for file in ./usr/bin/kreuzvia ./usr/share/kreuzvia/models/street.x \
  ./usr/share/kreuzvia/presets/de-50.toml \
  ./usr/share/applications/kreuzvia.desktop ./usr/share/icons/hicolor/48x48/apps/kreuzvia.png \
  ./usr/share/man/man1/kreuzvia.1.gz ./usr/share/doc/kreuzvia/copyright \
  ./usr/share/doc/kreuzvia/changelog.gz; do
  grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
echo "files and dependencies: passed"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
doc="$work/root/usr/share/doc/kreuzvia"
version="$(dpkg-deb -f "$deb" Version)"
zcat "$doc/changelog.gz" >"$work/changelog" || fail "the changelog is not gzip"
latest="$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)" ||
  fail "the changelog does not parse: $latest"
[ "$latest" = "$version" ] ||
  fail "the changelog's latest entry is $latest, the package is $version: add an entry"
echo "changelog: passed"

# The stand-alone licence paragraph, its text unindented and its empty lines restored.
awk '/^License: / && !/^License: Expat$/ { print "other licence: " $0 }
     /^License: Expat$/ { text = 1; next }
     text && /^ / { print; next }
     { text = 0 }' "$doc/copyright" | sed 's/^ //; s/^\.$//' >"$work/licence"
sed -n '/^Permission is hereby granted/,$p' "$source_root/LICENSE" >"$work/expected"
diff "$work/expected" "$work/licence" >&2 || fail "the copyright's licence text is not LICENSE's"
holder="$(sed -n 's/^Copyright (c) //p' "$source_root/LICENSE")"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$doc/copyright" || fail "the copyright is not in the machine-readable format"
if grep '^Copyright: ' "$doc/copyright" | grep -vqxF "Copyright: $holder"; then
  fail "the copyright names a holder other than LICENSE's ($holder)"
fi
echo "copyright: passed"

# lintian warns when run as root (as in a container); that line is not about the package.
"$lintian" --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian" 2>&1
status=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian"
[ "$status" -eq 0 ] || fail "lintian found errors or warnings (status $status)"
echo "package $(basename "$deb") ($(stat -c %s "$deb") bytes), lintian: passed"
