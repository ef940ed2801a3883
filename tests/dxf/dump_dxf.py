#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints what ezdxf reads from a DXF file as one JSON object: layers (name,
on, locked), blocks and their entities, the model space's entities (type,
layer, points, radius, text as decoded from code page 932).

Usage: dump_dxf.py FILE.dxf   Exit status 77 when ezdxf is missing.
"""
import json
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed (Debian package python3-ezdxf)")
    sys.exit(77)


def entity(e):
    d = {"type": e.dxftype(), "layer": e.dxf.layer}
    for name in ("start", "end", "center", "insert", "location", "align_point", "major_axis"):
        if e.dxf.hasattr(name):
            d[name] = list(e.dxf.get(name))[:2]
    for name in ("radius", "start_angle", "end_angle", "ratio", "start_param", "end_param",
                 "height", "width", "rotation", "xscale", "yscale", "name", "text", "style",
                 "linetype", "ltscale", "color", "true_color", "lineweight", "halign"):
        if e.dxf.hasattr(name):
            d[name] = e.dxf.get(name)
    return d


def main():
    doc = ezdxf.readfile(sys.argv[1])
    out = {
        "layers": [{"name": l.dxf.name, "on": l.is_on(), "locked": l.is_locked()}
                   for l in doc.layers],
        "linetypes": {lt.dxf.name: [t.value for t in lt.pattern_tags.tags if t.code == 49]
                      for lt in doc.linetypes},
        "blocks": {b.name: [entity(e) for e in b] for b in doc.blocks
                   if not b.name.startswith("*")},
        "entities": [entity(e) for e in doc.modelspace()],
        "groups": [[e.dxf.handle for e in g] for _, g in doc.groups],
        "insunits": doc.header.get("$INSUNITS"),
    }
    print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    main()
