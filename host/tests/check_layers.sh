#!/usr/bin/env bash
# The host's folders run one way: a file includes only its own folder and the
# folders below it. Fails on any upward or sideways include, naming the line.
# Also keeps GTK, WebKit and the application context inside shell/.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

# Lower rank = lower layer. Equal ranks may not include each other.
declare -A rank=([core]=0 [text]=1 [crypto]=1 [platform]=2 [net]=3 [commands]=4 [dispatch]=5 [shell]=6)
status=0

for dir in "$src"/*/; do
  name="$(basename "$dir")"
  if [[ -z "${rank[$name]+x}" ]]; then
    echo "$name/ has no place in the layer order of $0"
    status=1
  fi
done

for folder in "${!rank[@]}"; do
  [[ -d "$src/$folder" ]] || continue
  while IFS=: read -r file line include; do
    target="${include#*\"}"
    target="${target%%/*}"
    [[ "$target" == "$folder" ]] && continue
    if [[ -z "${rank[$target]+x}" ]]; then
      continue  # app-config and generated headers sit outside these layers
    fi
    if (( rank[$target] >= rank[$folder] )); then
      echo "$file:$line: $folder/ may not include $target/ ($include)"
      status=1
    fi
  done < <(grep -rnE '^#include "[^"]+/' "$src/$folder" || true)
done

# The application context (app-config) is read by the shell alone.
if grep -rnE '^#include "[^/"]+"' "$src"/*/ | grep -v "^$src/shell/"; then
  echo "app-config included outside shell/"
  status=1
fi

if grep -rnE '^#include <(gtk|gdk|webkit2|jsc|glib)' "$src"/*/ | grep -v "^$src/shell/"; then
  echo "GTK or WebKit outside shell/"
  status=1
fi

exit $status
