"""fixtures/CinemaDoors.glb: the cinema's pair of glass doors, 5.8 m across and 2.9 m high, in steel frames with
brass handles. The nodes "LeafWest" and "LeafEast" turn on their hinges at the outer posts, inwards (+y): the clip
"Open" swings them to 95 degrees in 1 s, "Opened" holds them there."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402


def build():
    steel = c.material("Frame", "charcoal")
    glass = c.material("Glass", "glass")
    brass = c.material("Handle", "yellow")
    leaves = []
    for side, name in ((-1, "LeafWest"), (1, "LeafEast")):
        hinge = side * 2.9
        mid = side * 1.45
        parts = [
            c.box(name + "Glass", (2.7, 0.04, 2.6), (mid, 0, 1.45), glass),
            c.box(name + "Top", (2.9, 0.1, 0.15), (mid, 0, 2.825), steel),
            c.box(name + "Foot", (2.9, 0.1, 0.2), (mid, 0, 0.1), steel),
            c.box(name + "Outer", (0.1, 0.1, 2.9), (hinge - side * 0.05, 0, 1.45), steel),
            c.box(name + "Inner", (0.1, 0.1, 2.9), (side * 0.05, 0, 1.45), steel),
            c.box(name + "Handle", (0.05, 0.22, 0.5), (side * 0.3, 0, 1.1), brass),
        ]
        # One painted material for the frames, the glass and the handles (two draws for the pair).
        for o in parts:
            colour = tuple(o.data.materials[0]["plain"])
            o.data.materials.clear()
            c.paint(o, colour)
        c.bake_ao(parts, floor=0.7)
        c.drop_uvs(parts)
        leaves.append((c.join(parts, name, (hinge, 0, 0)), side))

    for leaf, side in leaves:
        leaf.animation_data_create()
        for name, turns in (("Open", ((1, 0), (31, 95))), ("Opened", ((1, 95), (31, 95)))):
            action = c.bpy.data.actions.new(name)
            leaf.animation_data.action = action
            for frame, degrees in turns:
                # Both swing into the foyer: the west leaf clockwise seen from above, the east one back.
                c.keyed(leaf, frame, rotation_euler=c.radians((0, 0, -side * degrees)))
            track = leaf.animation_data.nla_tracks.new()
            track.name = name
            track.strips.new(name, 1, action)
            leaf.animation_data.action = None
        leaf.rotation_euler = (0, 0, 0)
    c.export("fixtures/CinemaDoors.glb", compact=True)


c.main(build)
