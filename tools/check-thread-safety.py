#!/usr/bin/python3
"""clang's -Wthread-safety over every C++ file a build compiles.

Each command of the compile database is run again with clang++-14 and
-fsyntax-only, every warning off but the thread-safety analysis, which is an
error: what platform/ThreadSafety.h says guards what is then checked at each
access. A MinGW build's commands (the windows preset) are read for
x86_64-w64-mingw32 with MinGW's own headers, so the Windows-only files are
checked too. Prints the findings; exits non-zero when there are any.

  tools/check-thread-safety.py build/native [jobs]
  tools/check-thread-safety.py build/windows [jobs]
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

FLAGS = ["-fsyntax-only", "-Wno-everything", "-Wthread-safety", "-Werror=thread-safety"]
# GCC-only flags clang does not know.
GCC_ONLY = {"-fno-keep-inline-dllexport"}
MINGW = "x86_64-w64-mingw32"


def mingw_flags():
    """clang reading MinGW's C and C++ headers as the cross g++ does."""
    version = subprocess.run([MINGW + "-g++-posix", "-dumpversion"], capture_output=True,
                             text=True, check=True).stdout.strip()
    gcc = f"/usr/lib/gcc/{MINGW}/{version}/include/c++"
    return [f"--target={MINGW}", "-isystem", gcc, "-isystem", f"{gcc}/{MINGW}",
            "-isystem", f"/usr/{MINGW}/include"]


def clang_command(entry, target_flags):
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = []
    skip_next = False
    for word in words[1:]:
        if skip_next:
            skip_next = False
            continue
        if word == "-o":
            skip_next = True
            continue
        if word == "-c" or word in GCC_ONLY:
            continue
        kept.append(word)
    return ["clang++-14"] + target_flags + kept + FLAGS


def main():
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as database:
        entries = [e for e in json.load(database) if e["file"].endswith((".cpp", ".cc"))]
    compilers = {(e["arguments"][0] if "arguments" in e else shlex.split(e["command"])[0])
                 for e in entries}
    target_flags = mingw_flags() if any(MINGW in c for c in compilers) else []

    def check(entry):
        result = subprocess.run(clang_command(entry, target_flags), cwd=entry["directory"],
                                capture_output=True, text=True, check=False)
        return result.returncode, result.stdout + result.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for (code, output), entry in zip(pool.map(check, entries), entries):
            if code != 0:
                failed += 1
                sys.stdout.write(output or entry["file"] + ": clang++-14 failed\n")
    print(f"thread safety ({build}): {len(entries)} files, {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
