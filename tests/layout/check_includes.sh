#!/usr/bin/env bash
# Checks that the game's includes run downwards between the folders of Classes/: a folder uses only
# its own and lower ones, the three screen folders never use one another, and only app/ knows them
# all. The few known upward includes are listed in allowed_upward.txt with their reason.
set -euo pipefail
classes=${1:?usage: check_includes.sh CLASSES_DIR [ALLOWED_LIST]}
allowed=${2:-$(dirname "$0")/allowed_upward.txt}

rank() {
  case $1 in
    java) echo 0 ;; DRULib) echo 1 ;; core) echo 2 ;; Manager) echo 3 ;; ui) echo 4 ;;
    battle|campaign|growth) echo 5 ;; app) echo 6 ;; *) echo -1 ;;
  esac
}

bad=0
while IFS= read -r file; do
  rel=${file#"$classes"/}
  from=${rel%%/*}
  rf=$(rank "$from")
  [ "$rf" -ge 0 ] || continue
  while IFS= read -r target; do
    to=${target%%/*}
    rt=$(rank "$to")
    [ "$rt" -ge 0 ] || continue
    upward=0
    if [ "$rt" -gt "$rf" ]; then upward=1; fi
    if [ "$rt" -eq 5 ] && [ "$rf" -eq 5 ] && [ "$from" != "$to" ]; then upward=1; fi
    [ "$upward" -eq 1 ] || continue
    if grep -qxF "$rel -> $target" <(sed -e 's/ *#.*//' "$allowed"); then continue; fi
    echo "upward include: $rel includes $target"
    bad=1
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$classes" -name '*.h' -o -name '*.cpp' | sort)

if [ "$bad" -ne 0 ]; then
  echo "includes must run downwards: java < DRULib < core < Manager < ui < battle|campaign|growth < app"
  exit 1
fi
echo "includes run downwards"
