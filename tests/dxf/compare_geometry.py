#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Compares the ink of a DXF, drawn by ezdxf's drawing add-on, with the ink of
`torvane-cli render` of its source, texts left out of both.

Usage: compare_geometry.py TORVANE_CLI SOURCE.jww PAPER_UNITS.dxf [WORK_DIR]
The DXF must be written with --dxf-units paper, so that both pictures cover
the same sheet: millimetres on paper from its centre. Lines are drawn solid
in both, since a dash pattern may begin at another phase in another program. Prints the share of
each picture's ink that lies within 3 px of the other's; exit status 0 when
both reach 99 %, 1 when not, 77 when a library is missing.
"""
import os
import re
import subprocess
import sys
import tempfile

try:
    import ezdxf
    import gi
    import matplotlib
    import numpy
    from scipy import ndimage

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.config import Configuration, LinePolicy
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    from ezdxf.addons.drawing.properties import LayoutProperties

    gi.require_version("Rsvg", "2.0")
    import cairo
    from gi.repository import Rsvg
except (ImportError, ValueError) as e:
    print(f"a library for the comparison is missing: {e}")
    sys.exit(77)

PX_PER_MM = 4
TOLERANCE_PX = 3
REQUIRED = 0.99
# Any pixel darker than near-white is ink: hairlines come out light grey.
INK_BELOW = 3 * 245


def render_ink(cli, source, work):
    svg_path = os.path.join(work, "render.svg")
    subprocess.run([cli, "render", source, "-o", svg_path, "--monochrome"], check=True)
    svg = open(svg_path, encoding="utf-8").read()
    svg = re.sub(r"<text\b.*?</text>", "", svg, flags=re.S)
    # Dash patterns may start at another phase in another program: lines
    # are compared whole (the patterns themselves are checked as values).
    svg = re.sub(r'\s*stroke-dasharray="[^"]*"', "", svg)
    width = float(re.search(r'width="([0-9.]+)mm"', svg).group(1))
    height = float(re.search(r'height="([0-9.]+)mm"', svg).group(1))
    w, h = round(width * PX_PER_MM), round(height * PX_PER_MM)
    handle = Rsvg.Handle.new_from_data(svg.encode("utf-8"))
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    context = cairo.Context(surface)
    context.set_source_rgb(1, 1, 1)
    context.paint()
    rect = Rsvg.Rectangle()
    rect.x, rect.y, rect.width, rect.height = 0, 0, w, h
    handle.render_document(context, rect)
    pixels = numpy.ndarray((h, surface.get_stride() // 4, 4), numpy.uint8, surface.get_data())
    rgb = pixels[:, :w, :3].astype(int)
    return rgb.sum(axis=2) < INK_BELOW, width, height


def without_texts(doc):
    for layout in [doc.modelspace()] + [b for b in doc.blocks]:
        for entity in list(layout):
            if entity.dxftype() in ("TEXT", "MTEXT"):
                layout.delete_entity(entity)


def dxf_ink(path, width, height):
    doc = ezdxf.readfile(path)
    without_texts(doc)
    msp = doc.modelspace()
    w, h = round(width * PX_PER_MM), round(height * PX_PER_MM)
    dpi = 100
    fig = plt.figure(figsize=(w / dpi, h / dpi), dpi=dpi)
    ax = fig.add_axes([0, 0, 1, 1])
    properties = LayoutProperties.from_layout(msp)
    properties.set_colors("#ffffff")
    config = Configuration.defaults().with_changes(line_policy=LinePolicy.SOLID)
    Frontend(RenderContext(doc), MatplotlibBackend(ax), config=config).draw_layout(
        msp, finalize=False, layout_properties=properties)
    ax.set_xlim(-width / 2, width / 2)
    ax.set_ylim(-height / 2, height / 2)
    ax.set_aspect("auto")
    ax.axis("off")
    fig.canvas.draw()
    image = numpy.asarray(fig.canvas.buffer_rgba())[:h, :w, :3].astype(int)
    plt.close(fig)
    return image.sum(axis=2) < INK_BELOW


def covered(a, b):
    """Share of the ink of `a` within the tolerance of the ink of `b`."""
    if not a.any():
        return 1.0 if not b.any() else 0.0
    distance = ndimage.distance_transform_edt(~b)
    return float((distance[a] <= TOLERANCE_PX).sum()) / float(a.sum())


def main():
    cli, source, dxf = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        rendered, width, height = render_ink(cli, source, work)
        drawn = dxf_ink(dxf, width, height)
    shape = (min(rendered.shape[0], drawn.shape[0]), min(rendered.shape[1], drawn.shape[1]))
    rendered, drawn = rendered[: shape[0], : shape[1]], drawn[: shape[0], : shape[1]]
    a, b = covered(rendered, drawn), covered(drawn, rendered)
    print(f"{source}: render ink near DXF ink {a:.4f}, DXF ink near render ink {b:.4f}")
    return 0 if a >= REQUIRED and b >= REQUIRED else 1


if __name__ == "__main__":
    sys.exit(main())
