#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as `cmake --install build --prefix PREFIX` does, and
# checks that the program, its menu entry and its icon are where a desktop looks for them, and that
# the entry starts the program where it was put. Then the same with CMAKE_INSTALL_BINDIR=games, as
# a distribution installs games, in a second build tree configured from SOURCE_FOLDER: it holds
# the program of BUILD_FOLDER, since what is checked are the install rules, not the compiler.
# Usage: check_install.sh BUILD_FOLDER SOURCE_FOLDER
set -euo pipefail
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

check_install() {  # BUILD_TREE PREFIX BINDIR
  local tree=$1 prefix=$2 bindir=$3 dest=$root/dest
  local what="$prefix, $bindir"
  rm -rf "$dest"
  DESTDIR=$dest cmake --install "$tree" --prefix "$prefix" >"$root/install.log" ||
    fail "$what: cmake --install: $(cat "$root/install.log")"
  local base=$dest$prefix

  [ -x "$base/$bindir/quizmere" ] || fail "$what: no program in $bindir"
  local entry=$base/share/applications/quizmere.desktop
  [ -f "$entry" ] || fail "$what: no desktop entry"
  desktop-file-validate "$entry" || fail "$what: the desktop entry is not valid"
  grep -qx "Exec=$prefix/$bindir/quizmere" "$entry" || fail "$what: the entry starts $(grep '^Exec=' "$entry")"
  grep -qx "Icon=quizmere" "$entry" || fail "$what: the entry's icon is $(grep '^Icon=' "$entry")"
  grep -qx "Type=Application" "$entry" || fail "$what: the entry is no application"
  local icon=$base/share/icons/hicolor/scalable/apps/quizmere.svg
  [ -f "$icon" ] || fail "$what: no icon"
  head -c 200 "$icon" | grep -q "<svg" && tail -c 20 "$icon" | grep -q "</svg>" || fail "$what: the icon is no SVG document"

  # Nothing else, and nothing outside the prefix; the manifest (for removing them) names the same.
  local expected found
  expected=$(printf '%s\n' "$prefix/$bindir/quizmere" "$prefix/share/applications/quizmere.desktop" \
    "$prefix/share/icons/hicolor/scalable/apps/quizmere.svg" | sort)
  found=$(cd "$dest" && find . -type f | sed 's/^\.//' | sort)
  [ "$found" = "$expected" ] || fail "$what: installed files are:"$'\n'"$found"
  found=$(sort "$tree/install_manifest.txt")
  [ "$found" = "$expected" ] || fail "$what: install_manifest.txt names:"$'\n'"$found"
}

# Every file of a tree with its size and time of change.
listing() { (cd "$1" && find . -mindepth 1 -path ./install_manifest.txt -prune -o -printf '%p %s %T@\n' | sort); }

for prefix in /usr/local "$HOME/.local"; do
  check_install "$build" "$prefix" bin
done

# The second tree: configured only, with the built program copied in where it would be built.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
games=$root/games-build
cmake -S "$source" -B "$games" -G "$generator" -DCMAKE_INSTALL_BINDIR=games -DQUIZMERE_BUILD_TESTS=OFF \
  -DQUIZMERE_BUILD_BENCHMARKS=OFF >"$root/configure.log" 2>&1 || fail "configuring with games: $(cat "$root/configure.log")"
mkdir -p "$games/src"
cp -p "$build/src/quizmere" "$games/src/quizmere"
before=$(listing "$games")
for prefix in /usr "$HOME/.local"; do
  check_install "$games" "$prefix" games
done
# Installing writes nothing into the build tree but CMake's own install_manifest.txt.
after=$(listing "$games")
[ "$before" = "$after" ] || fail "installing changed the build tree:"$'\n'"$(diff <(echo "$before") <(echo "$after") || true)"
echo "install: passed"
