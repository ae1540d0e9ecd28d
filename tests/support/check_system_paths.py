#!/usr/bin/python3
"""Checks that every system file the tests name comes from an installed package.

Every absolute path into the system folders (usr, bin, sbin, lib*, etc and
opt at the root) named in the scanned sources, and every path given on the command line, must
exist and, after its links are resolved, belong (dpkg -S) to a package that
the install script lists, to one those depend on (Depends and Pre-Depends,
followed through alternatives and virtual packages that are installed), or to
an Essential package, which every Debian system has. Left out by rule: paths
outside those folders (scratch places such as /tmp and /dev, made-up data
paths such as /home/u/a.qgf) and paths with a component that starts with
"nonexistent", which tests name to be missing on purpose.

A missing install step then fails here, on the machine that has the file
from elsewhere, and not only on a fresh one.

usage: check_system_paths.py --install-deps FILE [--scan DIR]... [PATH]...
Exit status 0 when every path passes, 1 otherwise (each fault on a line).
"""

import argparse
import os
import re
import subprocess
import sys

SYSTEM_ROOTS = ("usr", "bin", "sbin", "lib", "lib32", "lib64", "libx32", "etc", "opt")

# An absolute path: not preceded by a character that would make it part of
# a longer word or path, made of the characters file names here use.
PATH_RE = re.compile(r"(?<![\w./~$-])(/(?:%s)(?![\w.+@%%-])(?:/[\w.+@%%-]+)*/?)" % "|".join(SYSTEM_ROOTS))

# Folders merged into /usr: dpkg records some files under the old name.
MERGED = ("bin", "sbin", "lib", "lib32", "lib64", "libx32")

SKIP_DIRS = {".git", "__pycache__"}

DPKG_QUERY = "/usr/bin/dpkg-query"  # dpkg, Essential


def listed_packages(install_deps):
    """The package names in the PACKAGES=( ... ) array of the install script."""
    text = open(install_deps, encoding="utf-8").read()
    m = re.search(r"^PACKAGES=\((.*?)^\)", text, re.S | re.M)
    if not m:
        sys.exit("%s: no PACKAGES=( ... ) list" % install_deps)
    names = []
    for line in m.group(1).splitlines():
        names.extend(line.split("#", 1)[0].split())
    return names


def installed_packages():
    """name -> (depends text, essential) for every installed package, and
    virtual name -> providers."""
    out = subprocess.run(
        [DPKG_QUERY, "-W", "-f",
         "${Package}\t${db:Status-Abbrev}\t${Essential}\t${Provides}\t"
         "${Pre-Depends}, ${Depends}\n"],
        check=True, capture_output=True, text=True).stdout
    packages, provides = {}, {}
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) != 5 or not fields[1].startswith("ii"):
            continue
        name, _, essential, provided, depends = fields
        packages[name] = (depends, essential == "yes")
        for p in provided.split(","):
            p = p.split("(")[0].strip()
            if p:
                provides.setdefault(p, set()).add(name)
    return packages, provides


def allowed_packages(listed):
    """The listed packages, the Essential ones, and everything they depend on."""
    packages, provides = installed_packages()

    def satisfying(name):
        name = name.split(":")[0]
        found = set(provides.get(name, ()))
        if name in packages:
            found.add(name)
        return found

    todo = [p for p in listed if p in packages]
    todo += [p for p, (_, essential) in packages.items() if essential]
    allowed = set()
    while todo:
        p = todo.pop()
        if p in allowed:
            continue
        allowed.add(p)
        for group in packages[p][0].split(","):
            for alternative in group.split("|"):
                name = alternative.split("(")[0].strip()
                if name:
                    todo.extend(satisfying(name) - allowed)
    return allowed


def owners(paths):
    """path -> set of owning packages, for the paths dpkg knows."""
    result = {}
    if not paths:
        return result
    proc = subprocess.run([DPKG_QUERY, "-S"] + sorted(paths), capture_output=True, text=True)
    for line in proc.stdout.splitlines():
        if line.startswith("diversion by"):
            continue
        names, sep, path = line.partition(": ")
        if not sep:
            continue
        result.setdefault(path, set()).update(
            n.strip().split(":")[0] for n in names.split(","))
    return result


def checked(path):
    """True when the rule puts the path under the check."""
    parts = path.strip("/").split("/")
    if parts[0] not in SYSTEM_ROOTS:
        return False
    return not any(p.startswith("nonexistent") for p in parts)


def named_paths(root):
    """(file, line number, path) for every system path the sources name."""
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS)
        for name in sorted(files):
            file = os.path.join(folder, name)
            try:
                data = open(file, "rb").read()
            except OSError:
                continue
            if b"\0" in data:
                continue  # fonts and other binary fixtures
            text = data.decode("utf-8", "replace")
            for number, line in enumerate(text.splitlines(), 1):
                for m in PATH_RE.finditer(line):
                    path = m.group(1).rstrip(".")
                    if checked(path):
                        yield file, number, path


def check(install_deps, roots, extra):
    """The faults, one text each."""
    wanted = {}  # path -> first place it is named
    for root in roots:
        for file, number, path in named_paths(root):
            wanted.setdefault(path, "%s:%d" % (file, number))
    for path in extra:
        if checked(path):
            wanted.setdefault(path, "(named by a test)")

    faults = []
    resolved = {}
    for path, where in sorted(wanted.items()):
        if not os.path.exists(path):
            faults.append("%s: %s does not exist" % (where, path))
            continue
        real = os.path.realpath(path)
        resolved[path] = real
    lookup = set(resolved.values())
    for real in list(lookup):
        parts = real.strip("/").split("/")
        if parts[0] == "usr" and len(parts) > 1 and parts[1] in MERGED:
            lookup.add("/" + "/".join(parts[1:]))
    owned = owners(lookup)
    allowed = allowed_packages(listed_packages(install_deps))
    for path, real in sorted(resolved.items()):
        parts = real.strip("/").split("/")
        found = set(owned.get(real, ()))
        if parts[0] == "usr" and len(parts) > 1 and parts[1] in MERGED:
            found |= owned.get("/" + "/".join(parts[1:]), set())
        shown = path if real == path else "%s (%s)" % (path, real)
        if not found:
            faults.append("%s: %s belongs to no package" % (wanted[path], shown))
        elif not found & allowed:
            faults.append("%s: %s belongs to %s, which %s does not install" %
                          (wanted[path], shown, ", ".join(sorted(found)), install_deps))
    return faults, len(wanted)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--install-deps", required=True)
    parser.add_argument("--scan", action="append", default=[])
    parser.add_argument("paths", nargs="*")
    args = parser.parse_args()
    faults, count = check(args.install_deps, args.scan, args.paths)
    for f in faults:
        print(f)
    if faults:
        print("%d of %d system paths fail" % (len(faults), count))
        return 1
    print("%d system paths, all installed by %s" % (count, args.install_deps))
    return 0


if __name__ == "__main__":
    sys.exit(main())
