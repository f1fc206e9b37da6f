"""Checks the seatwatch package's Depends and Recommends against what its programs loaded.

Runs inside the root the package is installed in: python3 - <loads-folder>. The folder holds,
per traced run <name>, the dynamic loader's record (<name>.ld.<pid>, LD_DEBUG=files,libs) and,
for runs that may draw, the files they opened (<name>.strace). A run named "postgresql" may load what Recommends brings; the
others only what Depends brings. Prints one line per fault and exits 1 if there is any.
"""
import glob
import os
import re
import subprocess
import sys

folder = sys.argv[1]
OPTIONAL_RUNS = {"postgresql"}
# Installed by Depends but run by the maintainer scripts (sysusers, tmpfiles), never loaded.
SCRIPT_TOOLS = {"systemd"}


def query(*args):
    return subprocess.run(["dpkg-query", *args], capture_output=True, text=True).stdout


def groups(field):
    """Depends-style text -> list of alternative groups of package names."""
    result = []
    for group in field.split(","):
        names = [re.sub(r"[\s(].*|:any$", "", alt.strip()) for alt in group.split("|")]
        names = [n for n in names if n]
        if names:
            result.append(names)
    return result


# Every installed package: what it depends on and what it provides.
depends, providers = {}, {}
for line in query("-W", "-f=${Package}\t${db:Status-Abbrev}\t${Depends}, ${Pre-Depends}\t${Provides}\n").splitlines():
    name, status, deps, provides = line.split("\t")
    if not status.startswith("ii"):
        continue
    depends[name] = [alt for group in groups(deps) for alt in group]
    providers.setdefault(name, set()).add(name)
    for provided in groups(provides):
        providers.setdefault(provided[0], set()).add(name)


def closure(roots):
    seen, todo = set(), list(roots)
    while todo:
        for package in providers.get(todo.pop(), ()):
            if package not in seen:
                seen.add(package)
                todo.extend(depends.get(package, ()))
    return seen


own_depends = groups(query("-W", "-f=${Depends}", "seatwatch"))
own_recommends = groups(query("-W", "-f=${Recommends}", "seatwatch"))
by_depends = closure(alt for group in own_depends for alt in group) | {"seatwatch"}
by_recommends = by_depends | closure(alt for group in own_recommends for alt in group)


def owners(paths):
    """path -> owning package, trying the path as opened and as the /usr merge spells it."""
    spellings = {}
    for path in paths:
        real = os.path.realpath(path)
        for candidate in {path, real}:
            spellings.setdefault(candidate, path)
            merged = re.sub(r"^/usr/(lib|bin|sbin)/", r"/\1/", candidate)
            spellings.setdefault(merged, path)
    found = {}
    for line in query("-S", *sorted(spellings)).splitlines():
        if line.startswith("diversion") or ": " not in line:
            continue
        packages, path = line.split(": ", 1)
        if path in spellings:
            found[spellings[path]] = packages.split(",")[0].strip().split(":")[0]
    return found


faults = []
loaded_everywhere = set()
runs = sorted({os.path.basename(p).split(".")[0] for p in glob.glob(os.path.join(folder, "*.ld.*"))})
if not runs:
    faults.append("no traced run found in " + folder)
for run in runs:
    # The objects the loader mapped: a name it looked up is the file it last tried for it.
    libraries = set()
    for record in glob.glob(os.path.join(folder, run + ".ld.*")):
        tried = None
        for line in open(record, errors="replace"):
            m = re.search(r"trying file=(\S+)", line)
            if m:
                tried = m.group(1)
            m = re.search(r"\bfile=(\S+) \[\d+\];\s+generating link map", line)
            if m:
                name = m.group(1)
                path = name if name.startswith("/") else tried
                if path is None or os.path.basename(path) != os.path.basename(name):
                    faults.append(f"{run}: cannot tell where {name} was loaded from")
                elif not path.startswith("/opt/seatwatch/"):
                    libraries.add(path)
    fonts = set()
    if os.path.exists(os.path.join(folder, run + ".strace")):
        for line in open(os.path.join(folder, run + ".strace"), errors="replace"):
            m = re.search(r'openat\([^"]*"(/usr/share/fonts/[^"]+)"', line)
            if m and os.path.isfile(m.group(1)):
                fonts.add(m.group(1))
    if not libraries:
        faults.append(f"{run}: the loader's record is empty")
    found = owners(libraries | fonts)
    allowed = by_recommends if run in OPTIONAL_RUNS else by_depends
    for path in sorted(libraries | fonts):
        package = found.get(path)
        if package is None:
            faults.append(f"{run}: {path} is loaded but belongs to no package")
        elif package not in allowed:
            reach = "Depends or Recommends" if run in OPTIONAL_RUNS else "Depends"
            faults.append(f"{run}: {path} ({package}) is loaded but not reached through {reach}")
        else:
            loaded_everywhere.add(package)

# The other way round: each entry is there because something loads it.
for group in own_depends + own_recommends:
    if SCRIPT_TOOLS & set(group):
        continue
    if not any(providers.get(alt, set()) & loaded_everywhere for alt in group):
        faults.append("nothing loaded from " + " | ".join(group) + ", yet it is depended on")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
