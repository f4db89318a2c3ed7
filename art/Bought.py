"""The things bought on the day's later errands, each a small prop standing on (or, for a ball, resting at) its
origin: the four balls of the sports shop (props/Football.glb, Basketball, RugbyBall, TennisBall), the books
(props/Book<Colour>.glb), the takeaway coffee, the ice creams (props/IceCream<Flavour>.glb), the pizza box and the
popcorn. The balls are the size the shop shows them, a little over life size, so they read from its camera."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def ball_skin(name, base, line, pattern):
    """A ball's cover as an equirectangular map (64 x 32): the football's patches, the basketball's ribs, the tennis
    ball's seam."""
    h, w = 32, 64
    v, u = np.mgrid[0:h, 0:w].astype(float)
    lon = u / w * 2 * np.pi
    lat = (v / (h - 1) - 0.5) * np.pi
    img = np.zeros((h, w, 4))
    img[...] = c.rgba(base)
    if pattern == "patches":
        for k in range(5):
            for la in (-0.55, 0.55):
                d = np.hypot((lon - (k + (0.5 if la > 0 else 0)) * 2 * np.pi / 5 + np.pi) % (2 * np.pi) - np.pi, lat - la)
                img[d < 0.32] = c.rgba(line)
        img[np.abs(lat) > 1.3] = c.rgba(line)
    elif pattern == "ribs":
        img[np.abs(lat) < 0.05] = c.rgba(line)
        for k in range(4):
            img[np.abs(((lon - k * np.pi / 2) + np.pi) % (2 * np.pi) - np.pi) < 0.05] = c.rgba(line)
    else:
        seam = 0.6 * np.sin(2 * lon)
        img[np.abs(lat - seam) < 0.08] = c.rgba(line)
    return c.texture(name, img)


def ball(name, diameter, base, line, pattern, stretch=(1, 1, 1)):
    m = c.material(name, "white", texture=ball_skin(name + "Skin", base, line, pattern)) if pattern else \
        c.material(name, base)
    o = c.sphere(name, diameter / 2, (0, 0, 0), m, segments=12, rings=8, scale=stretch)
    parts = [o]
    if name == "RugbyBall":
        parts.append(c.box("Laces", (0.02, 0.12, 0.02), (0, 0, diameter / 2 * stretch[2]), c.material("Laces", "white")))
    c.static_model(parts, name, "props/%s.glb" % name, ao_distance=0.05)


BOOKS = ["red", "navy", "green", "orange", "walnut", "yellow", "pink", "teal"]


def book(colour):
    """A hardback 0.3 x 0.4 m (the shop's books are big, to read on screen), 0.08 thick: the cover and the pages."""
    cover = c.material("Cover", colour)
    pages = c.material("Pages", "cream")
    parts = [
        c.box("Cover", (0.3, 0.08, 0.4), (0, 0, 0.2), cover),
        c.box("Pages", (0.285, 0.066, 0.38), (0.012, 0, 0.2), pages),
        c.box("Label", (0.2, 0.082, 0.06), (0, 0, 0.3), c.material("Label", "cream")),
    ]
    name = "Book" + colour.title()
    c.static_model(parts, name, "props/%s.glb" % name, ao_distance=0.03)


def coffee():
    """A takeaway cup, 0.16 m high: white with a brown sleeve and a lid."""
    parts = [
        c.cone("Cup", 0.045, 0.06, 0.15, (0, 0, 0.075), c.material("Cup", "white"), 10),
        c.cone("Sleeve", 0.052, 0.058, 0.05, (0, 0, 0.08), c.material("Sleeve", "oak"), 10),
        c.cylinder("Lid", 0.064, 0.02, (0, 0, 0.16), c.material("Lid", "charcoal"), 10),
    ]
    c.static_model(parts, "Coffee", "props/Coffee.glb", ao_distance=0.03)


FLAVOURS = {"Vanilla": "cream", "Chocolate": "walnut", "Strawberry": "pink"}


def ice_cream(flavour):
    """A cone 0.16 m long, point down, with a scoop and a little topping on its rim."""
    wafer = c.material("Wafer", "orange")
    scoop = c.material("Scoop", FLAVOURS[flavour])
    parts = [
        c.cone("Cone", 0.0, 0.045, 0.16, (0, 0, 0.08), wafer, 8),
        c.sphere("Scoop", 0.05, (0, 0, 0.18), scoop, segments=8, rings=6),
        c.cylinder("Rim", 0.05, 0.02, (0, 0, 0.155), scoop, 8),
    ]
    name = "IceCream" + flavour
    c.static_model(parts, name, "props/%s.glb" % name, ao_distance=0.03)


def pizza_lid(name):
    """The lid's print: a red badge with a pizza in it on the card."""
    h = w = 32
    y, x = np.mgrid[0:h, 0:w].astype(float)
    img = np.zeros((h, w, 4))
    img[...] = c.rgba("cream")
    r = np.hypot(x - 15.5, y - 15.5)
    img[r < 12] = c.rgba("red")
    img[r < 9] = c.rgba("yellow")
    for px, py in ((12, 12), (19, 13), (15, 19), (11, 18), (20, 19)):
        img[np.hypot(x - px, y - py) < 1.8] = c.rgba("red")
    return c.texture(name, img)


def pizza_box():
    """A pizza box, 0.4 m square and 0.05 m deep, its lid printed."""
    card = c.material("Card", "cream")
    lid = c.material("Lid", "white", texture=pizza_lid("PizzaLid"))
    top = c.box("Lid", (0.4, 0.4, 0.005), (0, 0, 0.0525), lid)
    c.uv_fill(top)
    parts = [c.box("Box", (0.4, 0.4, 0.05), (0, 0, 0.025), card), top]
    c.static_model(parts, "PizzaBox", "props/PizzaBox.glb", ao_distance=0.03)


def popcorn():
    """A popcorn bucket, 0.25 m high, red and white stripes (two rings of red), heaped with popcorn."""
    red = c.material("Red", "red")
    white = c.material("White", "white")
    corn = c.material("Corn", "cream")
    parts = [
        c.cone("Bucket", 0.09, 0.12, 0.25, (0, 0, 0.125), white, 10),
        c.cone("BandLow", 0.097, 0.107, 0.07, (0, 0, 0.08), red, 10),
        c.cone("BandHigh", 0.11, 0.12, 0.06, (0, 0, 0.2), red, 10),
        c.sphere("Heap", 0.12, (0, 0, 0.25), corn, segments=8, rings=5, scale=(1, 1, 0.5)),
    ]
    c.static_model(parts, "Popcorn", "props/Popcorn.glb", ao_distance=0.03)


def build():
    makes = [lambda: ball("Football", 0.34, "white", "black", "patches"),
             lambda: ball("Basketball", 0.37, "orange", "black", "ribs"),
             lambda: ball("RugbyBall", 0.3, "walnut", None, None, stretch=(1, 1.5, 1)),
             lambda: ball("TennisBall", 0.12, "lime", "white", "seam"),
             coffee, pizza_box, popcorn]
    makes += [lambda col=col: book(col) for col in BOOKS]
    makes += [lambda f=f: ice_cream(f) for f in FLAVOURS]
    for make in makes:
        c.reset()
        make()


c.main(build)
