"""buildings/PetrolStation.glb: the petrol station's forecourt and canopy: a 16 x 12 m concrete forecourt with painted
bays and a kerbed island for the pump, the 11 x 9 m canopy at 4.2 m on four red and white pillars, a red fascia all
round it and lights beneath, and a price sign by the road.

Placed at the middle of the forecourt unturned: its front (-y) faces the road (the scene's +z)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def concrete():
    """Forecourt slabs a metre square (two to the texture), joints darker."""
    n = 64
    y, x = np.mgrid[0:n, 0:n]
    img = np.zeros((n, n, 4))
    img[:] = c.rgba((0.66, 0.66, 0.64))
    img[((x // 32) + (y // 32)) % 2 == 0] = c.rgba((0.7, 0.7, 0.68))
    img[(x % 32 < 1) | (y % 32 < 1)] = c.rgba((0.5, 0.5, 0.5))
    return img


def build():
    p = c.painted()
    slab = c.material("Forecourt", (1.0, 1.0, 1.0), texture=c.texture("Forecourt", concrete()))
    lamp = c.material("CanopyLight", "white", emissive=(0.6, 0.6, 0.55))
    parts = []
    ground = c.unshaded(c.box("Ground", (16, 12, 0.04), (0, 0, 0.02), slab))
    c.face_uv(ground, {"+z": (0, 0, 8, 6)}, rest=(0.2, 0.2))
    parts.append(ground)
    # The bay lines either side of the pump and the island it stands on (the pump stands 1.5 m behind the middle).
    for k, x in enumerate((-3.2, 3.2)):
        parts.append(c.unshaded(c.paint(c.box("Line%d" % k, (0.12, 5.5, 0.01), (x, -1.0, 0.045), p), "white")))
    parts.append(c.paint(c.box("Island", (3.2, 1.4, 0.15), (0, 1.5, 0.075), p, bevel=0.02), "steel"))
    for k, x in enumerate((-1.5, 1.5)):
        parts.append(c.paint(c.cylinder("Bollard%d" % k, 0.08, 0.9, (x, 1.5, 0.6), p, 10), "yellow"))
    # The canopy: roof, fascia, lights and pillars.
    parts.append(c.unshaded(c.paint(c.box("Roof", (11, 9, 0.3), (0, 0, 4.2), p), "white")))
    for k, (sx, sy, x, y) in enumerate([(11.1, 0.1, 0, -4.5), (11.1, 0.1, 0, 4.5), (0.1, 9.1, -5.5, 0),
                                        (0.1, 9.1, 5.5, 0)]):
        parts.append(c.unshaded(c.paint(c.box("Fascia%d" % k, (sx, sy, 0.6), (x, y, 4.2), p), "red")))
        parts.append(c.unshaded(c.paint(c.box("Trim%d" % k, (sx + 0.02, sy + 0.02, 0.08), (x, y, 4.42), p),
                                        "yellow")))
    for k, (x, y) in enumerate([(-2.5, -2.0), (2.5, -2.0), (-2.5, 2.0), (2.5, 2.0)]):
        parts.append(c.unshaded(c.box("Light%d" % k, (2.4, 0.5, 0.02), (x, y, 4.04), lamp)))
    for k, (x, y) in enumerate([(-5, -4), (5, -4), (-5, 4), (5, 4)]):
        parts.append(c.unshaded(c.paint(c.box("Pillar%d" % k, (0.35, 0.35, 3.0), (x, y, 1.5), p), "white")))
        parts.append(c.unshaded(c.paint(c.box("PillarBand%d" % k, (0.37, 0.37, 1.0), (x, y, 3.5), p), "red")))
        parts.append(c.paint(c.box("PillarFoot%d" % k, (0.5, 0.5, 0.2), (x, y, 0.1), p), "charcoal"))
    # The price sign at the forecourt's far corner: a red board on two legs with three price lines.
    parts.append(c.unshaded(c.paint(c.box("SignBoard", (1.4, 0.2, 2.2), (-7.2, -5.2, 3.0), p), "red")))
    parts.append(c.unshaded(c.paint(c.box("SignTop", (1.5, 0.24, 0.3), (-7.2, -5.2, 4.2), p), "yellow")))
    for k in range(3):
        parts.append(c.unshaded(c.paint(c.box("Price%d" % k, (1.1, 0.02, 0.42), (-7.2, -5.31, 2.4 + k * 0.6), p),
                                        "white")))
        parts.append(c.unshaded(c.paint(c.box("Digits%d" % k, (0.6, 0.02, 0.24), (-7.05, -5.33, 2.4 + k * 0.6), p),
                                        "charcoal")))
    for k, x in enumerate((-7.75, -6.65)):
        parts.append(c.paint(c.box("SignLeg%d" % k, (0.14, 0.14, 1.9), (x, -5.2, 0.95), p), "steel"))
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8, distance=0.5)
    c.join(parts, "PetrolStation")
    c.export("buildings/PetrolStation.glb", compact=True, flat=True)


c.main(build)
