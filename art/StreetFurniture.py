"""The street's small things, each placed many times:
town/Bench.glb      a park bench, 1.8 m: oak slats on two charcoal cast frames
town/Bin.glb        a litter bin, 0.9 m: a green drum on a post with a lid
town/Hedge.glb      4 m of hedge, 1.3 m high and 1 m deep, clipped flat with a rounded top
town/Signpost.glb   a signpost's pole, 2.6 m, with a cap (the board that turns is town/SignArrow.glb)
town/SignArrow.glb  a signpost's board, an arrow 1.1 m long pointing to -y (the front), yellow with a dark rim
Each with baked shade, origin on the ground (the board's: its middle)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402


def bench():
    wood = c.material("Slats", "oak")
    iron = c.material("Frame", "charcoal")
    parts = []
    for k in range(3):
        parts.append(c.box("Seat", (1.8, 0.12, 0.04), (0, -0.18 + 0.14 * k, 0.45), wood))
    for k in range(2):
        parts.append(c.box("Back", (1.8, 0.04, 0.11), (0, 0.2, 0.62 + 0.15 * k), wood))
    for x in (-0.75, 0.75):
        parts += [
            c.box("Leg", (0.06, 0.06, 0.45), (x, -0.2, 0.22), iron),
            c.box("Leg", (0.06, 0.06, 0.9), (x, 0.2, 0.45), iron),
            c.box("Rail", (0.06, 0.46, 0.05), (x, 0, 0.41), iron),
            c.box("Arm", (0.07, 0.45, 0.05), (x, 0.0, 0.66), iron),
        ]
    c.bake_ao(parts, samples=12, distance=0.2)
    c.drop_uvs([c.join(parts, "Bench")])
    c.export("town/Bench.glb", compact=True)


def litter_bin():
    drum = c.material("Drum", "green")
    metal = c.material("Post", "charcoal")
    parts = [
        c.cylinder("Drum", 0.25, 0.6, (0, 0, 0.55), drum, vertices=10),
        c.cylinder("Lid", 0.27, 0.06, (0, 0, 0.88), metal, vertices=10),
        c.cylinder("Post", 0.04, 0.3, (0, 0, 0.15), metal, vertices=6),
        c.cylinder("Foot", 0.15, 0.04, (0, 0, 0.02), metal, vertices=8),
    ]
    c.bake_ao(parts, samples=12, distance=0.2)
    c.drop_uvs([c.join(parts, "Bin")])
    c.export("town/Bin.glb", compact=True)


def hedge():
    leaves = c.material("Leaves", (0.26, 0.5, 0.24))
    body = c.box("Hedge", (4, 1.0, 1.0), (0, 0, 0.5), leaves, bevel=0.12, segments=1)
    bpy.ops.mesh.primitive_cylinder_add(vertices=8, radius=0.5, depth=4, location=(0, 0, 1.0),
                                        rotation=c.radians((0, 90, 0)))
    top = bpy.context.active_object
    top.name = "Top"
    top.scale = (1, 1, 0.6)
    top.data.materials.append(leaves)
    parts = [body, top]
    c.bake_ao(parts, samples=12, distance=0.5)
    c.drop_uvs([c.join(parts, "Hedge")])
    c.export("town/Hedge.glb", compact=True)


def signpost():
    metal = c.material("Pole", "charcoal")
    parts = [
        c.cylinder("Pole", 0.05, 2.6, (0, 0, 1.3), metal, vertices=8),
        c.cylinder("Cap", 0.07, 0.06, (0, 0, 2.62), metal, vertices=8),
        c.cylinder("Foot", 0.12, 0.1, (0, 0, 0.05), metal, vertices=8),
    ]
    c.bake_ao(parts, samples=12, distance=0.2)
    c.drop_uvs([c.join(parts, "Signpost")])
    c.export("town/Signpost.glb", compact=True)


def sign_arrow():
    board = c.material("Board", "yellow")
    rim = c.material("Rim", "charcoal")
    arrow = [(0.5, -0.1), (-0.15, -0.1), (-0.15, -0.24), (-0.58, 0), (-0.15, 0.24), (-0.15, 0.1), (0.5, 0.1)]
    big = [(0.55, -0.14), (-0.11, -0.14), (-0.11, -0.32), (-0.66, 0), (-0.11, 0.32), (-0.11, 0.14), (0.55, 0.14)]
    parts = [
        c.prism("Board", arrow, 0.09, board, axis="x"),
        c.prism("Rim", big, 0.06, rim, axis="x"),
    ]
    c.bake_ao(parts, samples=12, distance=0.1)
    c.drop_uvs([c.join(parts, "SignArrow")])
    c.export("town/SignArrow.glb", compact=True)


def build():
    for make in (bench, litter_bin, hedge, signpost, sign_arrow):
        c.reset()
        make()


c.main(build)
