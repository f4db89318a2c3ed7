"""furniture/MarketFridge.glb: the market's dairy fridge, a wall of four 2 m bays (8 m long, 1.6 m deep, 2 m high)
behind sliding glass doors, stocked with milk bottles, cartons and pots (rows drawn on art/textures/FridgeGoods.png).
The node "Doors" holds the four front doors, which slide over their neighbours: the clips "Open" and "Close"
(0.6 s each) open and shut the left half of every bay."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402
import numpy as np  # noqa: E402

LENGTH = 8.0
DEPTH = 1.6
LEVELS = (0.18, 0.58, 0.98, 1.38)  # deck and shelf tops
HEIGHTS = (0.34, 0.32, 0.32, 0.2)
SLIDE = 0.96


def goods_texture():
    """Strip k (64 px, bottom up) is level k: cartons, milk bottles (two shelves of them), pots; 2 m across."""
    rng = random.Random(3)
    n = 256
    img = np.zeros((n, n, 4))
    img[:] = c.rgba((0.75, 0.8, 0.85))  # the lit back of the fridge
    h = n // 4

    def rect(x0, x1, y0, y1, colour):
        img[max(y0, 0):min(y1, n), max(x0, 0):min(x1, n)] = colour

    def row(level, width, colours, draw):
        x = 1
        k = 0
        while x < n:
            if rng.random() < 0.3:
                k = (k + 1) % len(colours)
            draw(x, min(x + width - 2, n), level * h, c.rgba(colours[k]))
            x += width

    def carton(x0, x1, y0, col):
        rect(x0, x1, y0 + 2, y0 + 50, c.rgba("white"))
        rect(x0, x1, y0 + 12, y0 + 30, col)
        mid = (x0 + x1) // 2
        rect(x0 + 2, x1 - 2, y0 + 50, y0 + 56, c.rgba("white") * 0.85)  # the gable top
        rect(mid - 1, mid + 1, y0 + 56, y0 + 60, col)

    def bottle(x0, x1, y0, col):
        mid = (x0 + x1) // 2
        rect(x0 + 1, x1 - 1, y0 + 2, y0 + 38, c.rgba("white"))
        rect(x0 + 1, x1 - 1, y0 + 14, y0 + 24, col)
        rect(mid - 3, mid + 3, y0 + 38, y0 + 50, c.rgba("white"))
        rect(mid - 3, mid + 3, y0 + 50, y0 + 56, col)
        rect(x0 + 2, x0 + 4, y0 + 4, y0 + 36, c.rgba((1, 1, 1)))

    def pot(x0, x1, y0, col):
        rect(x0 + 1, x1 - 1, y0 + 2, y0 + 36, c.rgba("cream"))
        rect(x0 + 1, x1 - 1, y0 + 14, y0 + 26, col)
        rect(x0, x1, y0 + 36, y0 + 40, col)

    row(0, 22, ("blue", "orange", "green"), carton)
    row(1, 14, ("blue", "red", "blue", "green"), bottle)
    row(2, 14, ("blue", "blue", "red"), bottle)
    row(3, 16, ("red", "yellow", "teal", "orange"), pot)
    return img[::-1]


def build():
    p = c.painted()
    stock = c.material("FridgeGoods", (1.0, 1.0, 1.0), texture=c.texture("FridgeGoods", goods_texture()))
    glass = c.material("Glass", (0.75, 0.88, 0.95), alpha=0.28)
    front = -DEPTH / 2
    parts = [
        c.paint(c.box("Plinth", (LENGTH, DEPTH, 0.16), (0, 0, 0.08), p), "charcoal"),
        c.unshaded(c.paint(c.box("Back", (LENGTH, 0.1, 2.0), (0, DEPTH / 2 - 0.05, 1.0), p), "white")),
        c.unshaded(c.paint(c.box("Top", (LENGTH, DEPTH, 0.2), (0, 0, 1.9), p), "white")),
        # The band over the doors, the colour of the dairy.
        c.paint(c.box("Header", (LENGTH, 0.04, 0.16), (0, front - 0.01, 1.9), p), "blue"),
    ]
    for i, x in enumerate((-LENGTH / 2 + 0.04, LENGTH / 2 - 0.04)):
        parts.append(c.unshaded(c.paint(c.box("End%d" % i, (0.08, DEPTH, 2.0), (x, 0, 1.0), p), "white")))
    for i, x in enumerate((-2.0, 0.0, 2.0)):
        parts.append(c.paint(c.box("Mullion%d" % i, (0.06, 0.1, 1.64), (x, front + 0.03, 0.98), p), "steel"))
    for level, z in enumerate(LEVELS):
        if level > 0:
            parts.append(c.paint(c.box("Shelf%d" % level, (LENGTH - 0.16, 1.1, 0.03), (0, 0.12, z - 0.015), p),
                                 "steel"))
        h = HEIGHTS[level]
        v0, v1 = level / 4, (level + 1) / 4
        row = c.box("Goods%d" % level, (LENGTH - 0.2, 0.5, h), (0, -0.12, z + h / 2), stock)
        c.face_uv(row, {"-y": (0, v0, 4, v1), "+z": (0, v0 + 0.3 / 4, 4, v0 + 0.32 / 4)}, rest=(0.5, 0.99))
        parts.append(row)

    def door(i, y):
        """A door's glass and its two stiles (the rails above and below run along the whole track)."""
        x0 = -LENGTH / 2 + i * 1.0 + 0.5
        return [
            c.box("Pane%d" % i, (0.9, 0.012, 1.56), (x0, y, 0.98), glass),
            c.paint(c.box("Stile%dL" % i, (0.05, 0.03, 1.66), (x0 - 0.47, y, 0.98), p), "steel"),
            c.paint(c.box("Stile%dR" % i, (0.05, 0.03, 1.66), (x0 + 0.47, y, 0.98), p), "steel"),
        ]

    def rails(name, y, x0):
        return [c.paint(c.box(name + "Top", (LENGTH - 1.0, 0.03, 0.05), (x0, y, 1.79), p), "steel"),
                c.paint(c.box(name + "Foot", (LENGTH - 1.0, 0.03, 0.05), (x0, y, 0.17), p), "steel")]

    fixed = rails("Back", front - 0.02, 0.5)
    sliding = rails("Front", front - 0.06, -0.5)
    for i in range(8):
        if i % 2 == 0:
            sliding += door(i, front - 0.06)
        else:
            fixed += door(i, front - 0.02)
    c.drop_ground_faces(parts + fixed + sliding)
    c.bake_ao(parts + fixed + sliding, samples=8)
    body = c.join(parts + fixed, "MarketFridge")
    doors = c.join(sliding, "Doors")
    doors.parent = body

    doors.animation_data_create()
    # The exporter takes the node's rest from the top track at frame 1: "Open" goes last, so the rest is shut.
    for name, start, end in (("Close", SLIDE, 0.0), ("Open", 0.0, SLIDE)):
        action = bpy.data.actions.new(name)
        doors.animation_data.action = action
        c.keyed(doors, 1, location=(start, 0, 0))
        c.keyed(doors, 19, location=(end, 0, 0))
        track = doors.animation_data.nla_tracks.new()
        track.name = name
        track.strips.new(name, 1, action)
        doors.animation_data.action = None
    doors.location = (0, 0, 0)
    c.export("furniture/MarketFridge.glb", compact=True, flat=True)


c.main(build)
