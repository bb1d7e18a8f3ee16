#!/usr/bin/env python3
"""Seeds for a fuzz target whose first byte chooses how the rest is used:
every seed file of the given folders once behind each of the given leading
bytes, written to the output folder."""
import argparse
import pathlib


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--leads", required=True, help="leading bytes, e.g. 0-7")
    parser.add_argument("folders", nargs="+", type=pathlib.Path)
    args = parser.parse_args()
    first, _, last = args.leads.partition("-")
    leads = range(int(first), int(last or first) + 1)
    args.out.mkdir(parents=True, exist_ok=True)
    for folder in args.folders:
        for seed in sorted(p for p in folder.iterdir() if p.is_file()):
            data = seed.read_bytes()
            for lead in leads:
                (args.out / f"{lead:02x}-{seed.name}").write_bytes(bytes([lead]) + data)


if __name__ == "__main__":
    main()
