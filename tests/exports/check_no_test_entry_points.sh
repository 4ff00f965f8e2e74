#!/usr/bin/env bash
# Checks that a release DLL carries none of the libraries' test entry points: the symbol table of
# the unstripped DLL names no *ForTesting function. A DLL stripped after linking keeps that table
# in symbols/<file>.debug beside it, which is read instead; a DLL whose linker wrote a PDB and no
# COFF symbol table has its external symbols in the PDB's publics (symbols/<name>.pdb). A table
# without the library's own C++ functions would prove nothing, so the namespace's functions must
# be listed.
#   check_no_test_entry_points.sh DLL NAMESPACE
set -euo pipefail
dll=$1
namespace=$2
nm=${NM:-nm}

table=$dll
symbols=$("$nm" "$table" 2>/dev/null || true)
if ! grep -q "N${#namespace}${namespace}" <<<"$symbols"; then
  table=$(dirname "$dll")/symbols/$(basename "$dll").debug
  symbols=$([ -f "$table" ] && "$nm" "$table" 2>/dev/null || true)
fi
if ! grep -q "N${#namespace}${namespace}" <<<"$symbols"; then
  table=$(dirname "$dll")/symbols/$(basename "$dll" .dll).pdb
  pdbutil=${PDBUTIL:-$(command -v llvm-pdbutil-14 || command -v llvm-pdbutil || echo llvm-pdbutil)}
  symbols=$([ -f "$table" ] && "$pdbutil" dump -publics "$table" 2>/dev/null | sed -n 's/.*S_PUB32 .*`\(.*\)`$/\1/p' || true)
fi
if ! grep -q "N${#namespace}${namespace}" <<<"$symbols"; then
  echo "$dll: no symbol table lists a function of namespace $namespace (stripped, no $table)" >&2
  exit 1
fi
found=$(grep 'ForTesting' <<<"$symbols" || true)
if [ -n "$found" ]; then
  echo "$table carries test entry points:" >&2
  echo "$found" >&2
  exit 1
fi
echo "$table: no test entry point among $(wc -l <<<"$symbols") symbols"
