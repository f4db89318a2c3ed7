"""What stands inside the small shops and the cinema, and the board of every shop's sign: counters, the dress rails and the mirror, the bookcases, the
ball display, the coffee machine and tables, the cinema's seats, screen and popcorn cart. Each is one static model,
front to -y, standing on its origin; repeated things (a bookcase unit, a row of seats) are one model placed many
times."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def counter():
    """fixtures/ShopCounter.glb: a 2 x 1 m counter, 1.1 m high, a till on its top."""
    body = c.material("Panel", "walnut")
    top = c.material("Top", "oak")
    dark = c.material("Till", "charcoal")
    parts = [
        c.box("Body", (1.9, 0.9, 1.02), (0, 0.02, 0.51), body),
        c.box("Top", (2.0, 1.0, 0.08), (0, 0, 1.06), top),
        c.box("Kick", (1.8, 0.85, 0.1), (0, 0.06, 0.05), dark),
        c.box("Till", (0.4, 0.35, 0.14), (0.5, 0.15, 1.17), dark),
    ]
    screen = c.box("TillScreen", (0.34, 0.04, 0.2), (0.5, 0.02, 1.34), c.material("Screen", "teal", emissive=(0.05, 0.2, 0.2)))
    screen.rotation_euler = c.radians((-20, 0, 0))
    parts.append(screen)
    c.static_model(parts, "ShopCounter", "fixtures/ShopCounter.glb")


DRESSES = ["red", "blue", "yellow", "green"]


def dress(name, x, y, mats):
    """A dress on its hanger, hanging from a bar at 1.6 m: shoulders, bodice, a flared skirt."""
    m = mats[name]
    skirt = c.cone("Skirt" + name + str(x), 0.3, 0.12, 0.6, (x, y, 0.95), m, 6)
    bodice = c.box("Bodice" + name + str(x), (0.24, 0.12, 0.34), (x, y, 1.4), m)
    hook = c.box("Hanger" + name + str(x), (0.3, 0.02, 0.02), (x, y, 1.58), mats["steel"])
    return [skirt, bodice, hook]


def dress_rail():
    """furniture/DressRail.glb: a 4.8 m rail along x with eight dresses, two of each colour she can choose."""
    steel = c.material("Chrome", "steel")
    mats = {n: c.material("Dress" + n.title(), n) for n in DRESSES}
    mats["steel"] = steel
    parts = [
        c.cylinder("Bar", 0.025, 4.8, (0, 0, 1.62), steel, 6, rotation=c.radians((0, 90, 0))),
        c.cylinder("PostWest", 0.03, 1.62, (-2.35, 0, 0.81), steel, 6),
        c.cylinder("PostEast", 0.03, 1.62, (2.35, 0, 0.81), steel, 6),
        c.box("FootWest", (0.08, 0.8, 0.05), (-2.35, 0, 0.025), steel),
        c.box("FootEast", (0.08, 0.8, 0.05), (2.35, 0, 0.025), steel),
    ]
    for i in range(8):
        parts += dress(DRESSES[i % 4], -2.0 + i * 0.57, 0, mats)
    c.static_model(parts, "DressRail", "furniture/DressRail.glb")


def mirror():
    """fixtures/Mirror.glb: a tall dressing mirror, 2 x 3 m, in a white frame with a brass crest."""
    frame = c.material("Frame", "white")
    brass = c.material("Brass", "yellow")
    glass = c.material("Mirror", "glass", emissive=(0.12, 0.15, 0.18))
    parts = [
        c.box("Glass", (1.6, 0.06, 2.4), (0, -0.02, 1.45), glass),
        c.box("Top", (2.0, 0.2, 0.2), (0, 0, 2.75), frame),
        c.box("Bottom", (2.0, 0.2, 0.25), (0, 0, 0.125), frame),
        c.box("West", (0.2, 0.2, 2.6), (-0.9, 0, 1.45), frame),
        c.box("East", (0.2, 0.2, 2.6), (0.9, 0, 1.45), frame),
        c.cylinder("Crest", 0.18, 0.06, (0, -0.06, 2.9), brass, 10, rotation=c.radians((90, 0, 0))),
    ]
    c.static_model(parts, "Mirror", "fixtures/Mirror.glb")


def spines(name, seed):
    """A row of book spines, 128 x 32: books of the palette's colours and widths, a title band across each."""
    rng = np.random.default_rng(seed)
    colours = ["red", "navy", "green", "orange", "walnut", "teal", "yellow", "cream", "blue", "purple"]
    h, w = 32, 128
    img = np.zeros((h, w, 4))
    img[...] = c.rgba("walnut") * 0.5
    img[..., 3] = 1
    x = 0
    while x < w:
        bw = int(rng.integers(4, 9))
        top = int(rng.integers(0, 8))
        col = c.rgba(colours[int(rng.integers(len(colours)))])
        img[top:, x:x + bw - 1] = col
        band = int(rng.integers(top + 4, 20))
        img[band:band + 2, x + 1:x + bw - 2] = c.rgba("yellow")
        x += bw
    img[..., 3] = 1
    return c.texture(name, img)


