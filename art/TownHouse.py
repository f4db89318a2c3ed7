"""buildings/TownHouse.glb: a two-storey house of the street, 8 m wide and 7 m deep, its front to -y: cream walls on a
plinth, a red gable roof along its width with a chimney, a front door with its frame, a step and a lamp, four framed
front windows with sills, two on each side, baked shade. One model for every house (turned and placed by the
scene); its collider is the scene's, the walls' box (8 x 5.6 x 7 m)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

W, D, H = 8.0, 7.0, 5.6


def window(x, y, z, frame, glass, sill_mat, facing="front", parts=None):
    """A framed window centred at (x, y, z) on a wall facing -y ("front") or +-x ("east"/"west")."""
    if facing == "front":
        parts += [
            c.box("Frame", (1.3, 0.12, 1.5), (x, y - 0.02, z), frame),
            c.box("Glass", (1.1, 0.06, 1.3), (x, y - 0.07, z), glass),
            c.box("Bar", (0.06, 0.08, 1.3), (x, y - 0.09, z), frame),
            c.box("Sill", (1.45, 0.25, 0.08), (x, y - 0.12, z - 0.78), sill_mat),
        ]
    else:
        s = 1 if facing == "east" else -1
        parts += [
            c.box("Frame", (0.12, 1.3, 1.5), (x + s * 0.02, y, z), frame),
            c.box("Glass", (0.06, 1.1, 1.3), (x + s * 0.07, y, z), glass),
            c.box("Sill", (0.25, 1.45, 0.08), (x + s * 0.12, y, z - 0.78), sill_mat),
        ]


def build():
    wall = c.material("Render", "cream")
    plinth = c.material("Plinth", "steel")
    roof = c.material("Tiles", "red")
    frame = c.material("Frame", "white")
    glass = c.material("Window", "navy")
    door = c.material("FrontDoor", "teal")
    brick = c.material("Chimney", "walnut")
    lamp = c.material("Lamp", "cream", emissive="glow")
    parts = [
        c.box("Walls", (W, D, H), (0, 0, H / 2), wall, bevel=0.04, segments=1),
        c.box("Plinth", (W + 0.1, D + 0.1, 0.4), (0, 0, 0.2), plinth, bevel=0.02, segments=1),
        c.box("Band", (W + 0.06, D + 0.06, 0.12), (0, 0, 2.85), frame),
        c.box("Fascia", (W + 0.3, D + 0.3, 0.15), (0, 0, H + 0.05), frame),
    ]
    # The roof: a gable pushed along the width, overhanging the walls, and its gable ends in the wall's render.
    over = 0.35
    slope = [(-(D / 2 + over), H - 0.05), (D / 2 + over, H - 0.05), (0, H + 2.6)]
    parts.append(c.bevelled(c.prism("Roof", slope, W + 0.6, roof), 0.04))
    parts.append(c.prism("Gable", [(-D / 2, H), (D / 2, H), (0, H + 2.3)], W - 0.02, wall))
    parts.append(c.box("Chimney", (0.6, 0.6, 1.6), (2.6, 1.2, H + 2.4), brick, bevel=0.03, segments=1))
    parts.append(c.box("ChimneyCap", (0.75, 0.75, 0.12), (2.6, 1.2, H + 3.25), plinth))
    # The front: a door in the middle with windows either side, and four windows upstairs.
    y = -D / 2
    parts += [
        c.box("DoorFrame", (1.3, 0.14, 2.35), (0, y - 0.02, 1.57), frame),
        c.box("Door", (1.0, 0.1, 2.1), (0, y - 0.06, 1.45), door, bevel=0.015, segments=1),
        c.box("Handle", (0.06, 0.06, 0.06), (0.35, y - 0.13, 1.45), plinth),
        c.box("Step", (1.6, 0.6, 0.2), (0, y - 0.3, 0.1), plinth, bevel=0.02, segments=1),
        c.box("Canopy", (1.7, 0.6, 0.1), (0, y - 0.3, 2.8), frame),
        c.box("Lamp", (0.14, 0.1, 0.22), (0.85, y - 0.07, 2.2), lamp),
    ]
    for x, z in ((-2.5, 1.5), (2.5, 1.5), (-2.5, 4.2), (2.5, 4.2), (-0.0, 4.2)):
        window(x, y, z, frame, glass, frame, parts=parts)
    for facing, x in (("east", W / 2), ("west", -W / 2)):
        for yy, z in ((-1.5, 1.5), (1.5, 4.2)):
            window(x, yy, z, frame, glass, frame, facing=facing, parts=parts)
    c.bake_ao(parts, samples=12, distance=0.6)
    model = c.join(parts, "TownHouse")
    c.drop_uvs([model])
    c.lods(model)
    c.export("buildings/TownHouse.glb", compact=True)


c.main(build)
