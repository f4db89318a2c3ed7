"""furniture/WaitingBench.glb: a row of three waiting-room seats on a steel beam, 2 m long, front (-y) the way they
face. The seats are 0.42 m high (the people's Sit clip puts the hips 0.49 m up), 0.65 m apart (x = -0.65, 0, 0.65), for the patients sitting on
them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402


def build():
    p = c.painted()
    parts = [c.paint(c.box("Beam", (2.0, 0.08, 0.06), (0, 0.02, 0.3), p), "steel")]
    for k, x in enumerate((-0.68, 0.68)):
        parts.append(c.paint(c.box("Leg%d" % k, (0.06, 0.5, 0.04), (x, 0.0, 0.02), p), "steel"))
        parts.append(c.paint(c.box("Post%d" % k, (0.05, 0.05, 0.29), (x, 0.02, 0.155), p), "steel"))
    for k, x in enumerate((-0.65, 0.0, 0.65)):
        parts.append(c.paint(c.box("Seat%d" % k, (0.56, 0.48, 0.07), (x, -0.02, 0.385), p), "blue"))
        back = c.paint(c.box("Back%d" % k, (0.54, 0.06, 0.44), (x, 0.25, 0.69), p), "blue")
        back.rotation_euler = c.radians((-8, 0, 0))
        parts.append(back)
        parts.append(c.paint(c.box("Strut%d" % k, (0.04, 0.2, 0.04), (x, 0.17, 0.37), p), "steel"))
    c.drop_ground_faces(parts)
    c.bake_ao(parts, samples=8)
    c.join(parts, "WaitingBench")
    c.export("furniture/WaitingBench.glb", compact=True, flat=True)


c.main(build)
