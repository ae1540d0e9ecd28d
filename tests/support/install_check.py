#!/usr/bin/python3
"""Installs the build into a scratch prefix and tries the installed programs.

The prefix must hold the programs (linked from bin/ into their program
folder), the plug-ins, the data folders of the editor and the converter,
desktop entries that desktop-file-validate accepts, MIME types that
update-mime-database reads, and the icons. The installed editor is then
started offscreen on a font with a settings folder of its own: it opens the
font, loads its plug-ins from the prefix (not from the build), and ends on
SIGTERM.

usage: install_check.py BUILD_DIR FONT
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

CMAKE = "/usr/bin/cmake"
VALIDATE = "/usr/bin/desktop-file-validate"
UPDATE_MIME = "/usr/bin/update-mime-database"

faults = []


def fault(text):
    faults.append(text)
    print("FAULT: " + text)


def main():
    build, font = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="kvinstall") as tmp:
        prefix = os.path.join(tmp, "prefix")
        r = subprocess.run([CMAKE, "--install", build, "--prefix", prefix],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            print(r.stdout)
            sys.exit("cmake --install failed")
        program_dir = os.path.join(prefix, "lib", "korvane46")
        expected = [
            "bin/korvane46", "bin/pelmarond",
            "lib/korvane46/korvane46", "lib/korvane46/pelmarond",
            "lib/korvane46/vorlatt.so", "lib/korvane46/korvanetrace.so",
            "lib/korvane46/mapping", "lib/korvane46/encoding", "lib/korvane46/codepage",
            "lib/korvane46/data", "lib/korvane46/python/kvsys.py",
            "lib/korvane46/files/encoding", "lib/korvane46/files/dummy.bin",
            "share/applications/korvane46.desktop", "share/applications/pelmarond.desktop",
            "share/mime/packages/korvane46.xml",
            "share/icons/hicolor/32x32/apps/korvane46.png",
            "share/icons/hicolor/32x32/apps/pelmarond.png",
        ]
        for e in expected:
            if not os.path.exists(os.path.join(prefix, e)):
                fault("not installed: " + e)
        for p in ("korvane46", "pelmarond"):
            link = os.path.join(prefix, "bin", p)
            if os.path.realpath(link) != os.path.realpath(os.path.join(program_dir, p)):
                fault("bin/%s does not lead to the program folder" % p)
        for entry in ("korvane46", "pelmarond"):
            path = os.path.join(prefix, "share/applications/%s.desktop" % entry)
            r = subprocess.run([VALIDATE, path], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
            if r.returncode != 0 or r.stdout.strip():
                fault("desktop-file-validate %s: %s" % (entry, r.stdout.strip()))
            text = open(path, encoding="utf-8").read()
            if "Exec=%s/bin/%s" % (prefix, entry) not in text:
                fault("%s.desktop does not start the installed program" % entry)
        mime = os.path.join(prefix, "share", "mime")
        mime_env = dict(os.environ, XDG_DATA_DIRS=os.path.join(prefix, "share"))
        r = subprocess.run([UPDATE_MIME, mime], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, env=mime_env)
        if r.returncode != 0 or r.stdout.strip():
            fault("update-mime-database: " + r.stdout.strip())
        for t in ("x-korvane-font", "x-korvane-archive", "x-korvane-workspace"):
            if not os.path.exists(os.path.join(mime, "application", t + ".xml")):
                fault("MIME type application/%s not known after update-mime-database" % t)

        # The installed editor on a font, offscreen, with its own settings.
        config = os.path.join(tmp, "config")
        os.makedirs(os.path.join(config, "Korvane"))
        with open(os.path.join(config, "Korvane", "korvane46.ini"), "w") as f:
            # QSettings keeps its group "General" as "%General".
            f.write("[%General]\nInitialized=1\n")
        env = dict(os.environ)
        env.update({"QT_QPA_PLATFORM": "offscreen", "XDG_CONFIG_HOME": config,
                    "XDG_DATA_HOME": os.path.join(tmp, "data"), "HOME": tmp,
                    "ASAN_OPTIONS": "detect_leaks=0"})
        out_path = os.path.join(tmp, "editor.out")
        with open(out_path, "w") as out:
            editor = subprocess.Popen([os.path.join(prefix, "bin", "korvane46"), font],
                                      stdin=subprocess.DEVNULL, stdout=out,
                                      stderr=subprocess.STDOUT, env=env, cwd=tmp)
        opened = False
        maps = ""
        deadline = time.time() + 90
        while time.time() < deadline and editor.poll() is None:
            text = open(out_path, errors="replace").read()
            if "korvane46: opened " + font in text:
                opened = True
                maps = open("/proc/%d/maps" % editor.pid).read()
                break
            time.sleep(0.2)
        if not opened:
            fault("the installed editor did not open the font: " + open(out_path, errors="replace").read())
        else:
            # The tracing plug-in stays loaded; the primitives stay only
            # while they offer primitives. Either comes from the prefix.
            for plugin, needed in (("korvanetrace.so", True), ("vorlatt.so", False)):
                where = [l.split()[-1] for l in maps.splitlines() if l.endswith("/" + plugin)]
                if not where and needed:
                    fault("the installed editor did not load " + plugin)
                elif not all(os.path.realpath(w).startswith(os.path.realpath(program_dir)) for w in where):
                    fault("%s was loaded from %s, not from the prefix" % (plugin, where[0]))
            for lib in ("libkorvane_ui.so", "libkorvane_engine.so"):
                where = [l.split()[-1] for l in maps.splitlines() if l.endswith("/" + lib)]
                if where and not all(os.path.realpath(w).startswith(os.path.realpath(program_dir)) for w in where):
                    fault("%s was loaded from %s, not from the prefix" % (lib, where[0]))
        if editor.poll() is None:
            editor.send_signal(signal.SIGTERM)
        try:
            editor.wait(timeout=15)
        except subprocess.TimeoutExpired:
            editor.kill()
            editor.wait()
            fault("the installed editor did not end on SIGTERM")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
