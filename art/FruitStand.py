"""furniture/FruitStand.glb: the market's fruit stand, 3 m wide and 1.2 m deep, front to -y: a wooden table with two
tiers of tilted crates heaped with apples, oranges, lemons and pears, and a striped awning board over the back."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402


def build():
    p = c.painted()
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
            # A heap: a layer of fruit over the crate and a few on top.
            for j in range(11):
                fx = x + rng.uniform(-0.38, 0.38)
                fy = y + rng.uniform(-0.19, 0.19)
                fz = base + 0.18 + (0.05 if j >= 8 else 0) + rng.uniform(0, 0.02)
                radius = 0.05 if colour != "yellow" else 0.045
                f = c.ico("Fruit%d%d_%d" % (row, k, j), radius, (fx, fy, fz), p, 1)
                parts.append(c.paint(f, colour))
    # The stand's board over the back, striped like an awning.
    for i in range(6):
        parts.append(c.paint(c.box("Stripe%d" % i, (0.5, 0.04, 0.3), (-1.25 + i * 0.5, 0.58, 1.55), p),
                             "red" if i % 2 == 0 else "white"))
    for i, x in enumerate((-1.45, 1.45)):
        parts.append(c.paint(c.box("Pole%d" % i, (0.05, 0.05, 1.0), (x, 0.56, 1.2), p), "walnut"))
    c.bake_ao(parts, samples=8)
    c.join(parts, "FruitStand")
    c.export("furniture/FruitStand.glb")


c.main(build)
