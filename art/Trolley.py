"""vehicles/Trolley.glb: the market's shopping trolley, 0.62 x 0.95 m and 1.08 m to the handle: a wire basket on a
steel frame, a lower tray, a blue handle bar at the back (+y, where she pushes) and four castors."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402


def build():
    p = c.painted()
    wire = c.material("Wire", "steel")
    parts = [
        c.wire_box("Basket", (0.6, 0.9, 0.42), (0, -0.02, 0.8), 2, 0.012, wire),
        c.box("Tray", (0.5, 0.66, 0.02), (0, 0.02, 0.2), wire),
    ]
    tube = 0.016
    # The frame: two side rails low down, the rear posts up to the handle, short front posts under the basket.
    for side in (-1, 1):
        x = side * 0.26
        parts.append(c.paint(c.cylinder("Rail%d" % side, tube, 0.86, (x, 0.0, 0.14), p, 6,
                                        rotation=c.radians((90, 0, 0))), "steel"))
        parts.append(c.paint(c.cylinder("Post%d" % side, tube, 0.96, (x, 0.43, 0.6), p, 6), "steel"))
        parts.append(c.paint(c.cylinder("Front%d" % side, tube, 0.46, (x, -0.42, 0.36), p, 6), "steel"))
    parts.append(c.paint(c.cylinder("Handle", 0.024, 0.66, (0, 0.47, 1.06), p, 8, rotation=c.radians((0, 90, 0))),
                         "blue"))
    for i, (x, y) in enumerate([(-0.25, -0.4), (0.25, -0.4), (-0.25, 0.4), (0.25, 0.4)]):
        parts.append(c.paint(c.box("Fork%d" % i, (0.04, 0.06, 0.08), (x, y, 0.1), p), "steel"))
        parts.append(c.paint(c.cylinder("Wheel%d" % i, 0.055, 0.035, (x, y, 0.055), p, 10,
                                        rotation=c.radians((0, 90, 0))), "charcoal"))
    c.bake_ao(parts, samples=8)
    c.join(parts, "Trolley")
    c.export("vehicles/Trolley.glb", compact=True)


c.main(build)
