"""fixtures/ATM.glb and fixtures/ATMShelter.glb: the cash machine, 1.4 m wide, 0.8 m deep and 2 m high, front (-y) to
the street: a blue cabinet with a steel front, the lit screen in its hood, a keypad of twelve keys and three coloured
ones on a sloping shelf, the card slot with its green light, the cash slot and the receipt slot; and the shelter over
it, a roof on a back wall and two side panels (3 x 2 m, 2.6 m to the roof), placed round the machine's middle."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

FRONT = -0.4


def machine():
    p = c.painted()
    screen = c.material("ATMScreen", (0.35, 0.75, 0.55), emissive=(0.15, 0.45, 0.3))
    light = c.material("CardLight", "green", emissive=(0.1, 0.6, 0.2))
    parts = [
        c.paint(c.box("Cabinet", (1.4, 0.8, 2.0), (0, 0, 1.0), p), "blue"),
        c.paint(c.box("Fascia", (1.2, 0.04, 1.6), (0, FRONT - 0.02, 1.05), p), "steel"),
        c.paint(c.box("Header", (1.3, 0.06, 0.22), (0, FRONT - 0.03, 1.86), p), "navy"),
        # The screen in its hood.
        c.paint(c.box("Hood", (0.74, 0.08, 0.52), (0, FRONT - 0.04, 1.42), p), "charcoal"),
        c.unshaded(c.box("Screen", (0.6, 0.02, 0.4), (0, FRONT - 0.085, 1.42), screen)),
        # The keypad on its shelf: twelve keys and a column of cancel, clear and enter.
        # (nothing stands out more than 8 cm: the machine's zone reaches 1.5 m past it)
        c.paint(c.box("Shelf", (0.9, 0.08, 0.05), (0, FRONT - 0.04, 1.06), p), "charcoal"),
        # Cash and receipts come out below.
        c.paint(c.box("CashSlot", (0.5, 0.05, 0.06), (0, FRONT - 0.045, 0.82), p), "black"),
        c.paint(c.box("ReceiptSlot", (0.16, 0.05, 0.03), (0.42, FRONT - 0.045, 0.95), p), "black"),
    ]
    for row in range(4):
        for col in range(3):
            x = -0.22 + col * 0.09
            y = FRONT - 0.07 + row * 0.018
            parts.append(c.paint(c.box("Key%d%d" % (row, col), (0.07, 0.014, 0.02), (x, y, 1.095), p), "white"))
    for k, colour in enumerate(("red", "yellow", "green")):
        parts.append(c.paint(c.box("Func%d" % k, (0.09, 0.016, 0.02), (0.1, FRONT - 0.066 + k * 0.022, 1.095), p),
                             colour))
    # The card slot to the right of the keys, its light beside it.
    parts.append(c.paint(c.box("CardReader", (0.16, 0.06, 0.1), (0.34, FRONT - 0.03, 1.2), p), "charcoal"))
    parts.append(c.paint(c.box("CardSlot", (0.1, 0.02, 0.012), (0.34, FRONT - 0.065, 1.2), p), "black"))
    parts.append(c.unshaded(c.box("Light", (0.1, 0.02, 0.015), (0.34, FRONT - 0.065, 1.235), light)))
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8)
    c.join(parts, "ATM")
    c.export("fixtures/ATM.glb", compact=True, flat=True)


def shelter():
    p = c.painted()
    parts = [
        c.unshaded(c.paint(c.box("Roof", (3.0, 2.0, 0.15), (0, -0.4, 2.6), p), "navy")),
        c.unshaded(c.paint(c.box("RoofEdge", (3.04, 2.04, 0.05), (0, -0.4, 2.5), p), "yellow")),
        c.unshaded(c.paint(c.box("Back", (3.0, 0.1, 2.55), (0, 0.52, 1.275), p), "white")),
        c.paint(c.box("Plinth", (3.0, 0.12, 0.2), (0, 0.5, 0.1), p), "steel"),
    ]
    for k, x in enumerate((-1.45, 1.45)):
        parts.append(c.unshaded(c.paint(c.box("Side%d" % k, (0.1, 1.2, 2.55), (x, 0.0, 1.275), p), "white")))
        parts.append(c.paint(c.box("Post%d" % k, (0.12, 0.12, 2.55), (x, -0.62, 1.275), p), "steel"))
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8, distance=0.5)
    c.join(parts, "ATMShelter")
    c.export("fixtures/ATMShelter.glb", compact=True, flat=True)


def build():
    for make in (machine, shelter):
        c.reset()
        make()


c.main(build)
