"""The living room's furniture, each its own file under assets/models/furniture/, front to -y (the game's +z):
the sofa with its cushions, the TV and the lit picture on its screen (a node of its own, so the scene switches the
picture off and leaves the dark glass), the TV's low cabinet, the floor lamp, the rug and the hall's console table.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def sofa():
    """3 m x 1 m, the seat at 0.45 m, the back to 0.85 m: blue upholstery, walnut feet, two throw cushions."""
    cloth = c.material("Upholstery", "blue")
    cushion = c.material("Cushion", (0.30, 0.50, 0.80))
    wood = c.material("Feet", "walnut")
    cream = c.material("ThrowCream", "cream")
    orange = c.material("ThrowOrange", "orange")
    p = [
        c.box("Base", (2.9, 0.95, 0.26), (0, 0, 0.23), cloth),
        c.box("Back", (2.9, 0.22, 0.62), (0, 0.37, 0.55), cloth, bevel=0.04, segments=1),
        c.box("ArmL", (0.2, 0.95, 0.62), (-1.4, 0, 0.37), cloth, bevel=0.05, segments=1),
        c.box("ArmR", (0.2, 0.95, 0.62), (1.4, 0, 0.37), cloth, bevel=0.05, segments=1),
    ]
    for i in range(3):
        x = -0.87 + i * 0.87
        p.append(c.box("Seat%d" % i, (0.86, 0.72, 0.14), (x, -0.08, 0.42), cushion, bevel=0.04, segments=1))
        p.append(c.box("Rest%d" % i, (0.84, 0.16, 0.42), (x, 0.2, 0.68), cushion, bevel=0.05, segments=1))
    for x in (-1.38, 1.38):
        for y in (-0.4, 0.4):
            p.append(c.box("Foot", (0.07, 0.07, 0.1), (x, y, 0.05), wood))
    t1 = c.box("ThrowA", (0.4, 0.12, 0.38), (-1.05, 0.05, 0.68), cream, bevel=0.05, segments=1)
    t1.rotation_euler = c.radians((-12, 0, 8))
    t2 = c.box("ThrowB", (0.36, 0.12, 0.34), (1.08, 0.05, 0.66), orange, bevel=0.05, segments=1)
    t2.rotation_euler = c.radians((-12, 0, -10))
    p += [t1, t2]
    c.prop(p, "Sofa", unseen_under=True)
    c.export("furniture/Sofa.glb", compact=True)


def tv():
    """A flat TV, 2.0 x 1.15 m, its origin at the middle of the panel; a short foot under it to the cabinet top."""
    bezel = c.material("Bezel", "charcoal")
    glass = c.material("DarkGlass", (0.08, 0.09, 0.11))
    steel = c.material("Foot", "steel")
    p = [
        c.box("Panel", (2.0, 0.07, 1.15), (0, 0, 0), bezel, bevel=0.01, segments=1),
        c.box("Glass", (1.9, 0.01, 1.05), (0, -0.036, 0.01), glass),
        c.box("Neck", (0.12, 0.05, 0.26), (0, 0.03, -0.7), steel),
        c.box("Foot", (0.7, 0.28, 0.03), (0, 0.02, -0.835), steel, bevel=0.01, segments=1),
        c.box("Light", (0.04, 0.01, 0.015), (0.85, -0.037, -0.535), c.material("Standby", "red", emissive=(0.4, 0.05, 0.05))),
    ]
    c.prop(p, "Tv", unseen_under=True)
    c.export("furniture/Tv.glb", compact=True)


def picture():
    """A cartoon on the screen: sky, a sun, hills, a red house; bright, as a lit screen is."""
    h, w = 64, 112
    y, x = np.mgrid[0:h, 0:w].astype(float)
    img = np.ones((h, w, 4))
    sky = np.array([0.45, 0.72, 0.98]) * (1 - y[..., None] / h * 0.35) + np.array([0.2, 0.15, 0.0]) * (y[..., None] / h)
    img[..., :3] = sky
    sun = (x - 86) ** 2 + (y - 16) ** 2 < 80
    img[sun, :3] = (1.0, 0.88, 0.35)
    hill = y > 40 + 8 * np.sin(x / 14.0)
    img[hill, :3] = (0.42, 0.78, 0.36)
    far = (y > 34 + 5 * np.sin(x / 9.0 + 2)) & ~hill
    img[far, :3] = (0.55, 0.85, 0.5)
    house = (x > 24) & (x < 42) & (y > 32) & (y < 46)
    img[house, :3] = (0.95, 0.35, 0.3)
    roof = (y <= 32) & (y > 22) & (np.abs(x - 33) < (y - 22) * 1.0)
    img[roof, :3] = (0.45, 0.25, 0.2)
    door = (x > 31) & (x < 36) & (y > 38) & (y < 46)
    img[door, :3] = (0.35, 0.2, 0.12)
    return img


def tv_screen():
    """The lit picture, a pane over the TV's glass: switched off, it goes and the dark glass is left."""
    lit = c.material("Picture", "white", texture=c.texture("TvPicture", picture()), emissive=(0.18, 0.18, 0.2))
    pane = c.box("Screen", (1.88, 0.004, 1.03), (0, 0, 0), lit)
    import bmesh

    # Only the front face is kept, and it takes the whole picture.
    bm = bmesh.new()
    bm.from_mesh(pane.data)
    uv = bm.loops.layers.uv.verify()
    for f in bm.faces:
        for loop in f.loops:
            v = loop.vert.co
            loop[uv].uv = (v.x / 1.88 + 0.5, v.z / 1.03 + 0.5)
    bmesh.ops.delete(bm, geom=[f for f in bm.faces if f.normal.y > -0.9], context="FACES")
    bm.to_mesh(pane.data)
    bm.free()
    c.prop([pane], "TvScreen", ao=False)
    c.export("furniture/TvScreen.glb", compact=True)


