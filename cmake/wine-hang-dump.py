#!/usr/bin/python3
"""Runs a Windows program under Wine; one that is still running at its deadline
has the stacks of every thread dumped, then is killed.

A test that hangs under Wine is otherwise killed by ctest with nothing to show
where it waited. Before that, this dumps every thread of every process in the
build's Wine prefix as Wine's debugger sees them (the hang may be in another
process: a server the test waits on, a session process) and the Unix threads of
the program itself (a wait inside Wine's own code, or one before the Windows
process exists), writes the dump to a file and to stderr, and kills the program
so the test fails at once with the dump in its output.

  wine-hang-dump.py DEADLINE_SECONDS DUMP_FOLDER PROGRAM [ARGUMENT ...]
"""

import datetime
import os
import signal
import subprocess
import sys

# Each debugger gets this long; a hang inside the Wine server can hang the
# debugger too, and the dump must be out before ctest's own timeout.
DEBUGGER_SECONDS = 8


def run_debugger(command, stdin_text=None):
    try:
        done = subprocess.run(command, input=stdin_text, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, errors="replace",
                              timeout=DEBUGGER_SECONDS, check=False,
                              stdin=None if stdin_text is not None else subprocess.DEVNULL)
        return done.stdout
    except subprocess.TimeoutExpired as expired:
        partial = expired.stdout or ""
        if isinstance(partial, bytes):
            partial = partial.decode(errors="replace")
        return partial + f"\n(the debugger itself gave no answer within {DEBUGGER_SECONDS} s)\n"
    except OSError as error:
        return f"(cannot run {command[0]}: {error})\n"


def windows_threads():
    # "bt all" walks every thread of every process of the prefix.
    return run_debugger(["winedbg"], "info process\nbt all\nquit\n")


def unix_threads(pid):
    return run_debugger(["gdb", "-p", str(pid), "-batch", "-nx",
                         "-ex", "info threads", "-ex", "thread apply all bt 30"])


def dump(pid, program, deadline, folder):
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%dT%H%M%SZ")
    name = os.path.basename(program.replace("\\", "/"))
    text = (f"==== wine-hang-dump: {name} (Unix pid {pid}) still running after {deadline} s; "
            f"every thread follows, then it is killed\n"
            f"==== command: {' '.join(sys.argv[3:])}\n"
            f"==== Windows threads of every process in the prefix (winedbg)\n"
            f"{windows_threads()}\n"
            f"==== Unix threads of {name} (gdb)\n"
            f"{unix_threads(pid)}\n")
    path = None
    try:
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, f"{stamp}-{name}-{pid}.txt")
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
    except OSError as error:
        text += f"==== cannot keep the dump in {folder}: {error}\n"
        path = None
    sys.stderr.write(text)
    sys.stderr.write(f"==== wine-hang-dump: {name} killed after {deadline} s"
                     + (f"; dump kept in {path}\n" if path else "\n"))
    sys.stderr.flush()


def main():
    if len(sys.argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    deadline = float(sys.argv[1])
    folder = sys.argv[2]
    command = ["wine"] + sys.argv[3:]
    child = subprocess.Popen(command)
    # Ctrl+C reaches the program through the terminal's process group; a
    # termination sent to this wrapper alone is passed on.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, lambda number, frame: child.send_signal(number))
    try:
        status = child.wait(timeout=deadline if deadline > 0 else None)
    except subprocess.TimeoutExpired:
        dump(child.pid, sys.argv[3], sys.argv[1], folder)
        child.kill()
        child.wait()
        return 124
    if status < 0:
        # Ends as the program did, so ctest sees the same signal.
        signal.signal(-status, signal.SIG_DFL)
        os.kill(os.getpid(), -status)
    return status


if __name__ == "__main__":
    sys.exit(main())
