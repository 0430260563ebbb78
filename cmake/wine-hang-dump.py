#!/usr/bin/python3
"""Watches a Windows program under Wine; one that is still running at its
deadline has the stacks of every thread dumped, then is killed.

A test that hangs under Wine is otherwise killed by ctest with nothing to show
where it waited. Before that, this dumps every thread of the program: each Unix
thread's state and kernel stack (/proc), its Unix stacks (gdb: a wait inside
Wine's own code, or one before the Windows process exists) and its Windows
stacks (winedbg, attached to that process alone, found by the process id in
its thread block); writes the dump to a file and to stderr, and kills the
program so the test fails at once with the dump in its output.

The runner starts this beside the program and then becomes the program
(exec), so signals, exit status and a kill from outside reach the program as
before; this only waits for the process to end, and ends with it.

  wine-hang-dump.py PID DEADLINE_SECONDS DUMP_FOLDER COMMAND_LINE
"""

import datetime
import os
import re
import select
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


def pe_modules(pid):
    """The program's own Windows modules (Wine's are left out): the load
    address of each .dll or .exe file mapped from its first byte, the range
    its image spans (MinGW's sections are not page-aligned in the file, so
    Wine copies them into memory of their own) and its link-time base."""
    modules = []
    try:
        with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as source:
            for line in source:
                fields = line.split(None, 5)
                if len(fields) < 6 or int(fields[2], 16) != 0:
                    continue
                path = fields[5].strip()
                if not path.lower().endswith((".dll", ".exe")) or "/wine/" in path:
                    continue
                header = run_debugger(["x86_64-w64-mingw32-objdump", "-p", path])
                base = re.search(r"^ImageBase\s+([0-9a-fA-F]+)$", header, re.MULTILINE)
                size = re.search(r"^SizeOfImage\s+([0-9a-fA-F]+)$", header, re.MULTILINE)
                if base and size:
                    start = int(fields[0].split("-")[0], 16)
                    modules.append((start, start + int(size.group(1), 16), path,
                                    int(base.group(1), 16)))
    except OSError:
        pass
    return modules


def stack_guess(pid, task, stack_path):
    """The words on a thread's Windows stack that point into one of the
    program's own modules (Wine's are left out), from the outermost frame
    down, named by addr2line: a guess at its Windows frames (stale values
    from earlier calls included) for a thread Wine's own debugger can no
    longer see."""
    try:
        with open(stack_path, "rb") as source:
            words = source.read()
    except OSError:
        return "(its stack could not be read)\n"
    modules = pe_modules(pid)
    lines = []
    for offset in range(len(words) - 8, -1, -8):
        value = int.from_bytes(words[offset:offset + 8], "little")
        module = next((m for m in modules if m[0] < value < m[1]), None)
        if module is None:
            continue
        start, _, path, base = module
        where = run_debugger(["x86_64-w64-mingw32-addr2line", "-f", "-C", "-p", "-e", path,
                              f"{base + value - start:#x}"]).strip()
        lines.append(f"  {value:#x} {os.path.basename(path)}+{value - start:#x} {where}")
        if len(lines) == 60:
            break
    return "\n".join(lines) + "\n" if lines else "(no word on its stack points into a module)\n"


def gdb_view(tasks):
    """The Unix stacks through gdb, and the Windows process id read from the
    first thread's TEB (its ClientId), which gdb reaches through GS."""
    for task in tasks:
        stacks = f"/tmp/wine-hang-dump-{task}"
        # The thread ids in each thread's TEB (ClientId), its stack's base and
        # limit, and the stack itself, from limit to base, for stack_guess.
        text = run_debugger(["gdb", "-p", task, "-batch", "-nx",
                             "-ex", "p/x *(long*)($gs_base + 0x40)",
                             "-ex", "info threads", "-ex", "thread apply all bt 30",
                             "-ex", "thread apply all p/x *(long*)($gs_base + 0x48)",
                             "-ex", "thread apply all p/x *(long*)($gs_base + 0x8)@2",
                             "-ex", "thread apply all eval \"dump binary memory "
                             + stacks + "-%d *(long*)($gs_base+0x10) *(long*)($gs_base+0x8)\", "
                             "$_thread"])
        if "ptrace:" in text and "No threads" in text:
            continue  # An ended main thread: try the next.
        match = re.search(r"^\$1 = (0x[0-9a-f]+)$", text, re.MULTILINE)
        for number in sorted(set(re.findall(r"^Thread (\d+) \(Thread", text, re.MULTILINE)), key=int):
            path = f"{stacks}-{number}"
            text += (f"\nThread {number}: module addresses on its Windows stack, outermost first\n"
                     + stack_guess(tasks[0], task, path))
            try:
                os.remove(path)
            except OSError:
                pass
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


def dump(pid, command, deadline, folder):
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%dT%H%M%SZ")
    program = command.split(" ", 1)[0]
    name = os.path.basename(program.replace("\\", "/"))
    tasks_text, tasks = unix_tasks(pid)
    gdb_text, windows_pid = gdb_view(tasks)
    windows = f"{windows_pid:#x}" if windows_pid is not None else "unknown"
    windows_text = windows_threads(windows_pid)
    # Wine's own hang: the Windows process has ended (Wine lists none of its
    # threads) and its main thread with it, yet another Unix thread runs on,
    # so the process never exits. tools/run-tests.sh reruns only this.
    leader_gone = tasks_text.startswith(f"task {pid} ") and " Z (zombie)" in tasks_text.split("\n")[0]
    lost_exit = leader_gone and windows_text.startswith("(the process has no threads Wine knows of")
    text = (f"==== wine-hang-dump: {name} (Unix pid {pid}) still running after {deadline} s; "
            f"every thread follows, then it is killed\n"
            f"==== command: {command}\n"
            f"==== Unix threads of {name} (/proc)\n"
            f"{tasks_text}\n"
            f"==== Unix threads of {name} (gdb)\n"
            f"{gdb_text}\n"
            f"==== Windows threads of {name}, process {windows}\n"
            f"{windows_text}\n")
    if lost_exit:
        text += (f"==== wine-hang-dump: Wine ended the Windows process of {name} and its main "
                 f"thread, but not every thread: its exit never completes\n")
    # Wine's other hang: a thread opening a display context (ONNX Runtime's
    # adapter probe through dxgi does) waits for Wine's desktop process,
    # which others may be starting or ending at that moment, and never wakes.
    if "NtUserWaitForInputIdle" in gdb_text and "NtGdiOpenDCW" in gdb_text:
        text += (f"==== wine-hang-dump: {name} waits for Wine's desktop process to start "
                 f"while opening a display context\n")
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
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    pid, deadline, folder, command = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3], sys.argv[4]
    try:
        # Refers to this very process for as long as it lives, never to a
        # later one given the same number.
        process = os.pidfd_open(pid)
    except OSError:
        return 0  # Already ended.
    readable, _, _ = select.select([process], [], [], deadline if deadline > 0 else None)
    if readable:
        return 0
    dump(pid, command, sys.argv[2], folder)
    signal.pidfd_send_signal(process, signal.SIGKILL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
