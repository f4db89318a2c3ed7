"""vehicles/Wheel.glb: a car wheel, 0.8 m across and 0.24 m wide, its axle along z (the engine's up axis of the
wheel's object, which the car turns to the side); a tyre round a steel hub with three dark spokes on each face, so
it is seen to turn. The origin is the wheel's centre. Every car's four wheels are this model."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402


def build():
    rubber = c.material("Tyre", "charcoal")
    steel = c.material("Hub", "steel")
    dark = c.material("Spoke", "black")
    tyre = c.bevelled(c.cylinder("Tyre", 0.4, 0.24, (0, 0, 0), rubber, vertices=14), 0.05)
    parts = [tyre, c.cylinder("Hub", 0.25, 0.25, (0, 0, 0), steel, vertices=10)]
    for face in (-1, 1):
        for k in range(3):
            parts.append(c.box("Spoke", (0.42, 0.05, 0.02), (0, 0, face * 0.126), dark))
            parts[-1].rotation_euler = (0, 0, 3.14159265 * k / 3)
        parts.append(c.cylinder("Cap", 0.06, 0.02, (0, 0, face * 0.13), steel, vertices=8))
    c.bake_ao(parts, samples=12, distance=0.15)
    c.drop_uvs([c.join(parts, "Wheel")])
    c.export("vehicles/Wheel.glb", compact=True)


c.main(build)