def bookcase():
    """furniture/Bookcase.glb: a 2.5 m wide, 2.4 m high bookcase unit, 0.9 m deep, four shelves full of books."""
    wood = c.material("Wood", "walnut")
    rows = [c.material("Books%d" % i, "white", texture=spines("BookSpines%d" % i, i)) for i in range(2)]
    parts = [
        c.box("Back", (2.5, 0.06, 2.4), (0, 0.42, 1.2), wood),
        c.box("West", (0.06, 0.9, 2.4), (-1.22, 0, 1.2), wood),
        c.box("East", (0.06, 0.9, 2.4), (1.22, 0, 1.2), wood),
        c.box("Top", (2.5, 0.9, 0.06), (0, 0, 2.37), wood),
    ]
    for k in range(4):
        z = 0.1 + k * 0.58
        parts.append(c.box("Shelf%d" % k, (2.4, 0.86, 0.05), (0, 0, z), wood))
        books = c.box("Row%d" % k, (2.36, 0.5, 0.42), (0, 0.1, z + 0.235), rows[k % 2])
        c.uv_fill(books)
        parts.append(books)
    c.static_model(parts, "Bookcase", "furniture/Bookcase.glb")


def rug():
    """furniture/ReadingRug.glb: a round rug, 3 m across, red with a cream border."""
    parts = [
        c.cylinder("Border", 1.5, 0.015, (0, 0, 0.0075), c.material("Border", "cream"), 16),
        c.cylinder("Field", 1.3, 0.02, (0, 0, 0.01), c.material("Field", "red"), 16),
    ]
    c.static_model(parts, "ReadingRug", "furniture/ReadingRug.glb")


def ball_display():
    """furniture/BallDisplay.glb: a 5 x 1 m display table, 1 m high, four cups to hold the balls on show."""
    white = c.material("Top", "white")
    blue = c.material("Base", "blue")
    steel = c.material("Cup", "steel")
    parts = [
        c.box("Top", (5.0, 1.0, 0.1), (0, 0, 0.95), white),
        c.box("Plinth", (4.7, 0.8, 0.9), (0, 0, 0.45), blue),
        c.box("Stripe", (4.72, 0.82, 0.1), (0, 0, 0.7), white),
    ]
    for i, x in enumerate((-1.8, -0.6, 0.6, 1.8)):
        parts.append(c.cylinder("Cup%d" % i, 0.12, 0.06, (x, 0, 1.03), steel, 8))
    c.static_model(parts, "BallDisplay", "furniture/BallDisplay.glb")


def ball_rack():
    """furniture/BallRack.glb: a wire bin 4 m long, 1.2 m high, for the balls by the wall."""
    steel = c.material("Wire", "steel")
    blue = c.material("Frame", "blue")
    parts = [
        c.box("Base", (4.0, 1.0, 0.3), (0, 0, 0.15), blue),
        c.box("FrontRail", (4.0, 0.05, 0.05), (0, -0.48, 1.15), steel),
        c.box("BackRail", (4.0, 0.05, 0.05), (0, 0.48, 1.15), steel),
    ]
    for i in range(9):
        x = -2.0 + i * 0.5
        parts.append(c.box("BarF%d" % i, (0.03, 0.03, 0.9), (x, -0.48, 0.75), steel))
        parts.append(c.box("BarB%d" % i, (0.03, 0.03, 0.9), (x, 0.48, 0.75), steel))
    c.static_model(parts, "BallRack", "furniture/BallRack.glb")


