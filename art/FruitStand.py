"""furniture/FruitStand.glb: the market's fruit stand, 3 m wide and 1.2 m deep, front to -y: a wooden table with two
tiers of tilted crates heaped with apples, oranges, lemons and pears, and a striped awning board over the back."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402

KINDS = ("red", "orange", "yellow", "green")  # apples, oranges, lemons, pears


def heaps():
    """The tops of the heaps, one 32 px square per kind side by side: round fruit packed in rows, each with a shine,
    dark between them."""
    rng = random.Random(9)
    img = np.zeros((32, 128, 4))
    img[:] = c.rgba("walnut") * 0.6
    img[..., 3] = 1
    y, x = np.mgrid[0:32, 0:128]
    for k, kind in enumerate(KINDS):
        for row in range(4):
            for col in range(4):
                cx = k * 32 + 4 + col * 8 + (row % 2) * 3 + rng.uniform(-1, 1)
                cy = 4 + row * 8 + rng.uniform(-1, 1)
                d = np.hypot(x - cx, y - cy)
                img[d < 3.8] = c.rgba(kind)
                img[np.hypot(x - cx + 1.2, y - cy + 1.2) < 1.1] = c.rgba("white")
    return img


def build():
    p = c.painted()
    fruit_mat = c.material("Fruit", (1.0, 1.0, 1.0), texture=c.texture("FruitHeaps", heaps()[::-1]))
    rng = random.Random(5)
    parts = [c.paint(c.box("Table", (3.0, 1.2, 0.08), (0, 0, 0.62), p, bevel=0.01), "oak")]
    for i, (x, y) in enumerate([(-1.42, -0.52), (1.42, -0.52), (-1.42, 0.52), (1.42, 0.52)]):
        parts.append(c.paint(c.box("Leg%d" % i, (0.08, 0.08, 0.62), (x, y, 0.31), p), "walnut"))
    parts.append(c.paint(c.box("Skirt", (2.9, 0.03, 0.4), (0, -0.58, 0.4), p), "walnut"))
    # The back tier stands higher: two rows of three crates, each tipped toward the front.
    fruit = ["red", "orange", "yellow", "green", "red", "orange"]
    for row, (y, base) in enumerate([(-0.28, 0.66), (0.3, 0.86)]):
        if row == 1:
            parts.append(c.paint(c.box("Riser", (3.0, 0.55, 0.2), (0, y, 0.76), p), "walnut"))
        for k in range(3):
            x = -1.0 + k
            colour = fruit[row * 3 + k]
            crate = c.paint(c.box("Crate%d%d" % (row, k), (0.92, 0.5, 0.16), (x, y, base + 0.08), p), "oak")
            slat = c.paint(c.box("Slat%d%d" % (row, k), (0.94, 0.52, 0.03), (x, y, base + 0.05), p), "walnut")
            parts += [crate, slat]
            # A heap of fruit over the crate (its top a texture), and a few whole ones on it.
            k_ = KINDS.index(colour)
            heap = c.box("Heap%d%d" % (row, k), (0.86, 0.44, 0.08), (x, y, base + 0.2), fruit_mat)
            c.face_uv(heap, {"+z": (k_ / 4, 0, (k_ + 1) / 4, 1), "-y": (k_ / 4, 0.4, (k_ + 1) / 4, 0.6)},
                      rest=(k_ / 4 + 0.01, 0.01))
            parts.append(heap)
            for j in range(1):
                f = c.ico("Fruit%d%d_%d" % (row, k, j), 0.055, (x + rng.uniform(-0.3, 0.3), y + rng.uniform(-0.12, 0.12),
                                                               base + 0.28), p, 1)
                parts.append(c.paint(f, colour))
    # The stand's board over the back, striped like an awning.
    for i in range(6):
        parts.append(c.paint(c.box("Stripe%d" % i, (0.5, 0.04, 0.3), (-1.25 + i * 0.5, 0.58, 1.55), p),
                             "red" if i % 2 == 0 else "white"))
    for i, x in enumerate((-1.45, 1.45)):
        parts.append(c.paint(c.box("Pole%d" % i, (0.05, 0.05, 1.0), (x, 0.56, 1.2), p), "walnut"))
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8)
    c.join(parts, "FruitStand")
    c.export("furniture/FruitStand.glb", compact=True, flat=True)


c.main(build)
