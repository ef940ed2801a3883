#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads DXF files strictly with ezdxf and audits them; prints what fails.

Usage: check_dxf.py FILE.dxf...  Exit status 0 when every file reads and
audits without an error, 1 otherwise, 77 when ezdxf is missing.
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed (Debian package python3-ezdxf)")
    sys.exit(77)


def check(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # a file that does not read is a fault of the writer
        return [f"{path}: not readable: {e}"]
    problems = []
    if doc.dxfversion != "AC1015":
        problems.append(f"{path}: version {doc.dxfversion}")
    if doc.encoding.lower() not in ("cp932", "shift_jis"):
        problems.append(f"{path}: encoding {doc.encoding}")
    auditor = doc.audit()
    for error in auditor.errors:
        problems.append(f"{path}: audit error {error.code}: {error.message}")
    for fix in auditor.fixes:
        problems.append(f"{path}: audit fix {fix.code}: {fix.message}")
    return problems


def main():
    problems = []
    for path in sys.argv[1:]:
        problems += check(path)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