def coffee_machine():
    """fixtures/CoffeeMachine.glb: an espresso machine, 0.8 m wide: steel body, two group heads, cups on top."""
    steel = c.material("Steel", "steel")
    red = c.material("Body", "red")
    black = c.material("Knob", "black")
    cup = c.material("Cups", "white")
    parts = [
        c.box("Body", (0.8, 0.5, 0.45), (0, 0, 0.225), red),
        c.box("Top", (0.82, 0.52, 0.04), (0, 0, 0.47), steel),
        c.box("DripTray", (0.7, 0.18, 0.03), (0, -0.3, 0.015), steel),
    ]
    for i, x in enumerate((-0.2, 0.2)):
        parts.append(c.cylinder("Group%d" % i, 0.05, 0.08, (x, -0.28, 0.3), steel, 8))
        parts.append(c.box("Handle%d" % i, (0.03, 0.16, 0.03), (x, -0.38, 0.27), black))
        parts.append(c.cylinder("Cup%d" % i, 0.035, 0.06, (x - 0.12, 0.0, 0.52), cup, 8))
        parts.append(c.cylinder("Dial%d" % i, 0.04, 0.02, (x, -0.26, 0.4), black, 8, rotation=c.radians((90, 0, 0))))
    c.static_model(parts, "CoffeeMachine", "fixtures/CoffeeMachine.glb")


def cafe_table():
    """furniture/CafeTable.glb: a round table, 1.2 m across and 0.8 m high, two stools beside it."""
    wood = c.material("Top", "oak")
    iron = c.material("Iron", "charcoal")
    seat = c.material("Seat", "teal")
    parts = [
        c.cylinder("Top", 0.6, 0.05, (0, 0, 0.775), wood, 16),
        c.cylinder("Stem", 0.05, 0.75, (0, 0, 0.375), iron, 6),
        c.cylinder("Foot", 0.3, 0.04, (0, 0, 0.02), iron, 10),
    ]
    for i, x in enumerate((-0.95, 0.95)):
        parts.append(c.cylinder("Stool%d" % i, 0.2, 0.06, (x, 0, 0.47), seat, 10))
        parts.append(c.cylinder("Leg%d" % i, 0.03, 0.44, (x, 0, 0.22), iron, 6))
    c.static_model(parts, "CafeTable", "furniture/CafeTable.glb")


def open_sign():
    """fixtures/OpenSign.glb: the coffee shop's lit "OPEN" board, 2.5 x 0.6 m."""
    h, w = 16, 64
    img = np.zeros((h, w, 4))
    img[...] = c.rgba("charcoal")
    # OPEN in 5 x 9 blocky letters.
    glyphs = {
        "O": ["01110", "10001", "10001", "10001", "10001", "10001", "10001", "10001", "01110"],
        "P": ["11110", "10001", "10001", "10001", "11110", "10000", "10000", "10000", "10000"],
        "E": ["11111", "10000", "10000", "10000", "11110", "10000", "10000", "10000", "11111"],
        "N": ["10001", "11001", "11001", "10101", "10101", "10011", "10011", "10001", "10001"],
    }
    for k, ch in enumerate("OPEN"):
        for r, row in enumerate(glyphs[ch]):
            for q, bit in enumerate(row):
                if bit == "1":
                    img[3 + r, 10 + k * 12 + q * 2:12 + k * 12 + q * 2] = c.rgba("yellow")
    board = c.box("Board", (2.5, 0.1, 0.6), (0, 0, 0.3),
                  c.material("Lit", "white", texture=c.texture("OpenSign", img), emissive=(0.3, 0.25, 0.1)))
    c.uv_fill(board)
    c.static_model([board, c.box("Rim", (2.6, 0.08, 0.7), (0, 0.05, 0.3), c.material("Rim", "walnut"))],
                   "OpenSign", "fixtures/OpenSign.glb")