def tv_stand():
    """The TV's low cabinet, 2.4 x 0.45 m, 0.55 m high: walnut, two doors and an open shelf between."""
    wood = c.material("Walnut", "walnut")
    door = c.material("Doors", "oak")
    knob = c.material("Knobs", "steel")
    p = [
        c.box("Top", (2.4, 0.45, 0.04), (0, 0, 0.53), wood, bevel=0.01, segments=1),
        c.box("Body", (2.34, 0.42, 0.43), (0, 0.01, 0.295), wood),
        c.box("Plinth", (2.3, 0.38, 0.08), (0, 0.02, 0.04), c.material("Plinth", "black")),
        c.box("DoorL", (0.74, 0.02, 0.37), (-0.78, -0.205, 0.3), door, bevel=0.008, segments=1),
        c.box("DoorR", (0.74, 0.02, 0.37), (0.78, -0.205, 0.3), door, bevel=0.008, segments=1),
        c.box("Shelf", (0.76, 0.3, 0.3), (0, -0.07, 0.3), c.material("Inside", "charcoal")),
        c.box("Box", (0.4, 0.25, 0.08), (0, -0.1, 0.2), c.material("Player", "black")),
    ]
    for x in (-0.5, 0.5):
        p.append(c.cylinder("Knob", 0.015, 0.03, (x, -0.225, 0.3), knob, 8, rotation=c.radians((90, 0, 0))))
    c.prop(p, "TvStand", unseen_under=True)
    c.export("furniture/TvStand.glb", compact=True)


def floor_lamp():
    """1.6 m: a round foot, a steel pole and a cream shade glowing inside."""
    steel = c.material("Pole", "steel")
    shade = c.material("Shade", "cream", emissive=(0.25, 0.18, 0.08))
    bulb = c.material("Bulb", "glow", emissive="glow")
    p = [
        c.cylinder("Foot", 0.17, 0.03, (0, 0, 0.015), c.material("Foot", "charcoal"), 16),
        c.cylinder("Pole", 0.015, 1.4, (0, 0, 0.72), steel, 8),
        c.cylinder("Bulb", 0.05, 0.1, (0, 0, 1.38), bulb, 8),
    ]
    bpy.ops.mesh.primitive_cone_add(vertices=16, radius1=0.24, radius2=0.15, depth=0.3, location=(0, 0, 1.45),
                                    end_fill_type="NOTHING")
    s = bpy.context.active_object
    s.name = "Shade"
    s.data.materials.append(shade)
    solid = s.modifiers.new("Solidify", "SOLIDIFY")
    solid.thickness = 0.01
    p.append(s)
    c.prop(p, "FloorLamp", unseen_under=True)
    c.export("furniture/FloorLamp.glb", compact=True)


