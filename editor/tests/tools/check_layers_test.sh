#!/usr/bin/env bash
# The layer check over a copy of the editor's sources, against what the
# build says: the libraries, their link lines and their source files.
# - The copy passes as it stands.
# - In each path form the check reads ("u_X.h", <u_X.h>, "../dir/u_X.h",
#   <dir/u_X.h>), one source of every library that may not use some other
#   library includes a header of such a library, all at once; the check must
#   fail naming exactly those includes. The library whose header is planted
#   turns from form to form, so every forbidden pair's target is met.
# - Sources in folders no library owns (a header beside the libraries, a new
#   library's folder) fail the check, each named.
# - Two headers of one name fail it.
# - The check's table names the libraries and uses of the link lines.
# Usage: check_layers_test.sh <check-layers> <editor folder> <link lines> <library files>
#   link lines:    "library: the Kolvane libraries on its link line", one a line
#   library files: "library: its source files, relative to the editor folder"
set -u
check="$1"
editor="$2"
links="$3"
files="$4"

copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
(cd "$editor" && find . -path ./tests -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0 |
  xargs -0 cp --parents -t "$copy") || exit 1

failures=0
fail() {
  printf '%s\n' "$@"
  failures=$((failures + 1))
}

output="$("$check" "$copy" 2>&1)"
[ $? -eq 0 ] || fail "the unchanged copy fails:" "$output"

declare -A uses=() headers=() sources=()
libraries=()
while IFS=: read -r library used; do
  [ -n "$library" ] || continue
  libraries+=("$library")
  uses["$library"]="$used"
done <"$links"
while IFS=: read -r library listed; do
  for file in $listed; do
    [ -f "$copy/$file" ] || continue
    case "$file" in
      *.h) headers["$library"]+="$file " ;;
      *.cpp) sources["$library"]+="$file " ;;
    esac
  done
done <"$files"
[ "${#libraries[@]}" -gt 0 ] || fail "the build names no library"

# The libraries a library may not use: neither itself nor any it reaches
# through its link line.
forbidden() {
  local reach=" $1 " pending="${uses[$1]}" next
  while [ -n "${pending// /}" ]; do
    read -r next pending <<<"$pending"
    case "$reach" in *" $next "*) continue ;; esac
    reach+="$next "
    pending+=" ${uses[$next]:-}"
  done
  for next in "${libraries[@]}"; do
    case "$reach" in *" $next "*) ;; *) printf '%s ' "$next" ;; esac
  done
}

forms=(bare angle relative path)
for round in "${!forms[@]}"; do
  form="${forms[$round]}"
  expected=()
  planted=()
  index=0
  for library in "${libraries[@]}"; do
    index=$((index + 1))
    read -r -a others <<<"$(forbidden "$library")"
    [ "${#others[@]}" -gt 0 ] || continue
    target="${others[$(((round + index) % ${#others[@]}))]}"
    read -r header _ <<<"${headers[$target]:-}"
    read -r file _ <<<"${sources[$library]:-${headers[$library]:-}}"
    if [ -z "$header" ] || [ -z "$file" ]; then
      fail "no header of $target or no source of $library to plant"
      continue
    fi
    name="${header##*/}"
    case "$form" in
      bare) line="#include \"$name\"" ;;
      angle) line="#include <$name>" ;;
      relative) line="#include \"../$header\"" ;;
      path) line="#include <$header>" ;;
    esac
    cp "$copy/$file" "$copy/$file.kept"
    planted+=("$file")
    printf '%s\n' "$line" >>"$copy/$file"
    expected+=("$file includes $name of $target, which $library may not use")
  done
  output="$("$check" "$copy" 2>&1)"
  status=$?
  for file in "${planted[@]}"; do
    mv "$copy/$file.kept" "$copy/$file"
  done
  found="$(printf '%s\n' "$output" | grep -v '^Includes cross the layers' | LC_ALL=C sort)"
  wanted="$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)"
  if [ "$status" -eq 0 ]; then
    fail "passed with includes in the $form form:" "${expected[@]}"
  elif [ "$found" != "$wanted" ]; then
    fail "includes in the $form form (< expected, > reported):" "$(diff <(echo "$wanted") <(echo "$found"))"
  fi
done

# Sources the table does not know: a header beside the libraries that
# reaches into the window, and a new library's folder.
mkdir -p "$copy/common" "$copy/scheduler"
printf '#include "../ui/u_frmMain.h"\n' >"$copy/common/Bridge.h"
printf '#include "u_LDElement.h"\n' >"$copy/scheduler/u_Scheduler.cpp"
output="$("$check" "$copy" 2>&1)"
status=$?
[ "$status" -ne 0 ] || fail "passed sources in folders no library owns"
for file in common/Bridge.h scheduler/u_Scheduler.cpp; do
  case "$output" in
    *"$file belongs to no library of the table"*) ;;
    *) fail "$file not named:" "$output" ;;
  esac
done
rm -r "$copy/common" "$copy/scheduler"

# Two headers of one name make every include of that name ambiguous.
cp "$copy/runtime/u_Log.h" "$copy/model/u_Log.h"
output="$("$check" "$copy" 2>&1)"
[ $? -ne 0 ] || fail "passed two headers named u_Log.h"
case "$output" in *"are both named u_Log.h"*) ;; *) fail "two headers named u_Log.h:" "$output" ;; esac
rm "$copy/model/u_Log.h"

# "library: uses" lines, each library's uses and the lines in sorted order.
normal() {
  while IFS=: read -r library used; do
    echo "$library: $(printf '%s\n' $used | LC_ALL=C sort | xargs)"
  done | LC_ALL=C sort
}

expected="$(normal <"$links")"
actual="$("$check" --uses | normal)"
[ "$expected" = "$actual" ] || fail "the check's table and the build's libraries differ (< check, > CMake):" \
  "$(diff <(echo "$actual") <(echo "$expected"))"

[ "$failures" -eq 0 ]
