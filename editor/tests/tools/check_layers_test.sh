#!/usr/bin/env bash
# The layer check over a copy of the editor's sources: the copy passes as it
# stands; then one include at a time is planted that its library may not
# make (one per layer, and one from each library to the other library of its
# folder), in both spellings, and the check must fail naming exactly that
# include. With a file of the CMake link lines (from the build), the check's
# table must also name the same uses as the link lines.
# Usage: check_layers_test.sh <check-layers> <editor folder> [link lines]
set -u
check="$1"
editor="$2"
links="${3:-}"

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

# file | include line | the library the header belongs to | the file's library
plants=(
  'runtime/u_ThreadManager.cpp     | #include "u_PortThread.h"      | devicelink         | runtime'
  'canvas/u_FlexControl.cpp        | #include <u_LDElement.h>       | model              | canvas'
  'canvas/u_FlexHistory.cpp        | #include "u_Log.h"             | runtime            | canvas'
  'document/u_FlexDiagram.cpp      | #include "u_Converter.h"       | codegen            | document'
  'platform/TextFormat.cpp         | #include <u_ThreadMessage.h>   | runtime            | platform'
  'platform/NumberFormat.h         | #include "TextTable.h"         | lang               | platform'
  'devicelink/u_ComPort.cpp        | #include "u_FlexDiagram.h"     | document           | devicelink'
  'devicelink/u_XModem.h           | #include <u_FlexDocument.h>    | canvas             | devicelink'
  'model/u_LDElement.cpp           | #include "u_LDContact.h"       | elements           | model'
  'model/u_LDPins.h                | #include "u_DeviceModel.h"     | devicemodel        | model'
  'deviceconf/device_conf.cpp      | #include <u_LDElement.h>       | model              | device_conf'
  'lang/TextTable.cpp              | #include "u_FileThread.h"      | runtime            | lang'
  'lang/u_LangManager.h            | #include <FormLanguage.h>      | uikit              | lang'
  'uikit/FormLanguage.cpp          | #include "u_LDElement.h"       | model              | uikit'
  'codegen/u_SchemeGraph.cpp       | #include "u_FlexDiagram.h"     | document           | codegen'
  'codegen/u_Converter.cpp         | #include <u_frmMain.h>         | ui                 | codegen'
  'elements/u_LDConstant.cpp       | #include "u_FlexDiagram.h"     | document           | elements'
  'elements/frames/u_frmOptions.h  | #include "u_Converter.h"       | codegen            | frames'
  'platform/ProgramDirectory.cpp   | #include "QtPrompter.h"        | platform_widgets   | platform'
  'canvas/u_FlexDocument.cpp       | #include <u_FlexPanel.h>       | canvas_widgets     | canvas'
  'devicelink/u_PortThread.cpp     | #include "PortConfigDialog.h"  | devicelink_dialogs | devicelink'
  'document/u_DeviceModel.cpp      | #include "u_FlexDiagram.h"     | document           | devicemodel'
  'elements/u_LDContact.cpp        | #include "u_frameContact.h"    | frames             | elements'
)

for plant in "${plants[@]}"; do
  IFS='|' read -r file line to from <<<"$plant"
  file="$(echo $file)" to="$(echo $to)" from="$(echo $from)"
  line="${line# }"
  line="${line%"${line##*[! ]}"}"
  target="$copy/$file"
  if [ ! -f "$target" ]; then
    fail "no $file to plant in"
    continue
  fi
  cp "$target" "$target.kept"
  printf '%s\n' "$line" >>"$target"
  name="${line#*include }"
  name="${name:1:${#name}-2}"
  expected="$file includes $name of $to, which $from may not use
Includes cross the layers (see above)."
  output="$("$check" "$copy" 2>&1)"
  status=$?
  if [ "$status" -eq 0 ]; then
    fail "passed: $file with $line"
  elif [ "$output" != "$expected" ]; then
    fail "$file with $line: expected" "$expected" "got" "$output"
  fi
  mv "$target.kept" "$target"
done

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

if [ -n "$links" ]; then
  expected="$(normal <"$links")"
  actual="$("$check" --uses | normal)"
  [ "$expected" = "$actual" ] || fail "the check's table and the link lines differ (< check, > CMake):" \
    "$(diff <(echo "$actual") <(echo "$expected"))"
fi

[ "$failures" -eq 0 ]
