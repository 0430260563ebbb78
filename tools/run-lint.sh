#!/bin/sh
# Static checks: clang-tidy (.clang-tidy) on the sources of every folder
# through the native preset's compile database and, for the Windows-only
# sources and the fuzzers, the windows and fuzz presets'; clang's
# -Wthread-safety (tools/check-thread-safety.py) over the native and the
# windows builds; the include layering of every folder (cmake/Layers.txt);
# clang-format on every C++ file of the repository. Exits non-zero on any
# finding.
#   tools/run-lint.sh
set -eu
cd "$(dirname "$0")/.."
status=0

jobs=${VXA_LINT_JOBS:-4}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Every C++ source of the repository.
product=$(git ls-files --cached --others --exclude-standard '*.cpp')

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
cmake --preset fuzz >/dev/null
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

echo "== clang-tidy (fuzz)"
# The fuzzers build only with clang, in their own preset.
# shellcheck disable=SC2046
if ! run-clang-tidy-14 -p build/fuzz -quiet -j "$jobs" $(sources_in build/fuzz/compile_commands.json "$native"); then
  status=1
fi

echo "== thread safety"
# clang's analysis of what each lock guards (platform/ThreadSafety.h), over
# every file the native and the windows builds compile.
for build in build/native build/windows; do
  if ! /usr/bin/python3 tools/check-thread-safety.py "$build" "$jobs"; then
    status=1
  fi
done
# A lock the analysis cannot see goes unchecked: each is a Mutex taken by a
# MutexLock (platform/ThreadSafety.h). Comment lines may name the others.
if git grep -nE 'std::(recursive_|timed_|shared_)?mutex|std::(lock_guard|unique_lock|scoped_lock)|std::condition_variable\b|CRITICAL_SECTION|SRWLOCK|pthread_mutex_t' \
    -- '*.h' '*.hpp' '*.c' '*.cpp' '*.cc' ':!platform/ThreadSafety.h' |
    grep -vE '^[^:]+:[0-9]+:[[:space:]]*//'; then
  echo "  <- a lock clang's analysis cannot see: use Mutex and MutexLock (platform/ThreadSafety.h)"
  status=1
fi

echo "== layering"
# The build enforces this too (cmake/ProductLibraries.cmake); this check also
# covers files no target compiles and folders the build offers in one piece.
# Both read the floor plan from cmake/Layers.txt: a folder includes from
# itself, the host's header and the folders on its line. A folder is a
# top-level one, or its sub-folder in toolkit/, tools/ and integrations/.
folders=$(git ls-tree -d --name-only HEAD | tr '\n' ' ')
if ! git grep -nE '^[[:space:]]*#[[:space:]]*include "[^"]+/' -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' |
    awk -v folders="$folders" '
      function room(path, parts, n) {
        n = split(path, parts, "/")
        if (n >= 3 && (parts[1] == "toolkit" || parts[1] == "tools" || parts[1] == "integrations"))
          return parts[1] "/" parts[2]
        return parts[1]
      }
      # A pattern of cmake/Layers.txt ("tools/*") as an anchored expression.
      function anchored(pattern) { gsub(/\*/, "[^/]+", pattern); return "^" pattern "$" }
      FNR == NR {
        if ($0 !~ /^[a-z]/) next
        split($0, halves, ":")
        rules++; rule_pattern[rules] = anchored(halves[1]); rule_allowed[rules] = halves[2]
        next
      }
      {
        file = $0; sub(/:.*/, "", file)
        included = $0; sub(/^[^"]*"/, "", included); sub(/".*/, "", included)
        from = room(file); to = room(included)
        split(included, first, "/")
        if (from == to || index(" " folders " ", " " first[1] " ") == 0) next
        allowed = 0; ruled = 0
        for (r = 1; r <= rules && !ruled; r++) {
          if (from !~ rule_pattern[r]) continue
          ruled = 1
          n = split(rule_allowed[r], names, " ")
          for (i = 1; i <= n; i++) if (to ~ anchored(names[i])) allowed = 1
        }
        if (!allowed) { print $0 "  <- " from " may not include from " to; bad = 1 }
      }
      END { exit bad }' cmake/Layers.txt -; then
  status=1
fi
# Engines take of the platform layer its lock annotations only.
if git grep -nE '^[[:space:]]*#[[:space:]]*include "platform/' -- 'samples/*' |
    grep -v '"platform/ThreadSafety.h"'; then
  echo "  <- an engine includes of the platform layer only platform/ThreadSafety.h"
  status=1
fi

echo "== clang-format"
if ! git ls-files --cached --others --exclude-standard -z '*.cpp' '*.cc' '*.h' '*.hpp' |
    xargs -0 clang-format --dry-run --Werror; then
  status=1
fi

[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
