"""props/Milk.glb, props/Bread.glb, props/Apples.glb: the market's groceries, carried in her hand and put in the
trolley. Each stands on its origin (the middle of its foot), a little larger than life so it reads from the walking
camera: the bottle 30 cm, the loaf 32 cm, the bag of apples 26 cm."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402


def milk():
    p = c.painted()
    parts = [
        c.cylinder("Body", 0.06, 0.2, (0, 0, 0.1), p, 12),
        c.cylinder("Label", 0.062, 0.09, (0, 0, 0.1), p, 12),
        c.cylinder("Shoulder", 0.045, 0.05, (0, 0, 0.225), p, 12),
        c.cylinder("Neck", 0.028, 0.04, (0, 0, 0.265), p, 10),
        c.cylinder("Cap", 0.032, 0.025, (0, 0, 0.292), p, 10),
    ]
    for part, colour in zip(parts, ("white", "blue", "white", "white", "blue")):
        c.paint(part, colour)
    c.bake_ao(parts)
    c.join(parts, "Milk")
    c.export("props/Milk.glb", compact=True, flat=True)


def bread():
    p = c.painted()
    loaf = c.box("Loaf", (0.32, 0.14, 0.1), (0, 0, 0.05), p, bevel=0.03)
    top = c.box("Crust", (0.3, 0.13, 0.06), (0, 0, 0.1), p, bevel=0.028)
    parts = [loaf, top]
    # Three cuts across the crust, a shade darker.
    for i in range(3):
        parts.append(c.box("Cut%d" % i, (0.025, 0.115, 0.012), (-0.08 + i * 0.08, 0, 0.131), p))
    for part in parts:
        c.paint(part, "oak" if part.name.startswith("Cut") else "orange")
    c.paint(loaf, "oak")
    c.bake_ao(parts)
    c.join(parts, "Bread")
    c.export("props/Bread.glb", compact=True, flat=True)


def apples():
    p = c.painted()
    parts = []
    spots = [(-0.05, -0.03, 0.05), (0.05, -0.03, 0.05), (0, 0.05, 0.05), (-0.02, 0.0, 0.135), (0.045, 0.02, 0.13)]
    for i, at in enumerate(spots):
        a = c.ico("Apple%d" % i, 0.052, at, p, 1)
        a.scale = (1, 1, 0.9)
        c.paint(a, "red" if i != 3 else "green")
        parts.append(a)
        parts.append(c.paint(c.cylinder("Stalk%d" % i, 0.006, 0.03, (at[0], at[1], at[2] + 0.055), p, 5), "walnut"))
    # The net bag round them, gathered in a knot at the top.
    net = c.material("Net", "yellow", alpha=0.55)
    bag = c.ico("Net", 0.11, (0, 0.01, 0.1), net, 1)
    bag.scale = (1.05, 1.0, 1.15)
    parts.append(bag)
    parts.append(c.paint(c.cylinder("Knot", 0.015, 0.05, (0, 0.01, 0.24), p, 6), "yellow"))
    c.bake_ao(parts, distance=0.05)
    c.join(parts, "Apples")
    c.export("props/Apples.glb", compact=True, flat=True)


def build():
    for make in (milk, bread, apples):
        c.reset()
        make()


c.main(build)
