"""One scratch folder for a browser test run: every temporary file of the test, of Chromium and of
chromedriver goes below it (TMPDIR points there), and it is removed when the run ends, however it
ends (failure, Ctrl-C, SIGTERM)."""
import atexit
import os
import shutil
import signal
import sys
import tempfile


def scratch(prefix):
    path = tempfile.mkdtemp(prefix=prefix)
    os.environ["TMPDIR"] = path  # what the browser and its driver are started with
    tempfile.tempdir = path

    def remove():
        shutil.rmtree(path, ignore_errors=True)

    atexit.register(remove)
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda number, _frame: sys.exit(128 + number))  # unwinds through the finally blocks
    return path
