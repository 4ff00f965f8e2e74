#!/usr/bin/env python3
"""Runs the sequence fuzzer once over every seed of its corpus and checks that, between them, the
seeds arm every platform call that api/platform.json says can fail (the fuzzer lists what an
input arms when SEQUENCE_FUZZ_ARMED is set).

    check_corpus_faults.py FUZZER CORPUS_DIR
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "api"))
import platform_calls  # noqa: E402


def main(fuzzer, corpus):
    armed = {}
    for name in sorted(os.listdir(corpus)):
        path = os.path.join(corpus, name)
        run = subprocess.run([fuzzer, path], env=dict(os.environ, SEQUENCE_FUZZ_ARMED="1"),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120)
        if run.returncode != 0:
            print(f"{name}: the fuzzer failed on this seed:\n{run.stderr[-3000:]}", file=sys.stderr)
            return 1
        for line in run.stdout.splitlines():
            if line.startswith("armed "):
                armed.setdefault(line[6:], set()).add(name)
    faults = [c.name for c in platform_calls.load().faults()]
    missing = [f for f in faults if f not in armed]
    for f in faults:
        if f in armed:
            print(f"{f}: armed by {', '.join(sorted(armed[f]))}")
    if missing:
        print("armed by no seed of the corpus (add a fault step to a seed in "
              "fuzz/make_sequence_seeds.py): " + ", ".join(missing), file=sys.stderr)
        return 1
    print(f"all {len(faults)} platform calls that can fail are armed by the corpus")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
