"""The Debian fonts the scripting tests read, written once per test run as
native files by the build's fontio."""

import os
import subprocess
import tempfile

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NIMBUS_SANS = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
NIMBUS_SANS_BOLD = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf"
NIMBUS_ROMAN = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf"

_work = tempfile.TemporaryDirectory()


def native(source, name, *options):
    """The font as a native file NAME.qgf (made on the first call); each
    option NAME=VALUE is set as the Options sheet would before it is read."""
    import KV  # the caller has set up the profile folder first
    out = os.path.join(_work.name, name + ".qgf")
    if not os.path.exists(out):
        fontio = os.path.join(os.path.dirname(KV.__file__), "..", "tests", "fontio")
        settings = [a for o in options for a in ("-o", o)]
        subprocess.run([fontio, *settings, source, out], check=True, stdout=subprocess.DEVNULL)
    return out
