#!/usr/bin/env python3
"""Checks that every path a package's Markdown file names is in that package: each inline code
span that reads as a relative path (a "/" in a word of path characters) and each relative link
or picture. A path is taken relative to the package's root, or to the
Markdown file's folder; `<rid>` stands for each of win-x86 and win-x64, `<arch>` for ia32 and x64,
any other `<...>` and `*` for any name. Code blocks are commands and programs a reader writes
beside the package, and are left out, as are paths after `<!-- not in the package: PATH ... -->`
(what a reader's own project makes, such as a publish folder).

    check_readme_paths.py [--label NAME] ROOT MARKDOWN...   (MARKDOWN relative to ROOT)
"""
import glob
import os
import re
import sys

PLACEHOLDERS = {"<rid>": ("win-x86", "win-x64"), "<arch>": ("ia32", "x64")}


def named_paths(text):
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    outside = set()
    for m in re.finditer(r"<!-- not in the package: (.*?) -->", text, re.S):
        outside.update(m.group(1).split())
    paths = []
    for m in re.finditer(r"\]\(([^)\s]+)\)", text):
        target = m.group(1).split("#")[0]
        if target and not re.match(r"[a-z]+:", target):
            paths.append(target)
    for m in re.finditer(r"`([^`\n]+)`", text):
        token = m.group(1)
        if re.fullmatch(r"[\w.<>*-]+(/[\w.<>*-]*)+", token) and "..." not in token \
                and not token.startswith(("-", ".")):
            paths.append(token)
    return [p for p in paths if not any(p == o or p.startswith(o.rstrip("/") + "/") for o in outside)]


def expansions(path):
    for placeholder, values in PLACEHOLDERS.items():
        if placeholder in path:
            return [e for v in values for e in expansions(path.replace(placeholder, v))]
    return [re.sub(r"<[^>]*>", "*", path)]


def present(root, folder, path):
    for base in (root, folder):
        if glob.glob(os.path.join(base, path.rstrip("/"))):
            return True
    return False


def main():
    args = sys.argv[1:]
    label = ""
    if args[:1] == ["--label"]:
        label, args = args[1] + " ", args[2:]
    root, *markdown = args
    failed = 0
    for rel in markdown:
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            print(f"FAIL {label}{rel} is in the package")
            failed += 1
            continue
        with open(path, encoding="utf-8") as f:
            names = named_paths(f.read())
        missing = sorted({p for p in names for e in expansions(p)
                          if not present(root, os.path.dirname(path), e)})
        if missing:
            print(f"FAIL {label}{rel} names what the package lacks: {', '.join(missing)}")
            failed += 1
        else:
            print(f"PASS every one of the {len(set(names))} paths {label}{rel} names is in the package")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
