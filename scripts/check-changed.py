#!/usr/bin/env python3
"""Compiles each source and header changed since a commit on its own.

Each file is compiled alone with -fsyntax-only and the flags its target
compiles it with in a tree configured without the precompiled header nor
unity batches (build-check-nopch, by scripts/check-build.sh changed): a
missing include shows at once, not after the whole tree is built. A header is
compiled through the one-line source the header check makes for it.

Usage: check-changed.py <build dir> <commit>   check the files changed since
                                               <commit>, committed or not,
                                               and new files not yet added
       check-changed.py <build dir> --self-test
                                               check that a source and a
                                               header each missing an include
                                               are caught, and their whole
                                               copies pass
Prints each file that fails with its first errors and exits 1 when one does.
"""
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXTENSIONS = (".cpp", ".cc", ".h", ".hpp")
# Flags that would bring a precompiled header back in.
PCH = re.compile(r"cmake_pch|-include-pch")


def load_commands(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    commands = {}
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        commands[os.path.realpath(e["file"])] = (e["directory"], args)
    return commands


def header_source(build, rel):
    """The one-line source the header check compiles the header through."""
    ident = re.sub(r"[^A-Za-z0-9_]", "_", rel)
    if ident[0].isdigit():
        ident = "_" + ident
    return os.path.realpath(os.path.join(build, "header-check", ident + ".cpp"))


def syntax_command(directory, args, entry, source):
    """The target's command for `entry` with `source` in its place and
    -fsyntax-only instead of an object file."""
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif a in ("-c", "-MD", "-MMD"):
            pass
        elif PCH.search(a):
            raise SystemExit("the build tree compiles with a precompiled header: " + a)
        elif os.path.realpath(os.path.join(directory, a)) == entry:
            out.append(source)
        else:
            out.append(a)
    return out + ["-fsyntax-only"]


def compile_one(directory, args, entry, source):
    cmd = syntax_command(directory, args, entry, source)
    p = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
    return p.returncode == 0, p.stderr


def first_errors(text, n=3):
    lines = [l for l in text.splitlines() if "error:" in l]
    return lines[:n] or text.splitlines()[:n]


def plan(build, commands, files):
    """(file, directory, args, source to compile) for each file; the files no
    target compiles come back apart."""
    jobs, unknown = [], []
    for rel in files:
        path = os.path.realpath(os.path.join(ROOT, rel))
        key = path if rel.endswith((".cpp", ".cc")) else header_source(build, rel)
        if key not in commands:
            unknown.append(rel)
            continue
        directory, args = commands[key]
        jobs.append((rel, directory, args, key, key))
    return jobs, unknown


def run(jobs, workers):
    with ThreadPoolExecutor(max_workers=workers) as pool:
        results = list(pool.map(lambda j: (j[0],) + compile_one(*j[1:]), jobs))
    return [(rel, err) for rel, ok, err in results if not ok]


def changed_files(commit):
    def git(*a):
        return subprocess.run(["git", "-C", ROOT, *a], check=True, capture_output=True,
                              text=True).stdout.split("\0")
    # Since where this branch left the commit: what others added to it
    # later is not this change's.
    base = git("merge-base", commit, "HEAD")[0].strip()
    names = set(git("diff", "-z", "--name-only", "--diff-filter=d", base))
    names |= set(git("ls-files", "-z", "--others", "--exclude-standard"))
    return sorted(n for n in names
                  if n.endswith(EXTENSIONS) and not n.startswith("build")
                  and os.path.isfile(os.path.join(ROOT, n)))


def check(build, commit, workers):
    files = changed_files(commit)
    commands = load_commands(build)
    jobs, unknown = plan(build, commands, files)
    print(f"{len(jobs)} file(s) changed since {commit} compiled alone")
    for rel in unknown:
        # fuzz/ is built only by scripts/fuzz.sh; anything else is news.
        print(f"  not compiled by any target of the tree: {rel}")
    faults = run(jobs, workers)
    for rel, err in faults:
        print(f"FAILED {rel}")
        for line in first_errors(err):
            print("      " + line)
    return 1 if faults else 0


# The plants: a file of the tree whose copy loses its include lines that
# match, and a name the copy still uses, so that the compiler must miss it.
# The source loses the one include it needs for db::abort(); the header every
# include (its own names come from them alone).
SOURCE_PLANT = ("data/Pacotes.cpp", re.compile(r'^#include "platform/db/Error\.h"\n', re.M), "db::abort()")
HEADER_PLANT = ("platform/db/Error.h", re.compile(r"^#include .*\n", re.M), "QStringList")


def self_test(build, workers):
    commands = load_commands(build)
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        jobs = []
        for kind, (rel, line, used) in (("source", SOURCE_PLANT), ("header", HEADER_PLANT)):
            with open(os.path.join(ROOT, rel)) as f:
                text = f.read()
            stripped = line.sub("", text)
            if stripped == text or used not in stripped:
                print(f"self-test cannot plant: {rel} has no line '{line.pattern}' or no use of {used}")
                return 1
            jobs_of = plan(build, commands, [rel])[0]
            if not jobs_of:
                print(f"self-test: no command compiles {rel}")
                return 1
            _, directory, args, entry, _ = jobs_of[0]
            name = os.path.basename(rel)
            for planted in (False, True):
                d = os.path.join(tmp, kind + ("-planted" if planted else "-whole"))
                os.makedirs(d)
                copy = os.path.join(d, name)
                with open(copy, "w") as f:
                    f.write(stripped if planted else text)
                source = copy
                if kind == "header":
                    # The header's copy is what the one-line source includes.
                    source = os.path.join(d, "check.cpp")
                    with open(source, "w") as f:
                        f.write(f'#include "{copy}"\n')
                jobs.append((f"{kind} {'planted' if planted else 'whole'}", directory, args, entry, source))
        faults = dict(run(jobs, workers))
    for label, *_ in jobs:
        failed = label in faults
        want = label.endswith("planted")
        if failed != want:
            ok = False
            print(f"self-test failed: {label} copy {'failed' if failed else 'passed'}")
            if failed:
                print(*first_errors(faults[label]), sep="\n")
    if ok:
        print("self-test passed: a source and a header each missing an include were caught, "
              "their whole copies compiled")
    return 0 if ok else 1


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    build, what = argv[1], argv[2]
    workers = int(os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", os.cpu_count() or 4))
    if what == "--self-test":
        return self_test(build, workers)
    return check(build, what, workers)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
