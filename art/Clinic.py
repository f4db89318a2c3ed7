"""buildings/Clinic.glb: the clinic's shell, 20 x 18 m and 3 m high, open to the sky for the camera above: white walls
with a teal band, windows along the street front, a canopy over the 6 m entrance with a lit red cross on a white
board above it, a pale tiled floor and a blue mat inside the door.

Placed at the middle of the floor unturned: its front (-y) faces the street (the scene's +z)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402

W, D, H, T = 20.0, 18.0, 3.0, 0.4
DOOR = (-3.0, 3.0)


def tiles():
    """Four 0.4 m tiles to 0.8 m: white and pale teal, grey grout."""
    n = 64
    img = np.zeros((n, n, 4))
    y, x = np.mgrid[0:n, 0:n]
    img[:] = c.rgba((0.86, 0.92, 0.92))
    img[((x // 32) + (y // 32)) % 2 == 0] = c.rgba("white")
    img[(x % 32 < 1) | (y % 32 < 1)] = c.rgba("steel")
    return img


def wall(parts, name, x0, x1, y0, y1, p):
    cx, cy, sx, sy = (x0 + x1) / 2, (y0 + y1) / 2, abs(x1 - x0), abs(y1 - y0)
    parts.append(c.paint(c.box(name + "Plinth", (sx + 0.04, sy + 0.04, 0.25), (cx, cy, 0.125), p), "steel"))
    parts.append(c.unshaded(c.paint(c.box(name, (sx, sy, H - 0.25), (cx, cy, 0.25 + (H - 0.25) / 2), p), "white")))
    parts.append(c.unshaded(c.paint(c.box(name + "Band", (sx + 0.06, sy + 0.06, 0.22), (cx, cy, 2.55), p), "teal")))
    parts.append(c.unshaded(c.paint(c.box(name + "Coping", (sx + 0.1, sy + 0.1, 0.08), (cx, cy, H + 0.04), p),
                                    "white")))


def build():
    p = c.painted()
    glass = c.material("Window", (0.55, 0.72, 0.82))
    glow = c.material("CrossLight", "red", emissive=(0.45, 0.08, 0.06))
    floor_mat = c.material("Tiles", (1.0, 1.0, 1.0), texture=c.texture("ClinicTiles", tiles()))
    parts = []
    front = -D / 2
    wall(parts, "FrontWest", DOOR[1], W / 2 + T / 2, front - T / 2, front + T / 2, p)
    wall(parts, "FrontEast", -W / 2 - T / 2, DOOR[0], front - T / 2, front + T / 2, p)
    wall(parts, "Back", -W / 2 - T / 2, W / 2 + T / 2, D / 2 - T / 2, D / 2 + T / 2, p)
    wall(parts, "SideA", -W / 2 - T / 2, -W / 2 + T / 2, front, D / 2, p)
    wall(parts, "SideB", W / 2 - T / 2, W / 2 + T / 2, front, D / 2, p)
    # Windows on the street face, either side of the door.
    for face, y in (("Out", front - T / 2 - 0.02),):
        # (the name sign hangs on the wall from x 4.8 to 8.8)
        for k, (x0, x1) in enumerate([(-9.2, -6.6), (-5.8, -3.6), (3.5, 4.5)]):
            parts.append(c.unshaded(c.box("Window%s%d" % (face, k), (x1 - x0, 0.04, 1.3), ((x0 + x1) / 2, y, 1.55),
                                          glass)))
            parts.append(c.paint(c.box("Sill%s%d" % (face, k), (x1 - x0 + 0.14, 0.1, 0.06), ((x0 + x1) / 2, y, 0.88),
                                       p), "steel"))
            parts.append(c.paint(c.box("Bar%s%d" % (face, k), (0.06, 0.06, 1.3), ((x0 + x1) / 2, y, 1.55), p),
                                 "white"))
    # The entrance: a lintel and a flat canopy on two posts, out over the path.
    parts.append(c.unshaded(c.paint(c.box("Lintel", (DOOR[1] - DOOR[0], T, 0.45), (0, front, H - 0.225), p),
                                    "white")))
    parts.append(c.unshaded(c.paint(c.box("Canopy", (7.2, 2.2, 0.16), (0, front - 1.1, 2.75), p), "white")))
    parts.append(c.unshaded(c.paint(c.box("CanopyEdge", (7.3, 2.3, 0.08), (0, front - 1.1, 2.65), p), "teal")))
    for k, x in enumerate((-3.4, 3.4)):
        parts.append(c.paint(c.cylinder("CanopyPost%d" % k, 0.06, 2.67, (x, front - 2.05, 1.335), p, 10), "steel"))
    # The red cross on its white board over the canopy, faintly lit.
    parts.append(c.unshaded(c.paint(c.box("CrossBoard", (1.6, 0.1, 1.2), (0, front - 0.3, 3.4), p, bevel=0.02),
                                    "white")))
    parts.append(c.unshaded(c.box("CrossH", (0.9, 0.04, 0.28), (0, front - 0.37, 3.4), glow)))
    parts.append(c.unshaded(c.box("CrossV", (0.28, 0.04, 0.9), (0, front - 0.37, 3.4), glow)))
    parts.append(c.paint(c.box("CrossFoot", (0.2, 0.2, 0.5), (0, front - 0.22, 3.0), p), "steel"))
    # The board over the doctor's door, in the back wall (its name is scene text).
    parts.append(c.unshaded(c.paint(c.box("DoctorBoard", (1.3, 0.04, 0.42), (-5, D / 2 - T / 2 - 0.03, 2.45), p),
                                    "teal")))
    # Floor and the mat inside the door.
    floor = c.unshaded(c.box("Floor", (W, D, 0.02), (0, 0, 0.01), floor_mat))
    c.face_uv(floor, {"+z": (0, 0, W / 0.8, D / 0.8)}, rest=(0.25, 0.25))
    parts.append(floor)
    parts.append(c.paint(c.box("Mat", (3.0, 1.6, 0.015), (0, front + 1.2, 0.027), p), "navy"))
    # Plants in the corners of the waiting room.
    for k, (x, y) in enumerate([(9.3, -8.3), (-9.3, -8.3), (9.3, 8.3)]):
        parts.append(c.paint(c.cylinder("Pot%d" % k, 0.22, 0.4, (x, y, 0.2), p, 10), "orange"))
        for j, (dx, dy, dz, r) in enumerate([(0, 0, 0.75, 0.32)]):
            parts.append(c.paint(c.ico("Leaves%d%d" % (k, j), r, (x + dx, y + dy, dz), p, 1), "green"))
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8, distance=0.5)
    c.join(parts, "Clinic")
    c.export("buildings/Clinic.glb", compact=True, flat=True)


c.main(build)
