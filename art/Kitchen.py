"""The kitchen, each its own file, front to -y (the game's +z), standing on its origin: furniture/KitchenTable.glb
(2.4 x 1.4 m, its top at 0.78 m), furniture/Chair.glb (one chair, used round the table), fixtures/KitchenCounter.glb
(4.5 m of cupboards under a worktop, the sink 1.4 m from its left end), furniture/Fridge.glb, furniture/
KitchenShelves.glb (two wall shelves with plates, jars and cups, its back on the wall) and furniture/Breakfast.glb
(what is served on the table, set out rather than carried: four plates of toast and egg, a jug of juice and glasses, a bowl of fruit; its
origin on the table top's middle)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402


def kitchen_table():
    oak = c.material("TableTop", "oak")
    legs = c.material("Legs", "walnut")
    p = [
        c.box("Top", (2.4, 1.4, 0.05), (0, 0, 0.755), oak, bevel=0.015, segments=1),
        c.box("ApronF", (2.2, 0.04, 0.1), (0, -0.62, 0.68), legs),
        c.box("ApronB", (2.2, 0.04, 0.1), (0, 0.62, 0.68), legs),
        c.box("ApronL", (0.04, 1.2, 0.1), (-1.1, 0, 0.68), legs),
        c.box("ApronR", (0.04, 1.2, 0.1), (1.1, 0, 0.68), legs),
    ]
    for x in (-1.1, 1.1):
        for y in (-0.6, 0.6):
            p.append(c.box("Leg", (0.08, 0.08, 0.73), (x, y, 0.365), legs))
    c.prop(p, "KitchenTable", unseen_under=True)
    c.export("furniture/KitchenTable.glb", compact=True)


def chair():
    """A kitchen chair: the seat at 0.46 m, a slatted back on the +y side (the sitter faces -y)."""
    wood = c.material("Wood", "oak")
    pad = c.material("Pad", "teal")
    p = [
        c.box("Seat", (0.44, 0.42, 0.04), (0, 0, 0.44), wood, bevel=0.01, segments=1),
        c.box("Pad", (0.38, 0.36, 0.03), (0, -0.01, 0.475), pad, bevel=0.012, segments=1),
        c.box("TopRail", (0.44, 0.04, 0.08), (0, 0.19, 0.88), wood, bevel=0.01, segments=1),
    ]
    for x in (-0.19, 0.19):
        for y in (-0.18, 0.18):
            p.append(c.box("Leg", (0.04, 0.04, 0.44), (x, y, 0.22), wood))
    for x in (-0.19, 0.19):
        p.append(c.box("Post", (0.04, 0.04, 0.44), (x, 0.19, 0.68), wood))
    for x in (-0.08, 0.0, 0.08):
        p.append(c.box("Slat", (0.03, 0.02, 0.34), (x, 0.19, 0.66), wood))
    c.prop(p, "Chair", unseen_under=True)
    c.export("furniture/Chair.glb", compact=True)


def pbox(name, size, location, colour, **kw):
    """A box in the one painted material, coloured `colour` (many parts, one draw call)."""
    return c.paint(c.box(name, size, location, c.painted(), **kw), colour)


def pcylinder(name, radius, depth, location, colour, vertices=8, **kw):
    return c.paint(c.cylinder(name, radius, depth, location, c.painted(), vertices, **kw), colour)


def counter():
    """4.5 m long, 0.62 m deep, the worktop at 0.92 m; cupboard doors and drawers along its front, a steel sink
    with a tap and a chopping board with bread on the worktop."""
    length = 4.5
    left = -length / 2
    p = [
        pbox("Body", (length, 0.58, 0.8), (0, 0.02, 0.48), "white"),
        pbox("Plinth", (length, 0.52, 0.08), (0, 0.03, 0.04), "charcoal"),
        pbox("Worktop", (length, 0.64, 0.04), (0, 0, 0.9), "oak"),
        pbox("Splash", (length, 0.02, 0.5), (0, 0.31, 1.17), "white"),
    ]
    n = 6
    w = length / n
    for i in range(n):
        x = left + w * (i + 0.5)
        p.append(pbox("Door%d" % i, (w - 0.03, 0.02, 0.56), (x, -0.28, 0.38), "teal"))
        p.append(pbox("Drawer%d" % i, (w - 0.03, 0.02, 0.16), (x, -0.28, 0.76), "teal"))
        p.append(pbox("Pull%d" % i, (0.18, 0.02, 0.02), (x, -0.3, 0.8), "charcoal"))
    # The sink 1.4 m from the left end (Blender's left: the game's x runs the other way): a basin (a dark inset),
    # its rim and a swan-neck tap.
    sx = left + 1.4
    p.append(pbox("SinkRim", (0.7, 0.48, 0.012), (sx, -0.02, 0.925), "steel"))
    p.append(pbox("Basin", (0.56, 0.36, 0.012), (sx, -0.02, 0.932), (0.35, 0.37, 0.40)))
    p.append(pcylinder("TapPost", 0.018, 0.26, (sx, 0.22, 1.05), "steel", 6))
    p.append(pbox("TapSpout", (0.03, 0.2, 0.03), (sx, 0.13, 1.17), "steel"))
    # A chopping board with a loaf at the right end, a kettle by the sink.
    p.append(pbox("Board", (0.42, 0.28, 0.025), (left + 3.6, -0.02, 0.933), "oak"))
    p.append(pbox("Loaf", (0.26, 0.13, 0.11), (left + 3.6, -0.02, 1.0), "orange", bevel=0.035, segments=1))
    p.append(pcylinder("Kettle", 0.08, 0.2, (left + 2.3, 0.1, 1.02), "red", 10))
    c.prop(p, "KitchenCounter", unseen_under=True)
    c.export("fixtures/KitchenCounter.glb", compact=True)


def fridge():
    """0.7 x 0.68 m, 1.85 m high: white, a freezer door over the fridge door, long steel handles."""
    white = c.material("Enamel", "white")
    steel = c.material("Handles", "steel")
    gap = c.material("Seal", "charcoal")
    p = [
        c.box("Body", (0.7, 0.64, 1.85), (0, 0.02, 0.925), white, bevel=0.02, segments=1),
        c.box("Seal", (0.66, 0.02, 0.015), (0, -0.31, 1.28), gap),
        c.box("DoorHigh", (0.68, 0.04, 0.56), (0, -0.31, 1.56), white, bevel=0.015, segments=1),
        c.box("DoorLow", (0.68, 0.04, 1.16), (0, -0.31, 0.68), white, bevel=0.015, segments=1),
        c.box("HandleHigh", (0.03, 0.04, 0.3), (0.28, -0.35, 1.45), steel),
        c.box("HandleLow", (0.03, 0.04, 0.5), (0.28, -0.35, 1.0), steel),
        c.box("Note", (0.12, 0.005, 0.15), (-0.1, -0.332, 1.1), c.material("Note", "yellow")),
        c.box("Drawing", (0.16, 0.005, 0.12), (0.08, -0.332, 0.9), c.material("Drawing", "cream")),
    ]
    c.prop(p, "Fridge", unseen_under=True)
    c.export("furniture/Fridge.glb", compact=True)


def shelves():
    """Two oak shelves, 1.2 m long, 0.25 m deep, on brackets; the back on the wall (+y), the lower at 0 (the
    origin), the upper 0.45 m over it: plates standing, jars, cups."""
    oak = c.material("Shelf", "oak")
    bracket = c.material("Brackets", "charcoal")
    plate = c.material("Plates", "white")
    jar = c.material("Jars", (0.75, 0.85, 0.85))
    lids = c.material("Lids", "red")
    cups = c.material("Cups", "blue")
    p = []
    for level, z in enumerate((0.0, 0.45)):
        p.append(c.box("Board%d" % level, (1.2, 0.25, 0.03), (0, 0, z), oak, bevel=0.006, segments=1))
        for x in (-0.45, 0.45):
            p.append(c.box("Bracket", (0.03, 0.2, 0.12), (x, 0.02, z - 0.075), bracket))
    for i in range(4):
        d = c.cylinder("Plate%d" % i, 0.11, 0.015, (-0.42 + i * 0.05, 0.04, 0.125), plate, 12,
                       rotation=c.radians((90, 0, 90)))
        p.append(d)
    for i, x in enumerate((0.05, 0.22, 0.39)):
        p.append(c.cylinder("Jar%d" % i, 0.05, 0.15, (x, 0, 0.09), jar, 8))
        p.append(c.cylinder("Lid%d" % i, 0.052, 0.02, (x, 0, 0.175), lids, 8))
    for i, x in enumerate((-0.4, -0.22, -0.04, 0.14)):
        p.append(c.cylinder("Cup%d" % i, 0.04, 0.08, (x, 0, 0.555), cups, 8))
    p.append(c.box("Book", (0.25, 0.18, 0.05), (0.38, 0, 0.54), c.material("Recipes", "orange")))
    c.prop(p, "KitchenShelves", unseen_under=True)
    c.export("furniture/KitchenShelves.glb", compact=True)


def breakfast():
    """Four places, each a plate with toast and a fried egg and a glass of juice; a jug between them and a bowl of
    fruit. All in the painted material but the jug's glass."""
    glass = c.material("Glass", (0.8, 0.9, 0.95), alpha=0.45)
    p = []
    for i, (x, y) in enumerate(((-0.7, -0.4), (0.7, -0.4), (-0.7, 0.4), (0.7, 0.4))):
        p.append(pcylinder("Plate%d" % i, 0.14, 0.015, (x, y, 0.008), "white", 10))
        t = pbox("Toast%d" % i, (0.11, 0.1, 0.018), (x - 0.04, y, 0.025), "orange")
        t.rotation_euler = c.radians((0, 0, 20 * (i - 1.5)))
        p.append(t)
        p.append(pcylinder("White%d" % i, 0.05, 0.008, (x + 0.05, y + 0.02, 0.02), (0.98, 0.97, 0.93), 8))
        p.append(pbox("Yolk%d" % i, (0.035, 0.035, 0.012), (x + 0.05, y + 0.02, 0.026), "yellow"))
        # A glass of juice on the table's middle side of each plate.
        p.append(pcylinder("Drink%d" % i, 0.032, 0.1, (x + 0.22, y * 0.5, 0.05), "orange", 8))
    p.append(c.cylinder("Jug", 0.06, 0.2, (0.0, -0.05, 0.1), glass, 10))
    p.append(pcylinder("JugJuice", 0.055, 0.15, (0.0, -0.05, 0.076), "orange", 10))
    p.append(pcylinder("Bowl", 0.13, 0.06, (0.0, 0.25, 0.03), "teal", 10))
    for i, (x, y, k) in enumerate(((-0.04, 0.23, "red"), (0.05, 0.28, "green"), (0.02, 0.2, "red"))):
        p.append(c.paint(c.ico("Fruit%d" % i, 0.045, (x, y, 0.09), c.painted()), k))
    b = pbox("Banana", (0.16, 0.04, 0.035), (0.0, 0.3, 0.1), "yellow")
    b.rotation_euler = c.radians((0, 0, 25))
    p.append(b)
    c.prop(p, "Breakfast", unseen_under=True)
    c.export("furniture/Breakfast.glb", compact=True)


def build():
    for make in (kitchen_table, chair, counter, fridge, shelves, breakfast):
        c.reset()
        make()


c.main(build)
