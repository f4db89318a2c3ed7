"""vehicles/Car.glb and the parked cars' vehicles/Car<Colour>.glb: a small family car, 4.1 x 1.8 m, its front to -y.
The body is a side profile with wheel arches pushed across the car; a glass house with pillars and a roof over it
(the driver shows through the glass), bumpers, a grille, head and tail lights, mirrors. The wheels are
vehicles/Wheel.glb, placed by the scene in the arches: axles 1.3 m before and behind the middle, 0.8 m out, their
centres 0.4 m up. The origin is on the ground under the middle of the car. One script, one shape, a file per paint,
and vehicles/BrakeLight.glb, the glow the scene switches on over each tail light while the car brakes."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402

AXLE = 1.3
WHEEL_Z = 0.4
ARCH = 0.47
SILL = 0.3

# The paint of each file: the family's own car and the parked cars of the street.
PAINTS = {"Car": "red", "CarBlue": "blue", "CarCream": "cream"}


def arch(centre):
    """The arch over a wheel, rear side first (the outline runs along the sill from the back to the front)."""
    pts = [(centre + ARCH, SILL), (centre + ARCH, WHEEL_Z)]
    for k in range(1, 6):
        a = math.radians(30 * k)
        pts.append((centre + ARCH * math.cos(a), WHEEL_Z + ARCH * math.sin(a)))
    pts += [(centre - ARCH, WHEEL_Z), (centre - ARCH, SILL)]
    return pts


def body_outline():
    top = [(-1.98, SILL + 0.02), (-2.03, 0.5), (-2.0, 0.76), (-1.88, 0.86), (-0.95, 1.0), (1.8, 1.06), (2.0, 0.96),
           (2.03, 0.5), (1.98, SILL + 0.02)]
    return top + arch(AXLE) + arch(-AXLE)


def build_car(paint_colour):
    paint = c.material("Paint", paint_colour)
    glass = c.material("Glass", "steel", alpha=0.45)
    trim = c.material("Trim", "charcoal")
    lamp = c.material("Headlight", "white", emissive=(0.5, 0.5, 0.45))
    tail = c.material("TailLight", "red")
    plate = c.material("Plate", "white")
    body = c.bevelled(c.prism("Body", body_outline(), 1.8, paint), 0.05)
    body.modifiers["Bevel"].angle_limit = 0.7
    greenhouse = [(-0.93, 0.99), (-0.24, 1.76), (1.52, 1.76), (1.82, 1.05)]
    parts = [
        body,
        c.prism("Windows", greenhouse, 1.58, glass),
        c.bevelled(c.prism("Roof", [(-0.3, 1.75), (-0.2, 1.85), (1.48, 1.85), (1.58, 1.75)], 1.64, paint), 0.03),
        c.box("Dash", (1.5, 0.35, 0.12), (0, -0.75, 1.05), trim),
        c.box("Seats", (1.4, 0.25, 0.45), (0, 0.35, 1.2), trim),
    ]
    for side in (-1, 1):
        x = side * 0.78
        parts += [
            c.prism("PillarA", [(-0.95, 1.0), (-0.84, 1.0), (-0.16, 1.76), (-0.26, 1.76)], 0.06, paint, offset=x),
            c.box("PillarB", (0.06, 0.1, 0.72), (x, 0.45, 1.4), paint),
            c.prism("PillarC", [(1.42, 1.76), (1.54, 1.76), (1.86, 1.05), (1.72, 1.05)], 0.06, paint, offset=x),
            c.box("Mirror", (0.16, 0.08, 0.1), (side * 0.98, -0.85, 1.08), trim, bevel=0.02, segments=1),
            c.box("Headlight", (0.38, 0.05, 0.13), (side * 0.58, -2.0, 0.68), lamp, bevel=0.015, segments=1),
            c.box("TailLight", (0.32, 0.05, 0.15), (side * 0.65, 2.0, 0.8), tail, bevel=0.015, segments=1),
        ]
    parts += [
        c.box("BumperFront", (1.86, 0.18, 0.2), (0, -2.03, 0.42), trim, bevel=0.05, segments=1),
        c.box("BumperRear", (1.86, 0.18, 0.2), (0, 2.03, 0.42), trim, bevel=0.05, segments=1),
        c.box("Grille", (0.7, 0.04, 0.12), (0, -2.02, 0.66), trim),
        c.box("PlateFront", (0.5, 0.03, 0.12), (0, -2.13, 0.44), plate),
        c.box("PlateRear", (0.5, 0.03, 0.12), (0, 2.13, 0.44), plate),
    ]
    c.bake_ao(parts, samples=12, distance=0.3)
    car = c.join(parts, "Car")
    c.drop_uvs([car])
    c.lods(car)
    return car


def brake_light():
    """vehicles/BrakeLight.glb: the glow over a tail light while the car brakes (the scene switches it)."""
    glow = c.material("BrakeLight", "red", emissive="red")
    c.drop_uvs([c.box("BrakeLight", (0.34, 0.03, 0.17), (0, 0, 0), glow, bevel=0.015, segments=1)])
    c.export("vehicles/BrakeLight.glb", compact=True)


def build():
    for name, colour in PAINTS.items():
        c.reset()
        build_car(colour)
        c.export("vehicles/%s.glb" % name, compact=True)
    c.reset()
    brake_light()


c.main(build)
