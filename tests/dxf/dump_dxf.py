#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints what ezdxf reads from a DXF file as one JSON object: layers (name,
on, locked), styles (font file, face, bold), blocks and their entities, the
model space's entities (type, handle, layer, points, radius, text as decoded
from code page 932, an IMAGE's vectors and file), groups, and the texts of the
model space as a reader sees them: the TEXTs of one group joined in their
order, every other TEXT on its own, their codes read as AutoCAD documents
them ("^ " and "^J", "%%%" and "%%d", "\\U+XXXX").

Usage: dump_dxf.py FILE.dxf   Exit status 77 when ezdxf is missing.
"""
import json
import re
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed (Debian package python3-ezdxf)")
    sys.exit(77)


# A TEXT's codes: a control character as "^" and a letter ("^ " is "^"),
# "%%" and a letter or three digits, "\U+" and four hexadecimal digits.
TEXT_CODE = re.compile(r"\^(.)|%%(\d{3}|.)|\\U\+([0-9A-Fa-f]{4})", re.S)
PERCENT_CODES = {"%": "%", "c": "\u2205", "d": "\u00b0", "p": "\u00b1", "u": "", "o": ""}


def plain(text_entity):
    """The characters a reader shows, pairs of UTF-16 surrogates joined."""

    def code(m):
        if m.group(1) is not None:
            return "^" if m.group(1) == " " else chr(ord(m.group(1)) & 0x1F)
        if m.group(2) is not None:
            c = m.group(2)
            return chr(int(c)) if c.isdigit() else PERCENT_CODES.get(c.lower(), "%%" + c)
        return chr(int(m.group(3), 16))

    text = TEXT_CODE.sub(code, text_entity.dxf.text)
    return text.encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace")


def entity(e):
    d = {"type": e.dxftype(), "handle": e.dxf.handle, "layer": e.dxf.layer}
    for name in ("start", "end", "center", "insert", "location", "align_point", "major_axis",
                 "u_pixel", "v_pixel", "image_size"):
        if e.dxf.hasattr(name):
            d[name] = list(e.dxf.get(name))[:2]
    for name in ("radius", "start_angle", "end_angle", "ratio", "start_param", "end_param",
                 "height", "width", "rotation", "oblique", "xscale", "yscale", "name", "text",
                 "style", "linetype", "ltscale", "color", "true_color", "lineweight", "halign"):
        if e.dxf.hasattr(name):
            d[name] = e.dxf.get(name)
    if e.dxftype() == "TEXT":
        d["plain"] = plain(e)
    if e.dxftype() == "IMAGE" and e.image_def is not None:
        d["file"] = e.image_def.dxf.filename
        d["file_size"] = list(e.image_def.dxf.image_size)[:2]
    return d


def texts_of(doc):
    grouped = {}
    order = []
    for _, group in doc.groups:
        # ezdxf keeps a group's members unordered: in the order written.
        members = sorted((e for e in group if e.dxftype() == "TEXT"),
                         key=lambda e: int(e.dxf.handle, 16))
        for e in members:
            grouped[e.dxf.handle] = group
        if members:
            order.append(members)
    texts = ["".join(plain(e) for e in members) for members in order]
    for e in doc.modelspace():
        if e.dxftype() == "TEXT" and e.dxf.handle not in grouped:
            texts.append(plain(e))
    return texts


def style(s):
    """The font file, and the face and its flags (pitch and family, character
    set, 0x1000000 italic, 0x2000000 bold) from the ACAD extended data."""
    face, flags = "", 0
    if s.has_xdata("ACAD"):
        for code, value in s.get_xdata("ACAD"):
            if code == 1000:
                face = value
            elif code == 1071:
                flags = value
    return {"font": s.dxf.font, "face": face, "flags": flags}


def main():
    doc = ezdxf.readfile(sys.argv[1])
    out = {
        "layers": [{"name": l.dxf.name, "on": l.is_on(), "locked": l.is_locked()}
                   for l in doc.layers],
        "linetypes": {lt.dxf.name: [t.value for t in lt.pattern_tags.tags if t.code == 49]
                      for lt in doc.linetypes},
        "styles": {s.dxf.name: style(s) for s in doc.styles},
        "blocks": {b.name: [entity(e) for e in b] for b in doc.blocks
                   if not b.name.startswith("*")},
        "entities": [entity(e) for e in doc.modelspace()],
        "groups": [{"description": g.dxf.description, "handles": [e.dxf.handle for e in g]}
                   for _, g in doc.groups],
        "texts": texts_of(doc),
        "image_files": sorted(d.dxf.filename for d in doc.objects.query("IMAGEDEF")),
        "insunits": doc.header.get("$INSUNITS"),
    }
    print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    main()
