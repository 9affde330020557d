#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as `cmake --install build --prefix PREFIX` does, and
# checks that the program, its menu entry and its icon are where a desktop looks for them.
# Usage: check_install.sh BUILD_FOLDER
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for prefix in /usr/local "$HOME/.local"; do
  dest=$root/dest
  rm -rf "$dest"
  DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$root/install.log" || fail "cmake --install: $(cat "$root/install.log")"
  base=$dest$prefix

  [ -x "$base/bin/quizmere" ] || fail "$prefix: no program in bin"
  entry=$base/share/applications/quizmere.desktop
  [ -f "$entry" ] || fail "$prefix: no desktop entry"
  desktop-file-validate "$entry" || fail "$prefix: the desktop entry is not valid"
  grep -qx "Exec=$prefix/bin/quizmere" "$entry" || fail "$prefix: the entry starts $(grep '^Exec=' "$entry")"
  grep -qx "Icon=quizmere" "$entry" || fail "$prefix: the entry's icon is $(grep '^Icon=' "$entry")"
  grep -qx "Type=Application" "$entry" || fail "$prefix: the entry is no application"
  icon=$base/share/icons/hicolor/scalable/apps/quizmere.svg
  [ -f "$icon" ] || fail "$prefix: no icon"
  head -c 200 "$icon" | grep -q "<svg" && tail -c 20 "$icon" | grep -q "</svg>" || fail "$prefix: the icon is no SVG document"

  # Nothing else, and nothing outside the prefix.
  found=$(cd "$dest" && find . -type f | sort)
  expected=$(printf '%s\n' ".$prefix/bin/quizmere" ".$prefix/share/applications/quizmere.desktop" \
    ".$prefix/share/icons/hicolor/scalable/apps/quizmere.svg" | sort)
  [ "$found" = "$expected" ] || fail "$prefix: installed files are:"$'\n'"$found"
done
echo "install: passed"
