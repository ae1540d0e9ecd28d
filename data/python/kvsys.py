"""Routes the output of scripts into the editor and lets the editor stop a
running script.

The editor imports this module when scripting starts and installs
my_trace with sys.settrace. Standard output and error output become writers
that pass their text to the editor's built-in module kvsysc.
"""

import sys

import kvsysc


class Stopped(BaseException):
    """Ends a script that the editor asked to stop. It derives from
    BaseException so that "except Exception:" in a script cannot swallow
    it."""


def my_trace(frame, event, arg):
    """Reports each traced line to the editor; removes itself and ends the
    script when the editor answers 0."""
    if kvsysc.KV_DebugTrace(frame.f_lineno) == 0:
        sys.settrace(None)
        raise Stopped("The script was stopped")
    return my_trace


class _Writer:
    """A text stream whose writes go to one of the editor's hooks."""

    encoding = "utf-8"
    errors = "strict"

    def __init__(self, send):
        self._send = send

    def write(self, text):
        self._send(text)
        return len(text)

    def writelines(self, lines):
        for line in lines:
            self.write(line)

    def flush(self):
        pass

    def isatty(self):
        return False


sys.stdout = _Writer(kvsysc.KV_StdOutMessage)
sys.stderr = _Writer(kvsysc.KV_StdErrMessage)
