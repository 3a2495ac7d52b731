#!/usr/bin/env bash
# The layer check over a small tree with two upward includes (model to
# document, elements to ui) and two downward ones: it names exactly the
# upward ones and fails.
set -u
check="$1"
tree="$2"
output="$("$check" "$tree")"
status=$?
expected="model/u_Low.cpp includes u_Top.h from document
elements/u_Kind.cpp includes u_Window.h from ui
Includes run up the layers (see above)."
if [ "$status" -eq 0 ]; then
  echo "the check passed a tree with upward includes"
  exit 1
fi
if [ "$output" != "$expected" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$output"
  exit 1
fi
