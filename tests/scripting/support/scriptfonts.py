"""What the Python tests of the font scripting types share: the real fonts
they use, native files the engine writes from them, font generation through
fontio, and the check of a refusal's type and text."""

import os
import shutil
import subprocess
import sys
import tempfile

import KV

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import nativefonts  # noqa: E402

FONTIO = os.path.join(os.path.dirname(KV.__file__), "..", "tests", "fontio")
HERE = os.path.dirname(os.path.abspath(__file__))
NAME_TABLE = os.path.join(HERE, "..", "..", "..", "data", "mapping", "STANDARD.NAM")

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DEJAVU_OBLIQUE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"
NIMBUS_SANS = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
NIMBUS_SANS_ITALIC = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Italic.otf"
NIMBUS_ROMAN = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1"
NIMBUS_ROMAN_AFM = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm"

CXX = "CXX: type error."

WORK = tempfile.TemporaryDirectory()

# Generation starts fontio's embedded interpreter (the feature compiler),
# whose own allocations the leak checker is told about as in the C++ tests.
_generating = dict(os.environ, LSAN_OPTIONS="suppressions=" + os.path.join(HERE, "..", "..", "support",
                                                                           "lsan_python.supp"))
# fontio carries its own sanitizer runtimes; the tools it runs (the OpenType
# converter) are not built with them and must not get them preloaded.
_generating.pop("LD_PRELOAD", None)


def work_file(name):
    return os.path.join(WORK.name, name)


def native(source, name):
    """The source font written as a native file by the engine (a Type 1
    font with its AFM file beside it)."""
    if source.endswith(".t1"):  # the readers go by the extension
        src = work_file(name + ".pfa")
        if not os.path.exists(src):
            shutil.copy(source, src)
            shutil.copy(NIMBUS_ROMAN_AFM, work_file(name + ".afm"))
        source = src
    return nativefonts.native(source, name)


def generate(source, out, *options):
    """The font generated as the editor generates it, with the options set
    (NAME=VALUE) as the Options sheet would set them."""
    args = [FONTIO]
    for o in options:
        args += ["-o", o]
    subprocess.run(args + [source, out], check=True, stdout=subprocess.DEVNULL, env=_generating)


def refused(test, error, text, action):
    with test.assertRaises(error) as e:
        action()
    test.assertEqual(str(e.exception), text)


def assign(obj, name, value):
    def run():
        setattr(obj, name, value)
    return run
