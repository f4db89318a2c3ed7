"""town/FlowerStall.glb and town/FruitStall.glb: the street's market-day stalls, 2.4 x 1.2 m and 2.4 m to the top of
their striped awning: a counter of crates, posts and the awning, flowers (pink, yellow, white) or fruit (oranges,
apples) heaped in the crates. The front (-y) faces the pavement. Every part is one painted material (its colour in
the vertex colours with the baked shade): one draw per stall."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

GOODS = {"FlowerStall": ("red", "yellow", "white", "orange", "red", "white"),
         "FruitStall": ("orange", "red", "yellow", "green", "orange", "red")}
AWNING = {"FlowerStall": "red", "FruitStall": "green"}


def stall(name):
    p = c.painted()
    parts = [c.paint(c.box("Counter", (2.4, 1.1, 0.8), (0, 0, 0.4), p, bevel=0.02, segments=1), "oak"),
             c.paint(c.box("Top", (2.5, 1.2, 0.05), (0, 0, 0.82), p), "walnut")]
    for x in (-1.15, 1.15):
        for y in (-0.5, 0.5):
            parts.append(c.paint(c.box("Post", (0.06, 0.06, 1.6), (x, y, 1.6), p), "walnut"))
    for i in range(6):
        colour = AWNING[name] if i % 2 == 0 else "white"
        parts.append(c.paint(c.box("Stripe%d" % i, (0.42, 1.4, 0.05), (-1.05 + 0.42 * i, -0.1, 2.42), p), colour))
    for k, colour in enumerate(GOODS[name]):
        x = -0.8 + 0.8 * (k % 3)
        y = -0.25 + 0.5 * (k // 3)
        parts.append(c.paint(c.box("Crate%d" % k, (0.7, 0.42, 0.14), (x, y, 0.92), p), "oak"))
        for j in range(3):
            blob = c.ico("Goods%d%d" % (k, j), 0.13, (x - 0.2 + 0.2 * j, y, 1.03), p)
            parts.append(c.paint(blob, colour))
    c.prop(parts, name)
    c.export("town/%s.glb" % name, compact=True)


def build():
    for name in GOODS:
        c.reset()
        stall(name)


c.main(build)
