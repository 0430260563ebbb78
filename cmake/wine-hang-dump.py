#!/usr/bin/python3
"""Runs a Windows program under Wine; one that is still running at its deadline
has the stacks of every thread dumped, then is killed.

A test that hangs under Wine is otherwise killed by ctest with nothing to show
where it waited. Before that, this dumps every thread of the program: each Unix
thread's state and kernel stack (/proc), its Unix stacks (gdb: a wait inside
Wine's own code, or one before the Windows process exists) and its Windows
stacks (winedbg, attached to that process alone, found by the process id in
its thread block); writes the dump to a file and to stderr, and kills the
program so the test fails at once with the dump in its output.

  wine-hang-dump.py DEADLINE_SECONDS DUMP_FOLDER PROGRAM [ARGUMENT ...]
"""

import datetime
import os
import re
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


def unix_tasks(pid):
    """Each Unix thread's state and where the kernel holds it; read even when
    the process is past the reach of a debugger (its main thread ended while
    another lives on)."""
    lines = []
    try:
        tasks = sorted(os.listdir(f"/proc/{pid}/task"), key=int)
    except OSError as error:
        return f"(no threads to read: {error})\n", []
    for task in tasks:
        base = f"/proc/{pid}/task/{task}"
        fields = {}
        for name in ("comm", "wchan", "syscall", "stack"):
            try:
                with open(f"{base}/{name}", encoding="utf-8", errors="replace") as source:
                    fields[name] = source.read().strip()
            except OSError as error:
                fields[name] = f"({error.strerror})"
        state = "?"
        try:
            with open(f"{base}/status", encoding="utf-8") as source:
                state = next((line.split(":", 1)[1].strip() for line in source
                              if line.startswith("State:")), "?")
        except OSError:
            pass
        lines.append(f"task {task} '{fields['comm']}' {state}, waiting in {fields['wchan']}, "
                     f"system call {fields['syscall']}")
        lines.extend("    " + line for line in fields["stack"].splitlines())
    return "\n".join(lines) + "\n", tasks


def gdb_view(tasks):
    """The Unix stacks through gdb, and the Windows process id read from the
    first thread's TEB (its ClientId), which gdb reaches through GS."""
    for task in tasks:
        text = run_debugger(["gdb", "-p", task, "-batch", "-nx",
                             "-ex", "p/x *(long*)($gs_base + 0x40)",
                             "-ex", "info threads", "-ex", "thread apply all bt 30"])
        if "ptrace:" in text and "No threads" in text:
            continue  # An ended main thread: try the next.
        match = re.search(r"^\$1 = (0x[0-9a-f]+)$", text, re.MULTILINE)
        return text, (int(match.group(1), 16) if match else None)
    return "(gdb could attach to none of its threads)\n", None


def windows_threads(windows_pid):
    """The Windows stacks of that one process. Only it is attached to: a
    debugger that walks every process stops each for a moment, and some of
    them did not survive it."""
    listing = run_debugger(["winedbg", "--command", "info thread"])
    threads, current = [], None
    for line in listing.splitlines():
        process = re.match(r"^([0-9a-f]{8}) ", line)
        if process:
            current = int(process.group(1), 16)
        elif current == windows_pid and re.match(r"^\s+[0-9a-f]{8}\s", line):
            threads.append(line.split()[0])
    if windows_pid is None or not threads:
        return ("(the process has no threads Wine knows of; Wine's processes and threads:)\n"
                + listing)
    commands = "".join(f"bt 0x{thread}\n" for thread in threads) + "detach\nquit\n"
    return run_debugger(["winedbg", str(windows_pid)], commands)


def dump(pid, program, deadline, folder):
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%dT%H%M%SZ")
    name = os.path.basename(program.replace("\\", "/"))
    tasks_text, tasks = unix_tasks(pid)
    gdb_text, windows_pid = gdb_view(tasks)
    windows = f"{windows_pid:#x}" if windows_pid is not None else "unknown"
    text = (f"==== wine-hang-dump: {name} (Unix pid {pid}) still running after {deadline} s; "
            f"every thread follows, then it is killed\n"
            f"==== command: {' '.join(sys.argv[3:])}\n"
            f"==== Unix threads of {name} (/proc)\n"
            f"{tasks_text}\n"
            f"==== Unix threads of {name} (gdb)\n"
            f"{gdb_text}\n"
            f"==== Windows threads of {name}, process {windows}\n"
            f"{windows_threads(windows_pid)}\n")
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
