# What another user of the machine does to the product tree, done on the host side of a Wine
# test (Wine cannot make a link itself): links, hard links, and a folder exchanged with a link in
# a tight loop while the program writes or deletes.
#
#   python3 host_links.py [--done FILE] symlink TARGET LINK
#   python3 host_links.py [--done FILE] hardlink EXISTING NEW
#   python3 host_links.py [--done FILE] remove PATH
#       a link or file unlinked, a folder removed with all below it, never through a link
#   python3 host_links.py [--done FILE] exchange A B READY STOP SECONDS
#       exchanges A and B (renameat2 RENAME_EXCHANGE: both names swap at once) over and over,
#       writes READY after the first exchange, and stops when STOP exists or SECONDS have passed;
#       A and B are left as they were at the start. Prints the number of exchanges.
#   python3 host_links.py [--done FILE] during A B [WHEN [PAUSE]] -- COMMAND [ARGUMENT ...]
#       the same exchange loop while COMMAND runs, until it ends; exits with COMMAND's exit code
#       and writes the number of exchanges to FILE. WHEN says when the loop starts: "now" (the
#       default), "written:N" (once N files lie below A) or "gone:N" (once N of the files that
#       lay below A at the start are gone); PAUSE is how long each state is held, in seconds (0
#       by default).
#
# --done FILE: the outcome is also written to FILE once the command ends ("ok" and what it
# printed, or "error" and why), for a Windows program under Wine, which cannot wait for a host
# process it started.
import ctypes
import os
import shutil
import subprocess
import sys
import threading
import time

RENAME_EXCHANGE = 2
AT_FDCWD = -100


def exchanger():
    libc = ctypes.CDLL(None, use_errno=True)
    renameat2 = libc.renameat2
    renameat2.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p,
                          ctypes.c_uint]

    def exchange(a, b):
        if renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) != 0:
            error = ctypes.get_errno()
            raise OSError(error, os.strerror(error), a.decode())
    return exchange


def exchange_loop(a, b, ready, stop, seconds):
    exchange = exchanger()
    a, b = os.fsencode(a), os.fsencode(b)
    exchange(a, b)
    count = 1
    with open(ready, "w"):
        pass
    deadline = time.monotonic() + seconds
    while not os.path.exists(stop) and time.monotonic() < deadline:
        exchange(a, b)
        count += 1
    if count % 2 == 1:
        exchange(a, b)
        count += 1
    return str(count)


def files_below(folder):
    found = set()
    for parent, _, names in os.walk(folder):
        found.update(os.path.join(parent, name) for name in names)
    return found


def during(a, b, when, pause, command):
    exchange = exchanger()
    at_start = files_below(a)
    a, b = os.fsencode(a), os.fsencode(b)
    stop = threading.Event()
    count = [0]

    kind, _, number = when.partition(":")
    threshold = int(number) if number else 1

    def started():
        if kind == "written":
            return len(files_below(a)) >= threshold
        if kind == "gone":
            return len(at_start - files_below(a)) >= threshold
        return True

    def loop():  # ctypes lets go of the interpreter lock for each call
        while not stop.is_set() and not started():
            time.sleep(0.0005)
        while not stop.is_set():
            exchange(a, b)
            count[0] += 1
            if pause > 0:
                time.sleep(pause)

    thread = threading.Thread(target=loop)
    thread.start()
    try:
        code = subprocess.call(command)
    finally:
        stop.set()
        thread.join()
        if count[0] % 2 == 1:
            exchange(a, b)
            count[0] += 1
    return code, str(count[0])


def remove(path):
    if not os.path.lexists(path):
        return
    if os.path.islink(path) or not os.path.isdir(path):
        os.unlink(path)
        return
    for folder, _, _ in os.walk(path):
        os.chmod(folder, 0o755)
    shutil.rmtree(path)


def run(argv):
    command = argv[0] if argv else ""
    if command == "symlink" and len(argv) == 3:
        os.symlink(argv[1], argv[2])
    elif command == "hardlink" and len(argv) == 3:
        os.link(argv[1], argv[2])
    elif command == "remove" and len(argv) == 2:
        remove(argv[1])
    elif command == "exchange" and len(argv) == 6:
        return 0, exchange_loop(argv[1], argv[2], argv[3], argv[4], float(argv[5]))
    elif command == "during" and "--" in argv[3:]:
        split = argv.index("--")
        options = argv[3:split]
        when = options[0] if options else "now"
        pause = float(options[1]) if len(options) > 1 else 0.0
        kind, _, number = when.partition(":")
        if (kind not in ("now", "written", "gone") or not (number == "" or number.isdigit())
                or len(options) > 2 or split + 1 == len(argv)):
            raise ValueError("during A B [now|written|gone [PAUSE]] -- COMMAND ...")
        return during(argv[1], argv[2], when, pause, argv[split + 1:])
    else:
        raise ValueError("usage: host_links.py [--done FILE] symlink TARGET LINK |"
                         " hardlink EXISTING NEW | remove PATH | exchange A B READY STOP SECONDS |"
                         " during A B [WHEN [PAUSE]] -- COMMAND ...")
    return 0, ""


def main(argv):
    done = None
    if len(argv) > 2 and argv[1] == "--done":
        done, argv = argv[2], argv[2:]
    try:
        code, printed = run(argv[1:])
        outcome = "ok " + printed
        if printed and argv[1] != "during":
            print(printed)
    except Exception as error:  # reported to the waiting side, whatever it was
        outcome, code = "error " + str(error), 1
        print("host_links.py:", error, file=sys.stderr)
    if done:
        with open(done + ".part", "w") as out:
            out.write(outcome.strip() + "\n")
        os.rename(done + ".part", done)
    sys.exit(code)


if __name__ == "__main__":
    main(sys.argv)
