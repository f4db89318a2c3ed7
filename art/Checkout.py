"""furniture/Checkout.glb: the market's checkout, 4 m long (x), 1 m deep and 0.9 m high, front (-y) to the shopper:
a counter with a black belt running from the far end (-x) to the till at +x, the register with its screen and
keypad on the cashier's side (+y), a bagging shelf and the lane's number on a post."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402


def build():
    p = c.painted()
    screen = c.material("Screen", (0.2, 0.45, 0.35), emissive=(0.1, 0.35, 0.2))
    parts = [
        c.paint(c.box("Counter", (4.0, 1.0, 0.82), (0, 0, 0.41), p), "white"),
        c.paint(c.box("Kick", (3.96, 0.96, 0.1), (0, 0, 0.05), p), "charcoal"),
        c.paint(c.box("Panel", (3.9, 0.02, 0.5), (0, -0.505, 0.45), p), "green"),
        c.paint(c.box("Top", (4.0, 1.0, 0.04), (0, 0, 0.84), p), "steel"),
        # The belt and its rollers at each end.
        c.paint(c.box("Belt", (2.4, 0.6, 0.03), (-0.7, -0.1, 0.875), p), "black"),
        c.paint(c.cylinder("RollerA", 0.03, 0.6, (-1.9, -0.1, 0.875), p, 8, rotation=c.radians((90, 0, 0))), "steel"),
        c.paint(c.cylinder("RollerB", 0.03, 0.6, (0.5, -0.1, 0.875), p, 8, rotation=c.radians((90, 0, 0))), "steel"),
        c.paint(c.box("Divider", (0.4, 0.06, 0.05), (-1.1, -0.1, 0.915), p), "orange"),
        # The scanner's glass and the bagging shelf past the till.
        c.paint(c.box("Scanner", (0.35, 0.5, 0.02), (0.85, -0.1, 0.87), p), "charcoal"),
        c.paint(c.box("Bagging", (0.8, 0.9, 0.05), (1.55, 0, 0.8), p), "steel"),
        # The register on the cashier's side.
        c.paint(c.box("Till", (0.45, 0.4, 0.14), (0.95, 0.28, 0.93), p), "charcoal"),
        c.paint(c.box("Keys", (0.3, 0.18, 0.02), (0.95, 0.2, 1.01), p), "steel"),
        c.paint(c.box("Neck", (0.05, 0.05, 0.3), (0.95, 0.4, 1.15), p), "charcoal"),
        c.paint(c.box("Monitor", (0.4, 0.06, 0.28), (0.95, 0.38, 1.36), p), "charcoal"),
        c.box("Display", (0.34, 0.01, 0.22), (0.95, 0.345, 1.36), screen),
        c.paint(c.box("Drawer", (0.42, 0.02, 0.1), (0.95, 0.51, 0.7), p), "steel"),
        # The lane's light on a post: its number board reads from the aisle.
        c.paint(c.cylinder("Post", 0.025, 1.4, (-1.9, 0.42, 1.5), p, 8), "steel"),
        c.paint(c.box("Lamp", (0.3, 0.3, 0.22), (-1.9, 0.42, 2.3), p), "green"),
        c.paint(c.box("Number", (0.2, 0.01, 0.14), (-1.9, 0.265, 2.3), p), "white"),
    ]
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8)
    c.join(parts, "Checkout")
    c.export("furniture/Checkout.glb", compact=True, flat=True)


c.main(build)
