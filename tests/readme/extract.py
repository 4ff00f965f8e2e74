#!/usr/bin/env python3
"""Extracts the code blocks a reader would run from the repository's Markdown files.

    extract.py REPO OUT_DIR

Every fenced block with a language tag (```cpp, ```csharp, ```js, ```sh, ```json, ...) in a
Markdown file that git tracks is written as OUT_DIR/NNN.<ext>, exactly as printed, and listed in
OUT_DIR/blocks.tsv (number, language, file, line, name). A file name after the language
(```cpp host.cpp) is the block's name: the sh blocks of the same Markdown file find it under that
name in their folder. A block is left out only when the line just before its fence is a comment
that says why:

    <!-- not run: the reason -->

A block of a language that no check runs is an error, so that a new kind of block cannot go
unchecked by accident. Blocks without a language tag are listings (output, folder trees) and are
not run.
"""
import os
import re
import subprocess
import sys

EXTENSIONS = {
    "cpp": "cpp", "c++": "cpp",
    "csharp": "cs", "cs": "cs", "c#": "cs",
    "js": "js", "javascript": "js",
    "sh": "sh", "bash": "sh", "shell": "sh",
    "json": "json",
}
NOT_RUN = re.compile(r"^\s*<!--\s*not run:\s*\S.*-->\s*$")
FENCE = re.compile(r"^(\s*)(```+|~~~+)\s*([^\s`]*)(?:\s+([\w.-]+))?\s*$")


def blocks(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        match = FENCE.match(lines[i])
        if not match:
            i += 1
            continue
        indent, fence, language, name = match.groups()
        start = i
        body = []
        i += 1
        while i < len(lines) and not (lines[i].strip().startswith(fence[0] * len(fence))
                                      and lines[i].strip().strip(fence[0]) == ""):
            body.append(lines[i][len(indent):] if lines[i].startswith(indent) else lines[i])
            i += 1
        i += 1
        previous = lines[start - 1] if start > 0 else ""
        yield start + 1, language.lower(), name or "", body, bool(NOT_RUN.match(previous))


def main():
    repo, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    files = subprocess.run(["git", "-C", repo, "ls-files", "*.md"], check=True,
                           capture_output=True, text=True).stdout.split()
    listing, errors, skipped = [], [], 0
    for name in sorted(files):
        for line, language, file_name, body, not_run in blocks(os.path.join(repo, name)):
            if not language:
                continue
            if not_run:
                skipped += 1
                continue
            extension = EXTENSIONS.get(language)
            if extension is None:
                errors.append(f"{name}:{line}: no check runs ```{language} blocks; mark it "
                              "<!-- not run: why --> on the line before, or add a runner")
                continue
            number = len(listing) + 1
            with open(os.path.join(out, f"{number:03d}.{extension}"), "w", encoding="utf-8") as f:
                f.write("\n".join(body) + "\n")
            listing.append(f"{number:03d}\t{extension}\t{name}\t{line}\t{file_name}")
    with open(os.path.join(out, "blocks.tsv"), "w", encoding="utf-8") as f:
        f.write("".join(entry + "\n" for entry in listing))
    for error in errors:
        print(error, file=sys.stderr)
    print(f"{len(listing)} blocks to run, {skipped} marked not run")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
