#!/bin/sh
# Installs the ZuN desktop entry, its icon and the document types for the user who runs it:
#   install-desktop.sh <path of the built program> <this folder>
# Everything goes under $XDG_DATA_HOME (by default ~/.local/share), read when the script runs.
set -eu
program=$1
dist=$2
data=${XDG_DATA_HOME:-$HOME/.local/share}
mkdir -p "$data/applications" "$data/mime/packages" "$data/icons/hicolor/scalable/apps"
# The Exec line names the program by its full path, quoted as desktop entries quote arguments.
# (a backslash before \ " ` and $, doubled as the entry's strings double it, and % doubled).
quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\\\&/g' -e 's/%/%%/g')
while IFS= read -r line; do
  case $line in
    Exec=*) printf 'Exec="%s" %%F\n' "$quoted" ;;
    *) printf '%s\n' "$line" ;;
  esac
done < "$dist/zun.desktop.in" > "$data/applications/zun.desktop"
cp "$dist/zun-mime.xml" "$data/mime/packages/zun-mime.xml"
cp "$dist/zun.svg" "$data/icons/hicolor/scalable/apps/zun.svg"
if command -v update-mime-database >/dev/null 2>&1; then update-mime-database "$data/mime"; fi
if command -v update-desktop-database >/dev/null 2>&1; then update-desktop-database "$data/applications" || true; fi
echo "ZuN desktop entry installed in $data/applications"
