#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs: both programs, a valid desktop
# entry, the icon, and a MIME description that the shared MIME database accepts and that maps the three
# file extensions to the types the desktop entry declares.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for f in bin/kvdviewer bin/kvdtool; do
  [ -x "$prefix/$f" ] || { echo "missing executable $f"; exit 1; }
done
desktop="$prefix/share/applications/kvdviewer.desktop"
desktop-file-validate "$desktop"
[ -f "$prefix/share/icons/hicolor/scalable/apps/kvdviewer.svg" ] || { echo "missing icon"; exit 1; }

update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || update-mime-database "$prefix/share/mime"
globs="$prefix/share/mime/globs2"
for pair in "kvd:application/x-kelvo-document" "ckv:application/x-kelvo-compressed-document" \
            "stm:application/x-kelvo-secure-message"; do
  ext=${pair%%:*}
  type=${pair#*:}
  grep -q ":$type:\*\.$ext$" "$globs" || { echo "*.$ext is not mapped to $type"; exit 1; }
  grep -q "MimeType=.*$type;" "$desktop" || { echo "the desktop entry does not declare $type"; exit 1; }
done
"$prefix/bin/kvdtool" --version >/dev/null
echo "install ok"
