"""The children's bedroom and the house's remaining fittings, each its own file, front to -y (the game's +z),
standing on its origin: furniture/KidBedRed.glb and furniture/KidBedBlue.glb (the daughter's red and the son's blue bed, 1.2 x 2.2 m, its
head at +y), furniture/ToyBox.glb, furniture/Wardrobe.glb, fixtures/WallMirror.glb (its back on the wall, +y),
fixtures/FairyLights.glb (the cable and sockets the bulbs hang from, 5.6 m along +x from the origin: the game's
x runs the other way, so the scene turns it), fixtures/HallCupboard.glb (the nodes "DoorL" and "DoorR" turn on
their hinges: clips "Open", "Opened", "Close"), fixtures/WallSafe.glb (the node "SafeDoor": "Open", "Close") and
fixtures/CeilingFan.glb (its origin at the hub; the scene turns the whole fan)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402


def pbox(name, size, location, colour, **kw):
    """A box in the one painted material, coloured `colour` (many parts, one draw call)."""
    return c.paint(c.box(name, size, location, c.painted(), **kw), colour)


def pcylinder(name, radius, depth, location, colour, vertices=8, **kw):
    return c.paint(c.cylinder(name, radius, depth, location, c.painted(), vertices, **kw), colour)


def kid_bed(name, duvet, frame):
    p = [
        pbox("Frame", (1.2, 2.2, 0.25), (0, 0, 0.2), frame),
        pbox("Head", (1.2, 0.08, 0.85), (0, 1.06, 0.425), frame, bevel=0.03, segments=1),
        pbox("Foot", (1.2, 0.08, 0.5), (0, -1.06, 0.25), frame, bevel=0.03, segments=1),
        pbox("Mattress", (1.1, 2.04, 0.16), (0, 0, 0.4), "white", bevel=0.03, segments=1),
        pbox("Duvet", (1.16, 1.45, 0.08), (0, -0.28, 0.5), duvet, bevel=0.035, segments=1),
        pbox("Fold", (1.16, 0.2, 0.1), (0, 0.46, 0.51), "white", bevel=0.04, segments=1),
        pbox("Pillow", (0.7, 0.36, 0.12), (0, 0.8, 0.53), "cream", bevel=0.05, segments=1),
    ]
    for x in (-0.55, 0.55):
        for y in (-1.0, 1.0):
            p.append(pbox("Leg", (0.08, 0.08, 0.1), (x, y, 0.05), frame))
    c.prop(p, name, unseen_under=True)
    c.export("furniture/%s.glb" % name, compact=True)


def toy_box():
    """1 x 0.8 m, 0.6 m high, yellow, the lid propped open on a teddy and a ball."""
    p = [
        pbox("Box", (1.0, 0.8, 0.5), (0, 0, 0.25), "yellow", bevel=0.02, segments=1),
        pbox("Band", (1.02, 0.82, 0.06), (0, 0, 0.42), "orange"),
        pbox("Lid", (1.02, 0.06, 0.82), (0, 0.42, 0.88), "yellow", bevel=0.02, segments=1),
        c.paint(c.ico("Ball", 0.14, (0.25, -0.05, 0.6), c.painted()), "red"),
        c.paint(c.ico("Teddy", 0.15, (-0.22, 0.05, 0.6), c.painted()), "oak"),
        c.paint(c.ico("TeddyHead", 0.1, (-0.22, 0.05, 0.8), c.painted()), "oak"),
        pbox("Block", (0.12, 0.12, 0.12), (0.05, -0.2, 0.56), "blue"),
    ]
    p[2].rotation_euler = c.radians((-12, 0, 0))
    c.prop(p, "ToyBox", unseen_under=True)
    c.export("furniture/ToyBox.glb", compact=True)


def wardrobe():
    """1.4 x 0.6 m, 2 m high: oak, two doors with long handles, a drawer under them."""
    p = [
        pbox("Body", (1.4, 0.58, 1.9), (0, 0.01, 1.0), "oak"),
        pbox("Top", (1.46, 0.62, 0.05), (0, 0, 1.975), "walnut"),
        pbox("Plinth", (1.36, 0.54, 0.05), (0, 0.02, 0.025), "walnut"),
        pbox("DoorL", (0.68, 0.03, 1.45), (-0.35, -0.29, 1.2), "oak", bevel=0.01, segments=1),
        pbox("DoorR", (0.68, 0.03, 1.45), (0.35, -0.29, 1.2), "oak", bevel=0.01, segments=1),
        pbox("Drawer", (1.38, 0.03, 0.34), (0, -0.29, 0.27), "oak", bevel=0.01, segments=1),
        pbox("HandleL", (0.03, 0.03, 0.35), (-0.06, -0.32, 1.15), "steel"),
        pbox("HandleR", (0.03, 0.03, 0.35), (0.06, -0.32, 1.15), "steel"),
        pbox("Pull", (0.3, 0.03, 0.03), (0, -0.32, 0.3), "steel"),
        pbox("Box", (0.5, 0.4, 0.25), (0.3, 0, 2.125), "cream"),
    ]
    c.prop(p, "Wardrobe", unseen_under=True)
    c.export("furniture/Wardrobe.glb", compact=True)


def wall_mirror():
    """0.6 x 1.5 m in an oak frame, its foot 0.4 m over the floor (the origin on the floor at the wall)."""
    frame = c.material("Frame", "oak")
    glass = c.material("Mirror", (0.78, 0.86, 0.92), emissive=(0.12, 0.14, 0.16))
    p = [
        c.box("FrameL", (0.06, 0.04, 1.5), (-0.3, -0.02, 1.15), frame),
        c.box("FrameR", (0.06, 0.04, 1.5), (0.3, -0.02, 1.15), frame),
        c.box("FrameT", (0.66, 0.04, 0.06), (0, -0.02, 1.9), frame),
        c.box("FrameB", (0.66, 0.04, 0.06), (0, -0.02, 0.4), frame),
        c.box("Glass", (0.54, 0.01, 1.44), (0, -0.01, 1.15), glass),
    ]
    # A bright streak across the glass reads as a reflection.
    p.append(c.box("Shine", (0.06, 0.005, 0.7), (-0.1, -0.017, 1.3), c.material("Shine", "white",
                                                                              emissive=(0.4, 0.4, 0.4))))
    p[-1].rotation_euler = c.radians((0, 30, 0))
    c.prop(p, "WallMirror", unseen_under=True)
    c.export("fixtures/WallMirror.glb", compact=True)


def fairy_lights():
    """A cable sagging between eight sockets, 0.8 m apart along +x, with a hook at each end."""
    p = []
    for i in range(8):
        x = i * 0.8
        p.append(pcylinder("Socket%d" % i, 0.025, 0.06, (x, 0, 0.04), "charcoal", 6))
        if i < 7:
            for k, (a, b) in enumerate(((0.0, 0.4), (0.4, 0.8))):
                sag = -0.06 if k == 0 else 0.06
                seg = pbox("Cable%d%d" % (i, k), (0.41, 0.01, 0.01), (x + (a + b) / 2, 0, 0.1 + sag / 2), "charcoal")
                seg.rotation_euler = c.radians((0, 8.5 if k == 0 else -8.5, 0))
                p.append(seg)
    p.append(pbox("HookA", (0.03, 0.04, 0.06), (-0.05, 0.02, 0.12), "steel"))
    p.append(pbox("HookB", (0.03, 0.04, 0.06), (5.65, 0.02, 0.12), "steel"))
    c.prop(p, "FairyLights")
    c.export("fixtures/FairyLights.glb", compact=True)


def hinged(parts, name, hinge, parent):
    o = c.join(parts, name, hinge)
    o.parent = parent
    o.location = hinge
    return o


def clips(doors, frames=19):
    """Open (to 100 degrees), Opened (held there) and Close on each (object, sign) door; the rest pose shut."""
    for clip, start, end in (("Open", 0, 100), ("Close", 100, 0), ("Opened", 100, 100)):
        for o, sign in doors:
            o.animation_data_create()
            action = bpy.data.actions.new(clip + o.name)
            o.animation_data.action = action
            c.keyed(o, 1, rotation_euler=c.radians((0, 0, sign * start)))
            c.keyed(o, frames, rotation_euler=c.radians((0, 0, sign * end)))
            track = o.animation_data.nla_tracks.new()
            track.name = clip
            strip = track.strips.new(clip, 1, action)
            strip.extrapolation = "NOTHING"
            o.animation_data.action = None
    for o, _ in doors:
        o.rotation_euler = (0, 0, 0)
    bpy.context.scene.frame_set(200)


def hall_cupboard():
    """1.6 x 0.6 m, 2 m high, walnut, two doors that swing out (to -y) from its sides; coats and a shelf inside."""
    body = [
        pbox("Back", (1.6, 0.04, 2.0), (0, 0.28, 1.0), "walnut"),
        pbox("SideL", (0.04, 0.6, 2.0), (-0.78, 0, 1.0), "walnut"),
        pbox("SideR", (0.04, 0.6, 2.0), (0.78, 0, 1.0), "walnut"),
        pbox("Top", (1.6, 0.6, 0.04), (0, 0, 1.98), "walnut"),
        pbox("Floor", (1.6, 0.6, 0.06), (0, 0, 0.03), "walnut"),
        pbox("Shelf", (1.52, 0.5, 0.03), (0, 0.02, 1.65), "oak"),
        pbox("Rail", (1.5, 0.02, 0.02), (0, 0.05, 1.55), "steel"),
        pbox("Coat", (0.4, 0.12, 0.8), (-0.35, 0.05, 1.1), "navy", bevel=0.04, segments=1),
        pbox("Jacket", (0.36, 0.12, 0.7), (0.2, 0.05, 1.15), "red", bevel=0.04, segments=1),
        pbox("Boots", (0.3, 0.25, 0.2), (0.45, 0, 0.16), "charcoal"),
    ]
    left = [pbox("LeafL", (0.76, 0.03, 1.9), (-0.39, -0.3, 1.0), "oak"),
            pbox("KnobL", (0.03, 0.03, 0.2), (-0.06, -0.33, 1.0), "yellow")]
    right = [pbox("LeafR", (0.76, 0.03, 1.9), (0.39, -0.3, 1.0), "oak"),
             pbox("KnobR", (0.03, 0.03, 0.2), (0.06, -0.33, 1.0), "yellow")]
    c.bake_ao(body + left + right)
    shell = c.join(body, "HallCupboard")
    dl = hinged(left, "DoorL", (-0.77, -0.3, 0), shell)
    dr = hinged(right, "DoorR", (0.77, -0.3, 0), shell)
    c.drop_uvs([shell, dl, dr])
    # Out of the cupboard (-y): the left door turns clockwise seen from above, the right one the other way.
    clips([(dl, -1), (dr, 1)])
    c.export("fixtures/HallCupboard.glb", compact=True)


def wall_safe():
    """A steel safe set in the wall, 0.6 x 0.6 m face, 0.4 m deep (its face at -y); the door "SafeDoor" on its
    left hinge, with a dial and a handle."""
    body = [pbox("Case", (0.6, 0.4, 0.6), (0, 0, 0), "steel"),
            pbox("Inside", (0.5, 0.02, 0.5), (0, -0.19, 0), "charcoal"),
            pbox("Cash", (0.2, 0.1, 0.06), (0.05, -0.1, -0.2), "green")]
    door = [pbox("Door", (0.52, 0.04, 0.52), (0, -0.22, 0), "steel", bevel=0.01, segments=1),
            pcylinder("Dial", 0.06, 0.03, (0.05, -0.25, 0.05), "charcoal", 10, rotation=c.radians((90, 0, 0))),
            pbox("Handle", (0.12, 0.03, 0.03), (0.05, -0.255, -0.12), "charcoal")]
    c.bake_ao(body + door)
    case = c.join(body, "WallSafe")
    d = hinged(door, "SafeDoor", (-0.26, -0.22, 0), case)
    c.drop_uvs([case, d])
    for clip, start, end in (("Open", 0, 110), ("Close", 110, 0)):
        d.animation_data_create()
        action = bpy.data.actions.new(clip)
        d.animation_data.action = action
        c.keyed(d, 1, rotation_euler=c.radians((0, 0, -start)))
        c.keyed(d, 25, rotation_euler=c.radians((0, 0, -end)))
        track = d.animation_data.nla_tracks.new()
        track.name = clip
        strip = track.strips.new(clip, 1, action)
        strip.extrapolation = "NOTHING"
        d.animation_data.action = None
    d.rotation_euler = (0, 0, 0)
    bpy.context.scene.frame_set(200)
    c.export("fixtures/WallSafe.glb", compact=True)


def ceiling_fan():
    """Four cream blades, 1.2 m each from the hub, and the rod up to the wall tops."""
    p = [pcylinder("Hub", 0.12, 0.12, (0, 0, 0), "white", 10),
         pcylinder("Rod", 0.02, 0.2, (0, 0, 0.16), "steel", 6),
         pcylinder("Lamp", 0.09, 0.06, (0, 0, -0.09), "cream", 10)]
    for i in range(4):
        b = pbox("Blade%d" % i, (1.05, 0.18, 0.015), (0.65, 0, 0), "cream")
        b.rotation_euler = c.radians((6, 0, 0))
        bpy.context.view_layer.objects.active = b
        bpy.ops.object.select_all(action="DESELECT")
        b.select_set(True)
        bpy.context.scene.cursor.location = (0, 0, 0)
        bpy.ops.object.origin_set(type="ORIGIN_CURSOR")
        b.rotation_euler = c.radians((6, 0, 90 * i))
        p.append(b)
    c.prop(p, "CeilingFan", unseen_under=False)
    c.export("fixtures/CeilingFan.glb", compact=True)


def build():
    c.reset()
    kid_bed("KidBedRed", "red", "white")
    c.reset()
    kid_bed("KidBedBlue", "blue", "oak")
    for make in (toy_box, wardrobe, wall_mirror, fairy_lights, hall_cupboard, wall_safe, ceiling_fan):
        c.reset()
        make()


c.main(build)