def rug_pattern(a, b, edge):
    """A woven rug: a border, a field of stripes, a fringe line."""
    h, w = 64, 96
    y, x = np.mgrid[0:h, 0:w]
    img = np.ones((h, w, 4))
    img[..., :3] = c.PALETTE[a]
    stripes = ((x // 6) % 3 == 0)
    img[stripes, :3] = np.array(c.PALETTE[b])
    border = (x < 7) | (x > w - 8) | (y < 7) | (y > h - 8)
    img[border, :3] = np.array(c.PALETTE[edge])
    inner = ((x == 9) | (x == w - 10) | (y == 9) | (y == h - 10)) & ~border
    img[inner, :3] = np.array(c.PALETTE["cream"])
    noise = np.random.default_rng(3).random((h, w)) * 0.08 + 0.92
    img[..., :3] *= noise[..., None]
    return img


def rug(name, size, colours):
    mat = c.material("Wool", "white", texture=c.texture(name, rug_pattern(*colours)))
    r = c.box(name, (size[0], size[1], 0.012), (0, 0, 0.006 + 0.03), mat)
    import bmesh

    bm = bmesh.new()
    bm.from_mesh(r.data)
    bmesh.ops.delete(bm, geom=[f for f in bm.faces if f.normal.z < -0.9], context="FACES")
    uv = bm.loops.layers.uv.verify()
    for f in bm.faces:
        for loop in f.loops:
            v = loop.vert.co
            loop[uv].uv = (v.x / size[0] + 0.5, v.y / size[1] + 0.5)
    bm.to_mesh(r.data)
    bm.free()
    c.prop([r], name, ao=False)
    c.export("furniture/%s.glb" % name, compact=True)


def hall_table():
    """A console table, 1.4 x 0.5 m, 0.9 m high: oak top, walnut legs, a drawer, a bowl on it."""
    oak = c.material("Oak", "oak")
    walnut = c.material("Legs", "walnut")
    p = [
        c.box("Top", (1.4, 0.5, 0.04), (0, 0, 0.88), oak, bevel=0.01, segments=1),
        c.box("Apron", (1.3, 0.42, 0.12), (0, 0, 0.8), walnut),
        c.box("Drawer", (0.6, 0.02, 0.09), (0, -0.215, 0.8), oak, bevel=0.005, segments=1),
        c.box("Shelf", (1.26, 0.4, 0.03), (0, 0, 0.2), walnut),
    ]
    for x in (-0.65, 0.65):
        for y in (-0.2, 0.2):
            p.append(c.box("Leg", (0.05, 0.05, 0.86), (x, y, 0.43), walnut))
    p.append(c.cylinder("Bowl", 0.11, 0.05, (0.45, 0.02, 0.925), c.material("Bowl", "teal"), 12))
    p.append(c.box("Basket", (0.35, 0.28, 0.16), (-0.3, 0, 0.3), c.material("Basket", "cream"), bevel=0.02, segments=1))
    c.prop(p, "HallTable", unseen_under=True)
    c.export("furniture/HallTable.glb", compact=True)


def build():
    for make in (sofa, tv, tv_screen, tv_stand, floor_lamp, hall_table):
        c.reset()
        make()
    c.reset()
    rug("Rug", (2.8, 2.0), ("teal", "cream", "navy"))
    c.reset()
    rug("KidsRug", (2.4, 1.7), ("yellow", "orange", "red"))


c.main(build)
