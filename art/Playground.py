"""The park's playground and its ice-cream stand: furniture/Slide.glb, furniture/Swings.glb, furniture/Playhouse.glb,
furniture/IceCreamStand.glb and its furniture/Parasol.glb, and the ground they stand on: furniture/ParkLawn.glb and
furniture/ParkCarPark.glb. Static, front to -y, standing on the origin."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def slide():
    """A slide: a ladder up the back (+y) to a platform 1.8 m up (its top where a child stands), the chute down to
    the front (-y), 2.9 m out."""
    yellow = c.material("Frame", "yellow")
    blue = c.material("Chute", "blue")
    red = c.material("Platform", "red")
    top = 1.76
    parts = [
        c.box("Platform", (0.9, 0.7, 0.08), (0, 0.55, top), red),
        c.box("RailWest", (0.05, 0.7, 0.45), (-0.45, 0.55, top + 0.25), yellow),
        c.box("RailEast", (0.05, 0.7, 0.45), (0.45, 0.55, top + 0.25), yellow),
    ]
    for side in (-1, 1):
        parts.append(c.box("Stile%d" % side, (0.07, 0.07, top + 0.5), (side * 0.42, 0.95, (top + 0.5) / 2), yellow))
        parts.append(c.box("Post%d" % side, (0.07, 0.07, top), (side * 0.42, 0.22, top / 2), yellow))
    for k in range(6):
        parts.append(c.box("Rung%d" % k, (0.84, 0.05, 0.05), (0, 0.95, 0.25 + k * 0.3), yellow))
    # The chute: its bed and two sides, tilted from the platform's front edge down to the ground.
    y0, z0, y1, z1 = 0.2, top, -2.45, 0.15
    length = math.hypot(y0 - y1, z0 - z1)
    tilt = math.degrees(math.atan2(z0 - z1, y0 - y1))
    for name, size, dx, dz in (("Bed", (0.7, length, 0.05), 0, 0), ("SideW", (0.05, length, 0.2), -0.36, 0.1),
                               ("SideE", (0.05, length, 0.2), 0.36, 0.1)):
        o = c.box(name, size, (dx, (y0 + y1) / 2, (z0 + z1) / 2 + dz), blue)
        o.rotation_euler = c.radians((tilt, 0, 0))
        parts.append(o)
    parts.append(c.box("Runout", (0.7, 0.45, 0.05), (0, -2.65, 0.12), blue))
    c.static_model(parts, "Slide", "furniture/Slide.glb")


def swings():
    """Two swings under an A-frame 3.2 m wide, 2.2 m high."""
    frame = c.material("Frame", "red")
    chain = c.material("Chain", "steel")
    seat = c.material("Seat", "charcoal")
    parts = [c.cylinder("Beam", 0.06, 3.4, (0, 0, 2.2), frame, 8, rotation=c.radians((0, 90, 0)))]
    for side in (-1, 1):
        for lean in (-1, 1):
            leg = c.cylinder("Leg%d%d" % (side, lean), 0.05, 2.4, (side * 1.6, lean * 0.45, 1.1), frame, 6)
            leg.rotation_euler = c.radians((lean * 22, 0, 0))
            parts.append(leg)
    for x in (-0.75, 0.75):
        for dx in (-0.22, 0.22):
            parts.append(c.box("Chain%d%d" % (x * 10, dx * 100), (0.02, 0.02, 1.7), (x + dx, 0, 1.35), chain))
        parts.append(c.box("Seat%d" % (x * 10), (0.5, 0.2, 0.04), (x, 0, 0.5), seat))
    c.static_model(parts, "Swings", "furniture/Swings.glb")


def playhouse():
    """The playground's little house, 2.5 m square: log walls, a door, a window and a red pyramid roof."""
    wood = c.material("Logs", "oak")
    dark = c.material("Door", "walnut")
    roof = c.material("Roof", "red")
    parts = [
        c.box("Walls", (2.5, 2.5, 1.6), (0, 0, 0.8), wood),
        c.box("Door", (0.7, 0.06, 1.2), (0, -1.26, 0.6), dark),
        c.box("Window", (0.6, 0.06, 0.5), (0.8, -1.26, 1.0), c.material("Glass", "glass")),
    ]
    # A pyramid roof, overhanging the walls a little.
    parts.append(c.cone("Roof", 2.1, 0, 1.0, (0, 0, 2.1), roof, 4, rotation=c.radians((0, 0, 45))))
    c.static_model(parts, "Playhouse", "furniture/Playhouse.glb")


