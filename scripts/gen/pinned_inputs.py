"""The outside inputs the data generators were last run on, and the rule
their --check follows.

A generator records the SHA-256 of each outside file it reads (and the
versions of the Python modules whose tables it reads) when its output is
committed. --check then:
  - when every input is the recorded one, regenerates the files and compares
    them whole;
  - when an input differs (a distribution update brought a newer Unicode,
    Python or Ghostscript), compares only what the shipped files hold: every
    entry in them must still be what the installed inputs give, and entries
    the newer inputs add are not asked for. The shipped files stay right for
    what they claim until someone regenerates them.
"""

import hashlib
import sys


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            h.update(block)
    return h.hexdigest()


def python_version():
    return "%d.%d" % sys.version_info[:2]


def differing(recorded, actual):
    """The names of the inputs whose recorded and actual identities differ."""
    return sorted(k for k in set(recorded) | set(actual) if recorded.get(k) != actual.get(k))


def report(differ):
    if differ:
        print("inputs differ from the recorded ones (%s): comparing what the shipped files hold"
              % ", ".join(differ))
    else:
        print("inputs are the recorded ones: comparing whole files")


def lines_held(shipped, regenerated):
    """Claimed comparison of two texts of one header line and entry lines:
    the same header, and every shipped entry among the regenerated ones."""
    a = shipped.splitlines(True)
    b = regenerated.splitlines(True)
    if not a or not b or a[0] != b[0]:
        return False
    entries = set(b[1:])
    return all(line in entries for line in a[1:])
