"""fixtures/FrontDoor.glb: the house's front door, a pair of teal leaves in a white frame filling a 3 m opening of
a 3 m wall, a glazed fanlight over them. The nodes "LeafL" and "LeafR" turn on their hinges (their origins, at the
frame's posts) into the house: the clips "Open" (to 95 degrees in 0.6 s), "Opened" (held there) and "Close"
(back in 0.6 s).
The origin is on the floor at the opening's middle; the street is on the model's front (-y)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402

WIDTH = 3.0
LEAF_H = 2.35


def build():
    frame_mat = c.material("Frame", "white")
    paint = c.material("DoorPaint", "teal")
    brass = c.material("Handle", "yellow")
    glass = c.material("Glass", (0.70, 0.84, 0.93), alpha=0.4)
    render = c.material("Render", "cream")
    frame = [
        c.box("PostL", (0.08, 0.46, 2.45), (-1.46, 0, 1.225), frame_mat),
        c.box("PostR", (0.08, 0.46, 2.45), (1.46, 0, 1.225), frame_mat),
        c.box("Lintel", (3.0, 0.46, 0.08), (0, 0, 2.41), frame_mat),
        c.box("Transom", (3.0, 0.42, 0.06), (0, 0, 2.98 - 0.03), frame_mat),
        c.box("Fanlight", (2.84, 0.02, 0.48), (0, 0, 2.69), glass),
        c.box("Bar", (0.05, 0.06, 0.48), (0, 0, 2.69), frame_mat),
        c.box("Step", (3.3, 0.6, 0.06), (0, -0.45, 0.03), c.material("Step", "steel")),
        c.box("Mat", (1.2, 0.5, 0.015), (0, -0.45, 0.068), c.material("Mat", "walnut")),
        c.box("Lamp", (0.14, 0.1, 0.22), (-1.75, -0.25, 2.2), c.material("Lamp", "glow", emissive=(0.5, 0.3, 0.1))),
        c.box("Number", (0.2, 0.02, 0.14), (1.75, -0.215, 1.65), brass),
    ]
    half = WIDTH / 2 - 0.08
    leaf_w = half - 0.01

    def leaf(side):
        hinge = side * (WIDTH / 2 - 0.08)
        mid = hinge - side * leaf_w / 2
        return [
            c.box("Leaf", (leaf_w, 0.05, LEAF_H), (mid, 0, LEAF_H / 2), paint),
            c.box("PanelLow", (leaf_w * 0.62, 0.07, 0.8), (mid, 0, 0.6), paint, bevel=0.02, segments=1),
            c.box("Window", (leaf_w * 0.62, 0.06, 0.9), (mid, 0, 1.6), glass),
            c.box("Handle", (0.03, 0.16, 0.22), (hinge - side * (leaf_w - 0.1), 0, 1.05), brass),
        ]

    left, right = leaf(-1), leaf(1)
    c.bake_ao(frame + left + right)
    frame_obj = c.join(frame, "FrontDoor")
    doors = {}
    for name, parts, side in (("LeafL", left, -1), ("LeafR", right, 1)):
        o = c.join(parts, name, (side * half, 0, 0))
        o.parent = frame_obj
        o.location = (side * half, 0, 0)
        doors[name] = (o, side)
    c.drop_uvs([frame_obj] + [o for o, _ in doors.values()])
    # The animator poses from the rest (shut) pose each frame: standing open is a clip of its own.
    for name, start, end in (("Open", 0, 95), ("Close", 95, 0), ("Opened", 95, 95)):
        for leaf_name, (o, side) in doors.items():
            o.animation_data_create()
            action = bpy.data.actions.new(name + leaf_name)
            o.animation_data.action = action
            # Into the house (+y): the left leaf turns clockwise seen from above, the right one the other way.
            c.keyed(o, 1, rotation_euler=c.radians((0, 0, -side * start)))
            c.keyed(o, 19, rotation_euler=c.radians((0, 0, -side * end)))
            track = o.animation_data.nla_tracks.new()
            track.name = name
            strip = track.strips.new(name, 1, action)
            # Outside its frames a strip leaves the leaf alone, so the file's rest pose is the shut door.
            strip.extrapolation = "NOTHING"
            o.animation_data.action = None
    for o, _ in doors.values():
        o.rotation_euler = (0, 0, 0)
    bpy.context.scene.frame_set(100)
    c.export("fixtures/FrontDoor.glb", compact=True)


c.main(build)