def scallops(name):
    """The umbrella's canvas: pink and cream panels round it."""
    h, w = 4, 32
    x = np.arange(w)
    pink = c.rgba("pink")
    cream = c.rgba("cream")
    row = np.where(((x // 4) % 2 == 0)[:, None], pink, cream)
    return c.texture(name, np.repeat(row[None], h, axis=0))


def ice_cream_stand():
    """A cart 2 x 1.2 m, 1.1 m high at the counter: a glass case of tubs, cones on top."""
    body = c.material("Cart", "pink")
    white = c.material("Trim", "white")
    glass = c.material("Case", "glass")
    cone = c.material("Wafer", "orange")
    parts = [
        c.box("Body", (2.0, 1.2, 0.95), (0, 0, 0.55), body),
        c.box("Counter", (2.1, 1.3, 0.06), (0, 0, 1.05), white),
        c.box("Skirt", (2.0, 1.22, 0.12), (0, 0, 0.1), white),
        c.box("Case", (1.4, 0.6, 0.35), (-0.2, 0.15, 1.25), glass),
    ]
    for i, col in enumerate(("cream", "walnut", "pink", "green")):
        parts.append(c.box("Tub%d" % i, (0.3, 0.4, 0.1), (-0.7 + i * 0.33, 0.15, 1.13), c.material("Tub%d" % i, col)))
    for i in range(3):
        parts.append(c.cone("Cone%d" % i, 0.0, 0.05, 0.16, (0.55 + i * 0.12, -0.35, 1.16), cone, 6))
    c.static_model(parts, "IceCreamStand", "furniture/IceCreamStand.glb")


def parasol():
    """The stand's parasol, 3 m across on a 2.8 m pole, pink and cream panels: a model of its own, as it stands
    over the stand rather than being part of what she walks up to."""
    canvas = c.material("Canvas", "white", texture=scallops("IceCreamUmbrella"))
    top = c.cone("Canopy", 1.5, 0.05, 0.45, (0, 0, 2.6), canvas, 8)
    c.uv_fill(top)
    parts = [top, c.cylinder("Pole", 0.03, 2.8, (0, 0, 1.4), c.material("Pole", "steel"), 6)]
    c.static_model(parts, "Parasol", "furniture/Parasol.glb")


def path(name, a, b, mat, width=1.6):
    """A strip of path from Blender point a to b (x, y), laid 1 cm over the lawn."""
    (ax, ay), (bx, by) = a, b
    length = math.hypot(bx - ax, by - ay) + width
    o = c.box(name, (width, length, 0.012), ((ax + bx) / 2, (ay + by) / 2, 0.026), mat)
    o.rotation_euler = (0, 0, math.atan2(bx - ax, by - ay) * -1)
    return o


def lawn():
    """furniture/ParkLawn.glb: the park's lawn, 60 x 44 m, with gravel paths from the gate to the slide, the
    ice-cream stand, the swings and the playhouse, and a flower bed by the gate. Placed at the lawn's middle
    (0, -78) unturned; the points below are the scene's (x, z)."""
    at = c.world_to_model((0, -78), 0)
    grass = c.material("Grass", "green")
    gravel = c.material("Gravel", "cream")
    parts = [c.box("Lawn", (60, 44, 0.02), (0, 0, 0.01), grass)]
    hub = at(0, -66)
    for i, (x, z) in enumerate(((4, -57), (-8, -68.5), (10, -68), (3, -84), (-15.5, -80))):
        parts.append(path("Path%d" % i, hub, at(x, z), gravel))
    bed = c.cylinder("Bed", 1.4, 0.06, (*at(8, -60), 0.03), c.material("Soil", "walnut"), 12)
    flowers = [c.cylinder("Flower%d" % i, 0.22, 0.12, (*at(8 + 0.8 * math.cos(i * 1.26), -60 + 0.8 * math.sin(i * 1.26)), 0.1),
                          c.material("Flower%d" % i, ("red", "yellow", "pink", "orange", "white")[i]), 6) for i in range(5)]
    parts += [bed] + flowers
    c.static_model(parts, "ParkLawn", "furniture/ParkLawn.glb", ao=False)


def car_park():
    """furniture/ParkCarPark.glb: the park's car park, 12 x 8 m of asphalt with its bays painted white (the middle
    one, 6 m wide, the one the errand asks her to park in)."""
    tar = c.material("Asphalt", "charcoal")
    paint = c.material("Paint", "white")
    parts = [c.box("Asphalt", (12, 8, 0.02), (0, 0, 0.01), tar)]
    for x in (-5.9, -3, 3, 5.9):
        parts.append(c.box("Line%d" % (x * 10), (0.12, 4.2, 0.01), (x, 0, 0.025), paint))
    # The bays' far end, on the park's side (+y, the scene's -z).
    parts.append(c.box("Back", (11.9, 0.12, 0.01), (0, 2.1, 0.025), paint))
    c.static_model(parts, "ParkCarPark", "furniture/ParkCarPark.glb", ao=False)


def build():
    for make in (slide, swings, playhouse, ice_cream_stand, parasol, lawn, car_park):
        c.reset()
        make()


c.main(build)
