"""furniture/ReceptionDesk.glb: the clinic's reception desk, 4 m wide, 1 m deep, front (-y) to the waiting room: a
high counter with a ledge for signing in, a lower work top behind it with a computer, a bell, a sign-in book and
papers."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402


def build():
    p = c.painted()
    screen = c.material("Screen", (0.3, 0.55, 0.7), emissive=(0.15, 0.3, 0.4))
    parts = [
        c.paint(c.box("Front", (4.0, 0.12, 1.1), (0, -0.44, 0.55), p), "white"),
        c.paint(c.box("Stripe", (4.02, 0.13, 0.14), (0, -0.44, 0.85), p), "teal"),
        c.paint(c.box("Kick", (4.02, 0.13, 0.1), (0, -0.44, 0.05), p), "teal"),
        c.paint(c.box("Ledge", (4.1, 0.34, 0.05), (0, -0.42, 1.13), p), "oak"),
        c.paint(c.box("EndA", (0.1, 1.0, 1.1), (-1.95, 0, 0.55), p), "teal"),
        c.paint(c.box("EndB", (0.1, 1.0, 1.1), (1.95, 0, 0.55), p), "teal"),
        c.paint(c.box("Worktop", (3.8, 0.7, 0.04), (0, 0.1, 0.76), p), "white"),
        c.paint(c.box("Cupboards", (3.8, 0.6, 0.72), (0, 0.1, 0.36), p), "white"),
        # The computer, its keyboard, the bell and the sign-in book.
        c.paint(c.box("Monitor", (0.5, 0.05, 0.32), (-0.9, 0.05, 1.05), p), "charcoal"),
        c.box("Display", (0.44, 0.01, 0.26), (-0.9, 0.022, 1.05), screen),
        c.paint(c.box("Stand", (0.06, 0.06, 0.14), (-0.9, 0.08, 0.85), p), "charcoal"),
        c.paint(c.box("Keyboard", (0.45, 0.16, 0.02), (-0.9, -0.1, 0.79), p), "charcoal"),
        c.paint(c.cylinder("Bell", 0.05, 0.04, (0.4, -0.42, 1.175), p, 10), "yellow"),
        c.paint(c.box("Book", (0.34, 0.24, 0.03), (0.9, -0.42, 1.17), p), "cream"),
        c.paint(c.box("Cover", (0.35, 0.25, 0.01), (0.9, -0.42, 1.155), p), "red"),
        c.paint(c.cylinder("Pen", 0.008, 0.16, (1.15, -0.42, 1.165), p, 5, rotation=c.radians((0, 90, 20))), "navy"),
        c.paint(c.box("Papers", (0.3, 0.22, 0.04), (0.6, 0.15, 0.8), p), "white"),
        c.paint(c.box("Tray", (0.34, 0.26, 0.02), (0.6, 0.15, 0.785), p), "steel"),
    ]
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8)
    c.join(parts, "ReceptionDesk")
    c.export("furniture/ReceptionDesk.glb", compact=True, flat=True)


c.main(build)
