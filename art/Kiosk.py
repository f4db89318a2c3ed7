"""buildings/Kiosk.glb: the petrol station's shop, 8 x 6 m and 3 m high, front (-y) to the forecourt: white walls on
a grey plinth, a red fascia all round the flat roof (the board for its name in front), a glass door between two big
windows with shelves and a counter seen through them, an ice chest and a rack of gas bottles outside."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

W, D, H = 8.0, 6.0, 3.0


def build():
    p = c.painted()
    glass = c.material("KioskWindow", (0.55, 0.72, 0.82))
    front = -D / 2
    parts = [
        c.paint(c.box("Plinth", (W + 0.06, D + 0.06, 0.3), (0, 0, 0.15), p), "steel"),
        c.unshaded(c.paint(c.box("Walls", (W, D, H - 0.3), (0, 0, 0.3 + (H - 0.3) / 2), p), "white")),
        c.unshaded(c.paint(c.box("Roof", (W + 0.3, D + 0.3, 0.12), (0, 0, H + 0.06), p), "white")),
        c.unshaded(c.paint(c.box("Fascia", (W + 0.34, D + 0.34, 0.5), (0, 0, H - 0.2), p), "red")),
        c.unshaded(c.paint(c.box("FasciaTrim", (W + 0.36, D + 0.36, 0.07), (0, 0, H + 0.09), p), "yellow")),
    ]
    # The shop front: two windows and a glass door, each in a steel frame, with a glimpse of shelves inside.
    for k, (x0, x1) in enumerate([(-3.6, -0.9), (0.9, 3.6)]):
        cx, w = (x0 + x1) / 2, x1 - x0
        parts.append(c.unshaded(c.box("Window%d" % k, (w, 0.04, 1.6), (cx, front - 0.02, 1.45), glass)))
        parts.append(c.paint(c.box("Frame%d" % k, (w + 0.1, 0.05, 0.08), (cx, front - 0.03, 2.29), p), "steel"))
        parts.append(c.paint(c.box("Sill%d" % k, (w + 0.14, 0.12, 0.08), (cx, front - 0.05, 0.62), p), "steel"))
        for j in range(3):
            parts.append(c.paint(c.box("Goods%d%d" % (k, j), (w - 0.3, 0.04, 0.14), (cx, front - 0.045, 0.85 + j * 0.45),
                                       p), ("orange", "blue", "green")[j]))
    parts.append(c.unshaded(c.box("Door", (1.5, 0.04, 2.2), (0, front - 0.02, 1.1 + 0.3), glass)))
    for k, x in enumerate((-0.78, 0.78)):
        parts.append(c.paint(c.box("DoorPost%d" % k, (0.08, 0.06, 2.3), (x, front - 0.03, 1.45), p), "steel"))
    parts.append(c.paint(c.box("DoorHead", (1.64, 0.06, 0.08), (0, front - 0.03, 2.56), p), "steel"))
    parts.append(c.paint(c.box("DoorBar", (1.2, 0.06, 0.05), (0, front - 0.06, 1.3), p), "steel"))
    parts.append(c.paint(c.box("Step", (1.9, 0.5, 0.3), (0, front - 0.25, 0.15), p), "steel"))
    # Outside: an ice chest and a caged rack of gas bottles.
    parts.append(c.paint(c.box("Chest", (1.2, 0.6, 0.85), (-2.4, front - 0.45, 0.425), p), "blue"))
    parts.append(c.paint(c.box("ChestLid", (1.24, 0.64, 0.06), (-2.4, front - 0.45, 0.88), p), "white"))
    for k, (dx, dy) in enumerate([(-0.45, -0.25), (0.45, -0.25), (-0.45, 0.25), (0.45, 0.25)]):
        parts.append(c.paint(c.box("CagePost%d" % k, (0.04, 0.04, 1.1), (2.6 + dx, front - 0.4 + dy, 0.55), p), "steel"))
    for k, z in enumerate((0.05, 0.6, 1.1)):
        parts.append(c.paint(c.box("CageRail%d" % k, (0.94, 0.54, 0.03), (2.6, front - 0.4, z), p), "steel"))
    for k in range(3):
        parts.append(c.paint(c.cylinder("Bottle%d" % k, 0.12, 0.7, (2.32 + k * 0.28, front - 0.4, 0.37), p, 10),
                             ("orange", "blue", "orange")[k]))
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8, distance=0.5)
    c.join(parts, "Kiosk")
    c.export("buildings/Kiosk.glb", compact=True, flat=True)


c.main(build)
