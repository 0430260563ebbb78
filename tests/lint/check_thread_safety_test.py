#!/usr/bin/python3
"""tools/check-thread-safety.py on a fixture of its own: an access without
its lock is a finding and one under it is not, for a native command and for
a MinGW one (read for the Windows target, with MinGW's headers).

  check_thread_safety_test.py [-v]
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, "tools", "check-thread-safety.py")
FIXTURE = os.path.join(SOURCE, "tests", "lint", "ThreadSafetyFixture.cpp")
MINGW = "x86_64-w64-mingw32-g++-posix"
FINDING = "requires holding mutex 'mutex_'"


def check(compiler, defines):
    """The script's exit status and output over a database of the fixture alone."""
    with tempfile.TemporaryDirectory() as build:
        command = ([compiler, "-std=c++17", "-I" + SOURCE] + ["-D" + name for name in defines] +
                   ["-o", "fixture.o", "-c", FIXTURE])
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as database:
            json.dump([{"directory": build, "command": shlex.join(command), "file": FIXTURE}],
                      database)
        result = subprocess.run([sys.executable, SCRIPT, build, "1"], capture_output=True,
                                text=True, check=False)
        return result.returncode, result.stdout + result.stderr


class CheckThreadSafetyTest(unittest.TestCase):
    def test_unguarded_access_is_the_only_finding(self):
        mingw = "/usr/bin/" + MINGW
        cases = [
            # compiler, defines, exit status, text the output holds
            ("/usr/bin/g++", [], 0, "1 files, 0 with findings"),
            ("/usr/bin/g++", ["VXA_FIXTURE_UNGUARDED"], 1, FINDING),
            (mingw, ["VXA_FIXTURE_WINDOWS"], 0, "1 files, 0 with findings"),
            (mingw, ["VXA_FIXTURE_WINDOWS", "VXA_FIXTURE_UNGUARDED"], 1, FINDING),
        ]
        for compiler, defines, status, text in cases:
            with self.subTest(compiler=os.path.basename(compiler), defines=defines):
                if compiler == mingw and shutil.which(MINGW) is None:
                    self.skipTest(MINGW + " is not installed")
                code, output = check(compiler, defines)
                self.assertEqual(code, status, output)
                self.assertIn(text, output)


if __name__ == "__main__":
    unittest.main()
