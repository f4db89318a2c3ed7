"""The family's own small things: props/CarKey.glb (the car key on its ring with a fob), props/Handbag.glb (her
handbag, 35 x 14 cm, 30 cm high with the handle) and fixtures/KeyHook.glb (the hall's key board, a spare key on it).
Each stands on its origin; the key lies flat, its blade along +x."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402


def ring(name, radius, thickness, location, mat, rotation=(0, 0, 0)):
    bpy.ops.mesh.primitive_torus_add(major_radius=radius, minor_radius=thickness, major_segments=8,
                                     minor_segments=3, location=location, rotation=rotation)
    o = bpy.context.active_object
    o.name = name
    o.data.materials.append(mat)
    return o


def key_parts(x=0.0, y=0.0, z=0.0, fob_colour="charcoal"):
    steel = c.material("Steel", "steel")
    fob = c.material("Fob", fob_colour)
    button = c.material("Button", "red")
    return [
        c.box("Fob", (0.07, 0.035, 0.016), (x, y, z + 0.008), fob, bevel=0.008, segments=1),
        c.box("ButtonA", (0.014, 0.014, 0.004), (x - 0.012, y, z + 0.017), button),
        c.box("Blade", (0.06, 0.012, 0.004), (x + 0.065, y, z + 0.008), steel),
        ring("Ring", 0.017, 0.0025, (x - 0.05, y, z + 0.004), steel),
    ]


def car_key():
    # Scaled up a little from life (a real key is lost on the screen), and yellow-tagged like the marker.
    parts = key_parts(fob_colour="charcoal")
    parts.append(c.box("Tag", (0.04, 0.03, 0.006), (-0.085, 0, 0.004), c.material("Tag", "yellow")))
    for p in parts:
        p.scale = (1.6, 1.6, 1.6)
        p.location = tuple(v * 1.6 for v in p.location)
    c.prop(parts, "CarKey", unseen_under=True)
    c.export("props/CarKey.glb", compact=True)


def handbag():
    leather = c.material("Leather", "walnut")
    trim = c.material("Trim", "oak")
    brass = c.material("Clasp", "yellow")
    body = c.box("Body", (0.34, 0.13, 0.2), (0, 0, 0.1), leather, bevel=0.025, segments=1)
    flap = c.box("Flap", (0.345, 0.135, 0.07), (0, 0, 0.175), trim, bevel=0.02, segments=1)
    clasp = c.box("Clasp", (0.04, 0.01, 0.03), (0, -0.072, 0.15), brass)
    bpy.ops.mesh.primitive_torus_add(major_radius=0.1, minor_radius=0.01, major_segments=12, minor_segments=4,
                                     location=(0, 0, 0.2), rotation=(math.pi / 2, 0, 0))
    handle = bpy.context.active_object
    handle.name = "Handle"
    handle.data.materials.append(leather)
    c.prop([body, flap, clasp, handle], "Handbag", unseen_under=True)
    c.export("props/Handbag.glb", compact=True)


def key_hook():
    """A small oak board, 40 x 16 cm, with three brass hooks and the spare key; its back on the wall (+y)."""
    oak = c.material("Board", "oak")
    brass = c.material("Hooks", "yellow")
    parts = [c.box("Board", (0.4, 0.02, 0.16), (0, 0.01, 0), oak, bevel=0.006, segments=1)]
    for i, x in enumerate((-0.12, 0, 0.12)):
        parts.append(c.box("Hook%d" % i, (0.012, 0.05, 0.012), (x, -0.025, -0.03), brass))
        parts.append(c.box("Tip%d" % i, (0.012, 0.012, 0.025), (x, -0.045, -0.02), brass))
    spare = key_parts(0, 0, 0, fob_colour="blue")
    for p in spare:
        # Hanging from the left hook, blade down.
        p.rotation_euler = c.radians((90, 90, 0))
        p.location = (-0.12 + p.location.z * 0, -0.04, -0.085 - p.location.x)
    c.prop(parts + spare, "KeyHook", unseen_under=True)
    c.export("fixtures/KeyHook.glb", compact=True)


def build():
    for make in (car_key, handbag, key_hook):
        c.reset()
        make()


c.main(build)
