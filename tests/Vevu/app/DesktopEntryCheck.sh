#!/usr/bin/env bash
# The desktop entry as scripts/install-desktop-entry writes it for a program
# in a folder whose name holds a space: valid, opening vevu:// links with the
# program and its arguments, its quick and voice actions running the same
# program with their --intent=; a path the entry format would need escapes for
# is refused.
set -euo pipefail
root="$1"
home="$(mktemp -d "${TMPDIR:-/tmp}/vevu desktop.XXXXXX")"
trap 'rm -rf "$home"' EXIT
touch "$home/vevu"

XDG_DATA_HOME="$home" VEVU_DESKTOP_ENTRY_ONLY=1 \
  bash "$root/scripts/install-desktop-entry" "$home/vevu" -VevuLocalServices
entry="$home/applications/vevu.desktop"
desktop-file-validate "$entry"
grep -qxF "Exec=\"$home/vevu\" -VevuLocalServices %u" "$entry"
grep -qxF "MimeType=x-scheme-handler/vevu;" "$entry"
# The two capture actions run the same program in their mode.
grep -qxF "Actions=quick;voice;" "$entry"
grep -qxF "Exec=\"$home/vevu\" -VevuLocalServices --intent=quick" "$entry"
grep -qxF "Exec=\"$home/vevu\" -VevuLocalServices --intent=voice" "$entry"
[[ "$(grep -c '^Exec=' "$entry")" == 3 ]]

if XDG_DATA_HOME="$home" VEVU_DESKTOP_ENTRY_ONLY=1 \
  bash "$root/scripts/install-desktop-entry" "$home/vevu" '$(touch pwned)' 2> /dev/null; then
  echo "an argument with a dollar sign was written into the entry" >&2
  exit 1
fi
echo "desktop entry ok"
