#!/usr/bin/python3
"""The system path check on small made-up trees and install scripts: it
passes files of the listed packages and of what they depend on, and fails
files of other packages, missing files and files of no package."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_system_paths.py")

# Files of packages the real install script lists; composed so that this
# file does not name them to the check run over the real sources.
USR = "/" + "usr"
DEJAVU = USR + "/share/fonts/truetype/dejavu/DejaVuSans.ttf"  # fonts-dejavu-core
T1DISASM = USR + "/bin/t1disasm"                               # t1utils
PYTHON = USR + "/bin/python3"  # a link; python3.11-minimal owns its target
LS = USR + "/bin/ls"           # coreutils, Essential, recorded as /bin/ls


def run(packages, source_text, extra=()):
    with tempfile.TemporaryDirectory() as d:
        deps = os.path.join(d, "install-deps")
        with open(deps, "w") as f:
            f.write("#!/bin/sh\nPACKAGES=(\n  %s  # a comment\n)\n" % " ".join(packages))
        src = os.path.join(d, "src")
        os.mkdir(src)
        with open(os.path.join(src, "some_test.cpp"), "w") as f:
            f.write(source_text)
        p = subprocess.run([sys.executable, CHECK, "--install-deps", deps, "--scan", src] +
                           list(extra), capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr


class CheckSystemPaths(unittest.TestCase):
    def test_files_of_listed_packages_pass(self):
        rc, out = run(["t1utils", "fonts-dejavu-core"],
                      'const char* a = "%s";\n// run %s.\n' % (DEJAVU, T1DISASM))
        self.assertEqual(rc, 0, out)
        self.assertIn("2 system paths", out)

    def test_a_file_of_a_package_the_script_does_not_install_fails(self):
        rc, out = run(["t1utils"], 'std::string font = "%s";\n' % DEJAVU)
        self.assertEqual(rc, 1, out)
        self.assertIn("some_test.cpp:1: %s belongs to fonts-dejavu-core" % DEJAVU, out)

    def test_links_are_resolved_and_dependencies_followed(self):
        # python3-dev -> python3 -> python3.11 -> python3.11-minimal.
        rc, out = run(["python3-dev"], "#!%s\n" % PYTHON)
        self.assertEqual(rc, 0, out)
        rc, out = run(["t1utils"], "#!%s\n" % PYTHON)
        self.assertEqual(rc, 1, out)
        self.assertIn("python3.11-minimal", out)

    def test_essential_packages_and_merged_folders(self):
        rc, out = run(["t1utils"], '{"%s", "-A"}\n' % LS)
        self.assertEqual(rc, 0, out)

    def test_missing_files_fail(self):
        missing = USR + "/share/fonts/truetype/" + "korvane-no-such-folder/Font.ttf"
        rc, out = run(["fonts-dejavu-core"], 'f("%s");\n' % missing)
        self.assertEqual(rc, 1, out)
        self.assertIn(missing + " does not exist", out)
        # Paths given on the command line (the tests' own list) too.
        rc, out = run(["fonts-dejavu-core"], "", [missing])
        self.assertEqual(rc, 1, out)

    def test_scratch_and_deliberately_missing_paths_are_left_out(self):
        text = ('"/tmp/x.qgf" "/dev/null" "/nonexistent/font.ttf" "/home/u/a.qgf"\n'
                '"%s/nonexistent-folder/x.ttf" "/no/such/file.txt"\n' % USR)
        rc, out = run(["t1utils"], text)
        self.assertEqual(rc, 0, out)
        self.assertIn("0 system paths", out)

    def test_paths_inside_longer_words_are_not_taken(self):
        rc, out = run(["t1utils"], 'url = "http://example.org%s/x";\n' % USR)
        self.assertEqual(rc, 0, out)
        # A folder name that only starts like a system folder is not one.
        rc, out = run(["t1utils"], '"/optimizer_nimbus.txt" "/etcetera/x" "/usrdata/y"\n')
        self.assertEqual(rc, 0, out)
        self.assertIn("0 system paths", out)


if __name__ == "__main__":
    unittest.main()
