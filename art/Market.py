"""buildings/Market.glb: the market's shell, 40 x 32 m and 3 m high, open to the sky for the camera above: white walls
on a dark plinth under a green cornice, tall shop windows along the street front, a striped awning over the 6 m
entrance, the green board the name sign hangs on, the tiled floor and the painted trolley bay inside the door.

Placed at the middle of the floor turned 180 degrees, so Blender's x and y are the scene's x and z from there."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402

W, D, H, T = 40.0, 32.0, 3.0, 0.4  # width (x), depth (y), wall height and thickness
DOOR = (-13.0, -7.0)  # the entrance's sides in the front wall (Blender x)


def tiles():
    """Four 0.5 m floor tiles (a metre square): cream and white, with grout lines."""
    n = 64
    img = np.zeros((n, n, 4))
    y, x = np.mgrid[0:n, 0:n]
    light = ((x // 32) + (y // 32)) % 2 == 0
    img[:] = c.rgba("cream")
    img[light] = c.rgba("white")
    grout = (x % 32 < 1) | (y % 32 < 1)
    img[grout] = c.rgba("steel")
    return img


def wall(parts, name, x0, x1, y0, y1, p, front=False):
    """A length of wall from (x0, y0) to (x1, y1): plinth, white body, green cornice."""
    cx, cy, sx, sy = (x0 + x1) / 2, (y0 + y1) / 2, abs(x1 - x0), abs(y1 - y0)
    parts.append(c.paint(c.box(name + "Plinth", (sx + 0.04, sy + 0.04, 0.35), (cx, cy, 0.175), p), "charcoal"))
    parts.append(c.unshaded(c.paint(c.box(name, (sx, sy, H - 0.35), (cx, cy, 0.35 + (H - 0.35) / 2), p), "white")))
    parts.append(c.unshaded(c.paint(c.box(name + "Cornice", (sx + 0.1, sy + 0.1, 0.3), (cx, cy, H - 0.1), p), "green")))


def window(parts, name, x0, x1, y, p, glass):
    """A shop window on the street face of the front wall (y: the face), 0.6 to 2.4 m, in a steel frame."""
    cx, w = (x0 + x1) / 2, x1 - x0
    parts.append(c.unshaded(c.box(name, (w, 0.04, 1.8), (cx, y, 1.5), glass)))
    parts.append(c.paint(c.box(name + "Sill", (w + 0.2, 0.14, 0.08), (cx, y - 0.04, 0.58), p), "steel"))
    parts.append(c.paint(c.box(name + "Head", (w + 0.1, 0.08, 0.08), (cx, y, 2.42), p), "steel"))
    for k in range(int(w // 1.6) + 1):
        x = x0 + k * w / max(int(w // 1.6), 1)
        parts.append(c.paint(c.box(name + "Mullion%d" % k, (0.07, 0.08, 1.8), (x, y, 1.5), p), "steel"))


def build():
    p = c.painted()
    glass = c.material("ShopWindow", (0.55, 0.72, 0.82))
    floor_mat = c.material("Tiles", (1.0, 1.0, 1.0), texture=c.texture("MarketTiles", tiles()))
    parts = []
    front = -D / 2
    wall(parts, "FrontWest", -W / 2 - T / 2, DOOR[0], front - T / 2, front + T / 2, p, True)
    wall(parts, "FrontEast", DOOR[1], W / 2 + T / 2, front - T / 2, front + T / 2, p, True)
    wall(parts, "Back", -W / 2 - T / 2, W / 2 + T / 2, D / 2 - T / 2, D / 2 + T / 2, p)
    wall(parts, "West", -W / 2 - T / 2, -W / 2 + T / 2, front, D / 2, p)
    wall(parts, "East", W / 2 - T / 2, W / 2 + T / 2, front, D / 2, p)
    # The shop windows, seen from the street (from inside, the camera looks over the front wall).
    outside = front - T / 2 - 0.02
    for face, y in (("Out", outside),):
        window(parts, "Window%sW" % face, -19.4, -13.8, y, p, glass)
        for k, (x0, x1) in enumerate([(-6.2, -1.4), (-0.6, 4.2), (5.0, 9.8), (10.6, 15.4), (16.2, 19.4)]):
            window(parts, "Window%s%d" % (face, k), x0, x1, y, p, glass)
    # The entrance: a lintel over the opening and a striped awning out over the pavement.
    parts.append(c.unshaded(c.paint(c.box("Lintel", (DOOR[1] - DOOR[0], T, 0.4), ((DOOR[0] + DOOR[1]) / 2, front, H - 0.2), p),
                                      "green")))
    for k in range(8):
        x = DOOR[0] - 0.6 + (k + 0.5) * (DOOR[1] - DOOR[0] + 1.2) / 8
        stripe = c.box("Awning%d" % k, ((DOOR[1] - DOOR[0] + 1.2) / 8, 1.4, 0.06), (x, front - T / 2 - 0.62, 2.62), p)
        stripe.rotation_euler = c.radians((-14, 0, 0))
        parts.append(c.unshaded(c.paint(stripe, "green" if k % 2 == 0 else "white")))
    # The board the name sign hangs on, standing on the wall over the entrance.
    parts.append(c.unshaded(c.paint(c.box("SignBoard", (8.4, 0.16, 1.5), (-10, front - 0.12, 3.6), p), "green")))
    parts.append(c.paint(c.box("SignEdge", (8.6, 0.12, 0.08), (-10, front - 0.12, 4.36), p), "white"))
    for k, x in enumerate((-13.6, -6.4)):
        parts.append(c.paint(c.box("SignPost%d" % k, (0.12, 0.12, 1.4), (x, front + 0.05, 3.6), p), "steel"))
    # The floor, tiled, and the trolley bay painted on it inside the door.
    floor = c.unshaded(c.box("Floor", (W, D, 0.02), (0, 0, 0.01), floor_mat))
    c.face_uv(floor, {"+z": (0, 0, W, D)}, rest=(0.25, 0.25))
    parts.append(floor)
    parts.append(c.paint(c.box("BayEdge", (2.8, 2.8, 0.01), (-10, -11, 0.025), p), "white"))
    parts.append(c.paint(c.box("Bay", (2.5, 2.5, 0.012), (-10, -11, 0.027), p), "blue"))
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8, distance=0.5)
    c.join(parts, "Market")
    c.export("buildings/Market.glb", compact=True, flat=True)


c.main(build)
