"""buildings/<Shop>.glb: the shells of the town's small shops and the cinema, each told apart from the street by
its colours, its windows and awnings (the clothes, book, sports and coffee shops) or by its height, marquee and posters
(the cinema). A shell is a floor, four walls with a 6 m opening in the front, a parapet, a plinth and a door frame;
the walls match the scene's wall colliders exactly. The origin is the middle of the floor, the street side -y."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def stripes(name, a, b, count=8):
    """An awning's canvas: `count` vertical stripes of two palette colours."""
    w = count * 4
    ca = c.rgba(a)
    cb = c.rgba(b)
    x = np.arange(w)
    row = np.where(((x // 4) % 2 == 0)[:, None], ca, cb)
    return c.texture(name, np.repeat(row[None], 4, axis=0))


def poster(name, back, shape, fore):
    """A film poster: a coloured field, one big shape (a sun, a moon, a star), a title bar at the foot."""
    h, w = 96, 64
    y, x = np.mgrid[0:h, 0:w].astype(float)
    img = np.zeros((h, w, 4))
    img[...] = c.rgba(back)
    fg = c.rgba(fore)
    cx, cy = 32, 38
    r = np.hypot(x - cx, y - cy)
    if shape == "sun":
        mask = r < 16
        mask |= (r < 24) & (np.cos(8 * np.arctan2(y - cy, x - cx)) > 0.6)
    elif shape == "moon":
        mask = (r < 18) & (np.hypot(x - cx - 9, y - cy + 5) > 15)
    else:
        a = np.arctan2(y - cy, x - cx)
        mask = r < 10 + 10 * np.maximum(0, np.cos(5 * a + np.pi / 2)) ** 3
    img[mask] = fg
    img[(y > 72) & (y < 84) & (x > 8) & (x < 56)] = c.rgba("white")
    img[(y < 3) | (y > h - 4) | (x < 3) | (x > w - 4)] = c.rgba("black")
    return c.texture(name, img)


def bulbs(name):
    """The marquee's running lights: warm bulbs on a dark band."""
    h, w = 4, 32
    img = np.zeros((h, w, 4))
    img[...] = c.rgba("charcoal")
    img[1:3, 1::4] = c.rgba("glow")
    img[1:3, 2::4] = c.rgba("glow")
    return c.texture(name, img)


def shell(W, D, H, wall, trim, floor, door_h=None, parapet=0.6, leaves=None):
    """The walls, floor, parapet, plinth and door frame; `leaves` (a material) adds the two open door leaves lying
    back on the wall outside, as every small shop of the town keeps them."""
    door_h = door_h or H
    f = -D / 2
    parts = [
        c.box("Floor", (W - 0.4, D - 0.4, 0.02), (0, 0, 0.01), floor),
        c.box("FrontWest", (7, 0.4, H), (-6.5, f, H / 2), wall),
        c.box("FrontEast", (7, 0.4, H), (6.5, f, H / 2), wall),
        c.box("Back", (W + 0.4, 0.4, H), (0, -f, H / 2), wall),
        c.box("West", (0.4, D, H), (-W / 2, 0, H / 2), wall),
        c.box("East", (0.4, D, H), (W / 2, 0, H / 2), wall),
        c.box("Parapet", (W + 0.6, 0.42, parapet), (0, f, H + parapet / 2), trim),
        c.box("PlinthWest", (7, 0.5, 0.35), (-6.5, f, 0.175), trim),
        c.box("PlinthEast", (7, 0.5, 0.35), (6.5, f, 0.175), trim),
    ]
    if door_h < H:
        parts.append(c.box("Lintel", (6, 0.4, H - door_h), (0, f, (H + door_h) / 2), wall))
    frame = c.material("DoorFrame", "charcoal")
    parts += [
        c.box("FrameTop", (6.4, 0.5, 0.5), (0, f, min(door_h, 3) - 0.25), frame),
        c.box("PostWest", (0.2, 0.5, min(door_h, 3) - 0.5), (-3.0, f, (min(door_h, 3) - 0.5) / 2), frame),
        c.box("PostEast", (0.2, 0.5, min(door_h, 3) - 0.5), (3.0, f, (min(door_h, 3) - 0.5) / 2), frame),
    ]
    if leaves is not None:
        glass = c.material("DoorGlass", "glass")
        for side in (-1, 1):
            # Swung out 168 degrees from the post, so the whole opening stays free.
            leaf = c.box("Leaf%d" % side, (1.5, 0.06, 2.4), (side * 3.85, f - 0.42, 1.2), leaves)
            pane = c.box("Pane%d" % side, (1.0, 0.08, 1.1), (side * 3.85, f - 0.42, 1.55), glass)
            for o in (leaf, pane):
                o.rotation_euler = c.radians((0, 0, side * 12))
            parts += [leaf, pane]
    return parts


def shop_windows(D, trim, glass, awning, sill=0.65, top=2.25):
    """A shop window each side of the door, in a frame proud of the wall, an awning over each."""
    f = -D / 2
    parts = []
    for side in (-1, 1):
        x = side * 7.2
        parts += [
            c.box("WindowFrame%d" % side, (4.6, 0.5, top - sill + 0.3), (x, f, (sill + top) / 2), trim),
            c.box("Window%d" % side, (4.2, 0.54, top - sill), (x, f, (sill + top) / 2), glass),
        ]
        # Sloping down to the street, with a hanging valance along its front edge.
        aw = c.box("Awning%d" % side, (4.9, 1.4, 0.06), (x, f - 0.62, top + 0.4), awning)
        aw.rotation_euler = c.radians((32, 0, 0))
        valance = c.box("Valance%d" % side, (4.9, 0.04, 0.3), (x, f - 1.22, top - 0.1), awning)
        for o in (aw, valance):
            c.uv_fill(o)
            parts.append(o)
    return parts


def small_shop(name, wall, trim, floor, awning_a, awning_b, extra=None):
    W, D, H = 20, 16, 3
    trim_m = c.material("Trim", trim)
    glass = c.material("Glass", "glass")
    awning = c.material("Awning", "white", texture=stripes(name + "Awning", awning_a, awning_b))
    parts = shell(W, D, H, c.material("Wall", wall), trim_m, c.material("Floor", floor), leaves=trim_m)
    parts += shop_windows(D, trim_m, glass, awning)
    if extra:
        parts += extra(W, D, H, trim_m)
    c.static_model(parts, name, "buildings/%s.glb" % name, ao=False)


def clothes(W, D, H, trim):
    # A scalloped pelmet over the door: three rounded pink lobes.
    pink = c.material("Pelmet", "pink")
    return [c.cylinder("Lobe%d" % i, 0.35, 0.2, (i * 0.9, -D / 2 - 0.3, 2.4), pink, 10, rotation=c.radians((90, 0, 0)))
            for i in (-2, -1, 0, 1, 2)]


def books(W, D, H, trim):
    # Small panes: glazing bars across each window, as an old book shop has.
    bars = []
    for side in (-1, 1):
        for k in (-1, 0, 1):
            bars.append(c.box("Bar%d%d" % (side, k), (0.06, 0.58, 1.6), (side * 7.2 + k * 1.05, -D / 2, 1.45), trim))
        bars.append(c.box("Rail%d" % side, (4.2, 0.58, 0.06), (side * 7.2, -D / 2, 1.75), trim))
    return bars


def sports(W, D, H, trim):
    # A bold stripe the length of the front, under the parapet.
    band = c.material("Band", "yellow")
    return [c.box("Band", (W + 0.5, 0.5, 0.22), (0, -D / 2 - 0.02, H - 0.2), band)]


def coffee():
    W, D, H = 20, 14, 3
    trim = c.material("Trim", "oak")
    glass = c.material("Glass", "glass")
    awning = c.material("Awning", "white", texture=stripes("CoffeeShopAwning", "orange", "cream"))
    parts = shell(W, D, H, c.material("Wall", "cream"), trim, c.material("Floor", "oak"), leaves=trim)
    parts += shop_windows(D, trim, glass, awning)
    # Timber boarding below the windows and a cup hanging over the door.
    for side in (-1, 1):
        parts.append(c.box("Boards%d" % side, (6.8, 0.46, 0.6), (side * 6.5, -D / 2, 0.3), trim))
    cup = c.material("CupSign", "white")
    parts += [
        c.cylinder("SignCup", 0.3, 0.45, (0, -D / 2 - 0.45, 3.3), cup, 12),
        c.cylinder("SignCoffee", 0.26, 0.04, (0, -D / 2 - 0.45, 3.53), c.material("CoffeeTop", "walnut"), 12),
        c.box("SignArm", (0.06, 0.5, 0.06), (0, -D / 2 - 0.2, 3.3), trim),
    ]
    c.static_model(parts, "CoffeeShop", "buildings/CoffeeShop.glb", ao=False)


def cinema():
    W, D, H = 20, 24, 6
    wall = c.material("Wall", "purple")
    trim = c.material("Trim", "yellow")
    parts = shell(W, D, H, wall, trim, c.material("Floor", "red"), door_h=3, parapet=0.5)
    f = -D / 2
    # The marquee: a canopy over the doors, its front edge lit with running bulbs, the name board above it.
    lights = c.material("Bulbs", "white", texture=bulbs("CinemaBulbs"), emissive=(0.35, 0.22, 0.08))
    canopy = c.material("Canopy", "charcoal")
    band = c.box("MarqueeLights", (9.2, 0.1, 0.5), (0, f - 2.05, 3.55), lights)
    c.uv_fill(band)
    parts += [
        c.box("Marquee", (9, 2.0, 0.4), (0, f - 1.0, 3.55), canopy),
        band,
        c.box("MarqueeTop", (9.2, 2.1, 0.08), (0, f - 1.05, 3.8), trim),
        c.box("NameBoard", (10, 0.3, 1.2), (0, f - 0.28, 6.6), trim),
    ]
    # Two posters in lit frames each side of the doors.
    for i, (x, back, shape, fore) in enumerate([(-7.8, "navy", "moon", "yellow"), (-4.8, "red", "sun", "yellow"),
                                                (4.8, "teal", "star", "white"), (7.8, "orange", "sun", "navy")]):
        pm = c.material("Poster%d" % i, "white", texture=poster("CinemaPoster%d" % i, back, shape, fore))
        frame = c.box("PosterFrame%d" % i, (1.5, 0.5, 2.2), (x, f - 0.02, 1.7), trim)
        face = c.box("Poster%d" % i, (1.2, 0.06, 1.8), (x, f - 0.26, 1.7), pm)
        c.uv_fill(face)
        parts += [frame, face]
    c.static_model(parts, "Cinema", "buildings/Cinema.glb", ao=False)


def build():
    small_shop("ClothesShop", "pink", "white", "cream", "pink", "white", clothes)
    c.reset()
    small_shop("BookShop", "cream", "walnut", "oak", "green", "cream", books)
    c.reset()
    small_shop("SportsShop", "blue", "white", "oak", "red", "white", sports)
    c.reset()
    coffee()
    c.reset()
    cinema()


c.main(build)
