"""Writes the capabilities string of every row of the monitors' table (tests/data/capabilities.json)
into its own file under OUT_DIR, byte for byte (a NUL a monitor sent included): one seed each.

Usage: split_seeds.py TABLE OUT_DIR
"""
import json
import pathlib
import sys


def main() -> int:
    table, out_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    rows = json.loads(table.read_text(encoding="ascii"))["monitors"]
    out_dir.mkdir(parents=True, exist_ok=True)
    for index, row in enumerate(rows, start=1):
        (out_dir / f"seed_{index}").write_bytes(row["caps"].encode("latin-1"))
    print(f"wrote {len(rows)} seeds to {out_dir}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
