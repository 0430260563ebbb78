#!/bin/sh
# Static checks: clang-tidy (.clang-tidy) on the product sources through the
# native preset's compile database, and clang-format on every C++ file of the
# repository. Exits non-zero on any finding.
#   tools/run-lint.sh
set -eu
cd "$(dirname "$0")/.."
status=0

# The compile database is all clang-tidy needs; nothing is built.
cmake --preset native >/dev/null
database=build/native/compile_commands.json

# The product folders' sources that this platform compiles (the Windows-only
# ones are not in the native database).
sources=""
for file in $(git ls-files --cached --others --exclude-standard \
    'include/*.cpp' 'host/*.cpp' 'engines/*.cpp' 'settings/*.cpp' 'framing/*.cpp' \
    'diag/*.cpp' 'platform/*.cpp'); do
  if grep -q "\"file\": \"$PWD/$file\"" "$database"; then
    sources="$sources $file"
  fi
done
echo "== clang-tidy"
# shellcheck disable=SC2086
if ! run-clang-tidy-14 -p build/native -quiet -j "${VXA_LINT_JOBS:-4}" $sources; then
  status=1
fi

echo "== clang-format"
if ! git ls-files --cached --others --exclude-standard -z '*.cpp' '*.cc' '*.h' '*.hpp' |
    xargs -0 clang-format --dry-run --Werror; then
  status=1
fi

[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
