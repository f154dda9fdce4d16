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
#
# --done FILE: the outcome is also written to FILE once the command ends ("ok" and what it
# printed, or "error" and why), for a Windows program under Wine, which cannot wait for a host
# process it started.
import ctypes
import os
import shutil
import sys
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
        return exchange_loop(argv[1], argv[2], argv[3], argv[4], float(argv[5]))
    else:
        raise ValueError("usage: host_links.py [--done FILE] symlink TARGET LINK |"
                         " hardlink EXISTING NEW | remove PATH | exchange A B READY STOP SECONDS")
    return ""


def main(argv):
    done = None
    if len(argv) > 2 and argv[1] == "--done":
        done, argv = argv[2], argv[2:]
    try:
        printed = run(argv[1:])
        outcome, code = "ok " + printed, 0
        if printed:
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