def popcorn_cart():
    """furniture/PopcornCart.glb: a red cart, 1.6 x 1 m, a glass case of popcorn on it and a striped roof."""
    red = c.material("Cart", "red")
    glass = c.material("Case", "glass")
    corn = c.material("Popcorn", "cream")
    white = c.material("Roof", "white")
    black = c.material("Wheel", "charcoal")
    parts = [
        c.box("Body", (1.6, 1.0, 0.8), (0, 0, 0.6), red),
        c.box("Case", (1.2, 0.8, 0.6), (0, 0, 1.3), glass),
        c.box("Corn", (1.1, 0.7, 0.25), (0, 0, 1.13), corn),
        c.box("Roof", (1.5, 1.0, 0.1), (0, 0, 1.65), white),
        c.box("RoofRed", (1.3, 0.8, 0.12), (0, 0, 1.75), red),
    ]
    for i, x in enumerate((-0.6, 0.6)):
        parts.append(c.cylinder("Wheel%d" % i, 0.2, 0.08, (x, -0.5, 0.2), black, 10, rotation=c.radians((90, 0, 0))))
    c.static_model(parts, "PopcornCart", "furniture/PopcornCart.glb")


def seat_row():
    """furniture/CinemaSeats.glb: a row of seven red seats, 0.9 m apart, with arms between them, on a low step."""
    red = c.material("Upholstery", "red")
    dark = c.material("Frame", "charcoal")
    parts = [c.box("Step", (6.6, 0.9, 0.1), (0, 0.05, 0.05), dark)]
    for i in range(7):
        x = (i - 3) * 0.9
        parts.append(c.box("Seat%d" % i, (0.7, 0.55, 0.14), (x, -0.05, 0.45), red))
        back = c.box("Back%d" % i, (0.7, 0.12, 0.7), (x, 0.28, 0.82), red)
        back.rotation_euler = c.radians((-8, 0, 0))
        parts.append(back)
    for i in range(8):
        parts.append(c.box("Arm%d" % i, (0.1, 0.6, 0.55), ((i - 3.5) * 0.9, 0.05, 0.375), dark))
    c.static_model(parts, "CinemaSeats", "furniture/CinemaSeats.glb")


def screen():
    """fixtures/CinemaScreen.glb: the screen, 14 x 5 m, its foot 0.7 m up, in a black frame between red curtains.
    Its face is 0.1 m in front of the origin's plane (the wall behind)."""
    white = c.material("Screen", "white")
    black = c.material("Frame", "black")
    curtain = c.material("Curtain", "red")
    parts = [
        c.box("Screen", (13.6, 0.04, 4.8), (0, -0.02, 3.2), white),
        c.box("FrameTop", (14.4, 0.1, 0.3), (0, -0.05, 5.75), black),
        c.box("FrameFoot", (14.4, 0.1, 0.3), (0, -0.05, 0.65), black),
        c.box("Pelmet", (17, 0.3, 0.7), (0, -0.3, 6.0), curtain),
    ]
    for side in (-1, 1):
        for k in range(3):
            parts.append(c.cylinder("Fold%d%d" % (side, k), 0.22, 5.7, (side * (7.4 + k * 0.35), -0.25, 2.85), curtain, 8))
    c.static_model(parts, "CinemaScreen", "fixtures/CinemaScreen.glb")


def sign_board():
    """fixtures/SignBoard.glb: the board behind a shop's name, 1 x 1.1 m and 0.14 thick, centred on its origin (it
    hangs where the sign is placed), a brass strip along its top and foot. Signs stretch it along x to the name's
    length, so it has nothing at its ends that stretching would spoil."""
    board = c.material("Board", "navy")
    brass = c.material("Strip", "yellow")
    parts = [
        c.box("Board", (1.0, 0.14, 1.1), (0, 0, 0), board),
        c.box("Top", (1.0, 0.16, 0.06), (0, 0, 0.52), brass),
        c.box("Foot", (1.0, 0.16, 0.06), (0, 0, -0.52), brass),
    ]
    c.static_model(parts, "SignBoard", "fixtures/SignBoard.glb", ao=False)


def build():
    for make in (sign_board, counter, dress_rail, mirror, bookcase, rug, ball_display, ball_rack, coffee_machine, cafe_table,
                 open_sign, popcorn_cart, seat_row, screen):
        c.reset()
        make()


c.main(build)
