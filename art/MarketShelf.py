"""furniture/MarketShelf.glb: a 4 m run of the market's double-sided shelving, 1.2 m deep and 1.8 m high, stocked on
both faces: big packs at the foot, bottles, cans, cereal boxes at the top. The goods are rows drawn on a texture
(art/textures/ShelfGoods.png) over one box per row, so a long shelf of them costs a few hundred triangles. Used end to
end for a long shelf."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402

LENGTH = 4.0
LEVELS = (0.14, 0.56, 0.98, 1.40)  # shelf tops, metres
HEIGHTS = (0.36, 0.3, 0.3, 0.34)  # of the goods on each
SIZE = 256  # the texture's side: 2 m of shelf across, a strip of 64 px per level


def goods_texture():
    """Rows of goods, bottom up: strip k (rows 64k..64k+63 from the foot) is level k's goods, 2 m wide."""
    rng = random.Random(7)
    img = np.zeros((SIZE, SIZE, 4))
    img[:] = c.rgba("charcoal")
    h = SIZE // 4

    def rect(x0, x1, y0, y1, colour):
        img[max(y0, 0):min(y1, SIZE), max(x0, 0):min(x1, SIZE)] = colour

    def packs(level, width, colours, draw):
        y0 = level * h
        x = 1
        block = 0
        while x < SIZE:
            if rng.random() < 0.25:
                block = (block + 1) % len(colours)
            draw(x, min(x + width - 2, SIZE), y0, c.rgba(colours[block]))
            x += width

    def big(x0, x1, y0, col):
        rect(x0, x1, y0 + 2, y0 + 58, col)
        rect(x0, x1, y0 + 30, y0 + 42, c.rgba("white"))
        rect(x0 + 3, x1 - 3, y0 + 6, y0 + 10, col * 0.7)

    def bottle(x0, x1, y0, col):
        mid = (x0 + x1) // 2
        rect(x0 + 1, x1 - 1, y0 + 2, y0 + 40, col)
        rect(x0 + 1, x1 - 1, y0 + 16, y0 + 28, c.rgba("white"))
        rect(mid - 3, mid + 3, y0 + 40, y0 + 52, col)
        rect(mid - 2, mid + 2, y0 + 52, y0 + 58, c.rgba("red"))
        rect(x0 + 2, x0 + 4, y0 + 4, y0 + 38, np.minimum(col * 1.4, 1))  # the shine

    def cans(x0, x1, y0, col):
        for k in range(2):
            b = y0 + 2 + k * 30
            rect(x0, x1, b, b + 28, col)
            rect(x0, x1, b + 10, b + 18, c.rgba("white"))
            rect(x0, x1, b + 26, b + 28, c.rgba("steel"))
            rect(x0, x0 + 2, b, b + 28, col * 0.6)
            rect(x1 - 2, x1, b, b + 28, col * 0.6)

    def cereal(x0, x1, y0, col):
        rect(x0, x1, y0 + 2, y0 + 62, col)
        rect(x0 + 2, x1 - 2, y0 + 40, y0 + 50, c.rgba("white"))
        mid = (x0 + x1) // 2
        rect(mid - 5, mid + 5, y0 + 14, y0 + 30, c.rgba("yellow") if col[0] < 0.5 else c.rgba("cream"))

    packs(0, 32, ("cream", "teal", "navy", "blue"), big)
    packs(1, 14, ("teal", "green", "orange", "white"), bottle)
    packs(2, 16, ("red", "steel", "yellow", "green"), cans)
    packs(3, 28, ("red", "yellow", "orange", "blue"), cereal)
    return img[::-1]  # top row first


def build():
    p = c.painted()
    stock = c.material("ShelfGoods", (1.0, 1.0, 1.0), texture=c.texture("ShelfGoods", goods_texture()))
    parts = [
        c.paint(c.box("Plinth", (LENGTH, 1.1, 0.12), (0, 0, 0.06), p, bevel=0.01), "charcoal"),
        c.paint(c.box("Back", (LENGTH, 0.06, 1.74), (0, 0, 0.93), p), "white"),
        c.paint(c.box("Deck", (LENGTH, 1.16, 0.03), (0, 0, 1.815), p), "white"),
        c.paint(c.box("Header", (LENGTH, 0.08, 0.14), (0, 0, 1.9), p), "green"),
    ]
    for i, x in enumerate((-LENGTH / 2 + 0.03, 0, LENGTH / 2 - 0.03)):
        parts.append(c.paint(c.box("Upright%d" % i, (0.05, 1.2, 1.8), (x, 0, 0.9), p), "steel"))
    for level, z in enumerate(LEVELS[1:]):
        for side in (-1, 1):
            shelf = c.box("Shelf%d%d" % (level, side + 1), (LENGTH, 0.55, 0.03), (0, side * 0.3, z - 0.015), p)
            parts.append(c.paint(shelf, "white"))
            # The price strip along the shelf's edge.
            strip = c.box("Price%d%d" % (level, side + 1), (LENGTH, 0.01, 0.05), (0, side * 0.585, z - 0.03), p)
            parts.append(c.paint(strip, "yellow"))
    for level, (z, h) in enumerate(zip(LEVELS, HEIGHTS)):
        v0, v1 = level / 4, (level + 1) / 4
        for side in (-1, 1):
            row = c.box("Goods%d%d" % (level, side + 1), (LENGTH - 0.1, 0.34, h), (0, side * 0.36, z + h / 2), stock)
            top = (0, v0 + 0.45 / 4, 2, v0 + 0.47 / 4)
            c.face_uv(row, {("-y" if side < 0 else "+y"): (0, v0, 2, v1), "+z": top}, rest=(0.001, v0 + 0.01))
            parts.append(row)
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8)
    c.join(parts, "MarketShelf")
    c.export("furniture/MarketShelf.glb", compact=True, flat=True)


c.main(build)
