#!/bin/sh
# Static checks: clang-tidy (.clang-tidy) on the product sources through the
# native preset's compile database and, for the Windows-only sources, the
# windows preset's; the include layering of the product folders; clang-format
# on every C++ file of the repository. Exits non-zero on any finding.
#   tools/run-lint.sh
set -eu
cd "$(dirname "$0")/.."
status=0

jobs=${VXA_LINT_JOBS:-4}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
product=$(git ls-files --cached --others --exclude-standard \
  'include/*.cpp' 'host/*.cpp' 'engines/*.cpp' 'settings/*.cpp' 'framing/*.cpp' \
  'diag/*.cpp' 'platform/*.cpp')

# The product sources that |database| compiles and |skip| (another database
# or /dev/null) does not.
sources_in() {
  for file in $product; do
    if grep -q "\"file\": \"$PWD/$file\"" "$1" && ! grep -q "\"file\": \"$PWD/$file\"" "$2"; then
      echo "$file"
    fi
  done
}

# The compile databases are all clang-tidy needs; nothing is built.
cmake --preset native >/dev/null
cmake --preset windows >/dev/null
native=build/native/compile_commands.json

echo "== clang-tidy (native)"
# shellcheck disable=SC2046
if ! run-clang-tidy-14 -p build/native -quiet -j "$jobs" $(sources_in "$native" /dev/null); then
  status=1
fi

# clang reads the MinGW build's commands with MinGW's headers, less the one
# GCC-only flag it does not know.
echo "== clang-tidy (windows)"
sed 's/ -fno-keep-inline-dllexport//g' build/windows/compile_commands.json \
  >"$scratch/compile_commands.json"
gcc_dir=/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)
windows_sources=$(sources_in "$scratch/compile_commands.json" "$native")
if [ -n "$windows_sources" ]; then
  # shellcheck disable=SC2086
  if ! run-clang-tidy-14 -p "$scratch" -quiet -j "$jobs" \
      -extra-arg=--target=x86_64-w64-mingw32 \
      -extra-arg=-isystem"$gcc_dir/include/c++" \
      -extra-arg=-isystem"$gcc_dir/include/c++/x86_64-w64-mingw32" \
      -extra-arg=-isystem/usr/x86_64-w64-mingw32/include \
      -extra-arg=-Wno-#warnings $windows_sources; then
    status=1
  fi
fi

echo "== layering"
# The build enforces this too (cmake/ProductLibraries.cmake); this check also
# covers files no target compiles. Each product folder includes only from
# itself and the folders below it:
# platform, diag, engines, then framing and settings, then host. The host's
# header (include/) is reachable from every folder.
allowed_platform="platform"
allowed_diag="diag platform"
allowed_engines="engines diag platform"
allowed_framing="framing engines diag platform"
allowed_settings="settings engines diag platform"
allowed_host="host framing settings engines diag platform"
for folder in platform diag engines framing settings host; do
  eval "allowed=\$allowed_$folder"
  for used in $(git grep -hoE '^#include "[A-Za-z0-9_]+/' -- "$folder" | sed 's/^#include "//; s/\/$//' | sort -u); do
    case " $allowed " in
      *" $used "*) ;;
      *)
        git grep -n "^#include \"$used/" -- "$folder" | sed "s/$/  <- $folder may not include from $used/"
        status=1
        ;;
    esac
  done
done

echo "== clang-format"
if ! git ls-files --cached --others --exclude-standard -z '*.cpp' '*.cc' '*.h' '*.hpp' |
    xargs -0 clang-format --dry-run --Werror; then
  status=1
fi

[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
