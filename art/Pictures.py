"""The HUD's pictures, rendered from the game's own models: the logo on the splash screen, the loading picture and
the family's picture on the main menu. They go to assets/sprites/ (PNG with transparency for the logo, JPEG for the
pictures); the HUD draws an Image's sprite from there.

    blender -b --python art/Pictures.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import numpy  # noqa: E402
import numpy as np  # noqa: E402

import common as c  # noqa: E402

# Blender 3.4's glTF importer still names numpy.bool, which numpy 1.24 removed.
numpy.bool = bool

SPRITES = os.path.join(c.ROOT, "assets", "sprites")

# The family as their prefabs dress them (outfit, legs, hair, shoes).
FAMILY = {
    "Mother": ("Woman", {"Outfit": (0.85, 0.35, 0.45), "Legs": (0.85, 0.35, 0.45), "Hair": (0.28, 0.16, 0.1)}),
    "Daughter": ("Girl", {"Outfit": (0.95, 0.45, 0.7), "Legs": (0.95, 0.85, 0.85), "Hair": (0.55, 0.33, 0.16),
                          "Shoes": (0.85, 0.25, 0.45)}),
    "Son": ("Boy", {"Outfit": (0.25, 0.5, 0.9), "Legs": (0.2, 0.25, 0.4), "Hair": (0.3, 0.2, 0.12)}),
}


def imported(relative):
    """The objects a .glb brings in."""
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=os.path.join(c.MODELS, relative))
    return [o for o in bpy.data.objects if o not in before]


def placed(objects, location, yaw=0.0, scale=1.0):
    roots = [o for o in objects if o.parent is None]
    for r in roots:
        r.location = location
        r.rotation_mode = "XYZ"
        r.rotation_euler = (0, 0, math.radians(yaw))
        r.scale = (scale, scale, scale)
    return roots


def person(name, clip, frame, location, yaw, scale=1.0):
    body, colours = FAMILY[name]
    objects = imported("people/%s.glb" % body)
    rig = next(o for o in objects if o.type == "ARMATURE")
    for o in objects:
        if o.type != "MESH":
            continue
        for slot in o.material_slots:
            base = slot.material.name.split(".")[0]
            m = slot.material.copy()
            slot.material = m
            if base in colours:
                m.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (*c.linear(colours[base]), 1)
    action = bpy.data.actions.get(clip + "_Clips")
    if action:
        rig.animation_data_create()
        rig.animation_data.action = action
    placed(objects, location, yaw, scale)
    return frame


def clips():
    """The people's clips, as actions: the rig they come on is not drawn."""
    for o in imported("people/Clips.glb"):
        bpy.data.objects.remove(o)
    for a in bpy.data.actions:
        a.use_fake_user = True


def ground(size, colour):
    bpy.ops.mesh.primitive_plane_add(size=size, location=(0, 0, 0))
    plane = bpy.context.active_object
    plane.data.materials.append(c.material("Ground", colour))
    return plane


def light_and_world(strength=3.0, sky=(0.55, 0.72, 0.9)):
    world = bpy.data.worlds.new("Sky")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (*c.linear(sky), 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.9
    bpy.context.scene.world = world
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
    sun.data.energy = strength
    sun.data.angle = math.radians(8)
    sun.rotation_euler = (math.radians(50), math.radians(10), math.radians(35))
    bpy.context.collection.objects.link(sun)


def camera(location, target, lens=40, ortho=None):
    cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    bpy.context.collection.objects.link(cam)
    cam.location = location
    direction = (c_vec(target) - c_vec(location))
    cam.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    cam.data.lens = lens
    if ortho:
        cam.data.type = "ORTHO"
        cam.data.ortho_scale = ortho
    bpy.context.scene.camera = cam
    return cam


def c_vec(v):
    from mathutils import Vector
    return Vector(v)


def render(name, width, height, samples=96, transparent=False, frame=1, jpeg=True):
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    # Debian's Blender has no denoiser: enough samples instead.
    scene.cycles.use_denoising = False
    scene.render.resolution_x, scene.render.resolution_y = width, height
    scene.render.resolution_percentage = 100
    scene.render.film_transparent = transparent
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium High Contrast"
    scene.frame_set(frame)
    settings = scene.render.image_settings
    if jpeg and not transparent:
        settings.file_format, settings.quality, settings.color_mode = "JPEG", 86, "RGB"
        path = os.path.join(SPRITES, name + ".jpg")
    else:
        settings.file_format, settings.color_mode, settings.compression = "PNG", "RGBA", 90
        path = os.path.join(SPRITES, name + ".png")
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    print("wrote", os.path.relpath(path, c.ROOT))


def family_outside(at_market=True):
    """The family out on their errands: the mother with the trolley, the children beside her, the market behind."""
    c.reset()
    clips()
    ground(120, "green")
    pavement = ground(1, (0.72, 0.72, 0.7))
    pavement.scale = (60, 9, 1)
    pavement.location = (0, 1.5, 0.01)
    if at_market and os.path.exists(os.path.join(c.MODELS, "buildings/Market.glb")):
        placed(imported("buildings/Market.glb"), (3.0, 23.0, 0), 0)
    if os.path.exists(os.path.join(c.MODELS, "vehicles/Trolley.glb")):
        placed(imported("vehicles/Trolley.glb"), (0.15, -0.85, 0), 6)
    person("Mother", "Push", 12, (0.1, 0.1, 0), 10)
    person("Daughter", "Wave", 10, (-1.3, -0.45, 0), -15, 0.7)
    person("Son", "Bounce", 6, (1.45, -0.6, 0), 25, 0.7)
    light_and_world()


def prism(name, points, depth, z, mat):
    """A flat shape from its outline (x, y), `depth` thick, its front at `z`."""
    mesh = bpy.data.meshes.new(name)
    n = len(points)
    verts = [(x, y, z) for x, y in points] + [(x, y, z - depth) for x, y in points]
    faces = [tuple(range(n)), tuple(range(2 * n - 1, n - 1, -1))]
    faces += [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
    mesh.from_pydata(verts, [], faces)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(obj)
    obj.data.materials.append(mat)
    return obj


def words(text, y, face, side, outline):
    """A line of bevelled letters with a dark rim behind, so it reads on any picture."""
    made = []
    for rim in (False, True):
        bpy.ops.object.text_add(location=(0, y, -0.06 if rim else 0))
        t = bpy.context.active_object
        t.data.body = text
        t.data.align_x = "CENTER"
        t.data.align_y = "CENTER"
        t.data.extrude = 0.05 if rim else 0.09
        t.data.bevel_depth = 0.02
        t.data.bevel_resolution = 2
        t.data.offset = 0.035 if rim else 0
        t.data.space_character = 1.05
        t.scale = (1.05, 1.05, 1.05)
        if rim:
            t.data.materials.append(outline)
        else:
            t.data.materials.append(face)
            t.data.materials.append(side)
        made.append(t)
    return made


def logo():
    c.reset()
    face = c.material("Letters", "yellow")
    side = c.material("Sides", "orange")
    outline = c.material("Rim", "walnut")
    words("Family", 0.3, face, side, outline)
    words("Errands", -0.8, face, side, outline)
    # The family's house: a roof over the first word, with its chimney.
    prism("Roof", [(-1.75, 0.95), (1.75, 0.95), (0, 1.62)], 0.12, 0.0, c.material("Roof", "red"))
    prism("Eaves", [(-1.9, 0.88), (1.9, 0.88), (0, 1.72)], 0.05, -0.06, outline)
    prism("Chimney", [(0.8, 1.25), (1.05, 1.1), (1.05, 1.55), (0.8, 1.55)], 0.1, -0.01, c.material("Brick", "red"))
    light_and_world(strength=2.5, sky=(1, 1, 1))
    camera((0, 0.35, 6), (0, 0.35, 0), ortho=4.9)
    render("splash-logo", 684, 450, samples=64, transparent=True)


def spinner(frames=4, side=96, dots=8):
    """The loading spinner's frames: a ring of dots, a bright one going round with a fading tail."""
    y, x = np.mgrid[0:side, 0:side] + 0.5
    for k in range(frames):
        pixels = np.zeros((side, side, 4))
        for d in range(dots):
            angle = 2 * math.pi * d / dots - math.pi / 2
            cx, cy = side / 2 + side * 0.36 * math.cos(angle), side / 2 + side * 0.36 * math.sin(angle)
            # Brightest at the head (dot 2k), fading behind it.
            behind = (2 * k - d) % dots
            strength = max(0.25, 1.0 - behind * 0.2)
            cover = np.clip(side * 0.075 - np.hypot(x - cx, y - cy) + 0.5, 0, 1)
            pixels[..., :3] = np.maximum(pixels[..., :3], cover[..., None] * np.array(c.PALETTE["yellow"]))
            pixels[..., 3] = np.maximum(pixels[..., 3], cover * strength)
        img = bpy.data.images.new("spinner-%d" % (k + 1), width=side, height=side, alpha=True)
        img.pixels.foreach_set(np.ascontiguousarray(pixels[::-1]).astype(np.float32).ravel())
        img.filepath_raw = os.path.join(SPRITES, "spinner-%d.png" % (k + 1))
        img.file_format = "PNG"
        img.save()
        print("wrote", os.path.relpath(img.filepath_raw, c.ROOT))


def backdrop(source, name, side=4, passes=3, mix=0.5, tint=(0.72, 0.82, 0.93)):
    """A soft, light copy of a picture for behind the main menu's buttons: shrunk, blurred, washed towards the sky."""
    img = bpy.data.images.load(os.path.join(SPRITES, source))
    w, h = img.size
    px = np.array(img.pixels[:], dtype=np.float32).reshape(h, w, 4)[..., :3]
    small = px[: h - h % side, : w - w % side].reshape(h // side, side, w // side, side, 3).mean(axis=(1, 3))
    for _ in range(passes):
        small = (np.roll(small, 1, 0) + small + np.roll(small, -1, 0)) / 3
        small = (np.roll(small, 1, 1) + small + np.roll(small, -1, 1)) / 3
    out = small * (1 - mix) + np.array(tint) * mix
    sh, sw, _ = out.shape
    rgba = np.concatenate([out, np.ones((sh, sw, 1))], axis=2)
    soft = bpy.data.images.new(name, width=sw, height=sh)
    soft.pixels.foreach_set(rgba.astype(np.float32).ravel())
    soft.filepath_raw = os.path.join(SPRITES, name + ".jpg")
    soft.file_format = "JPEG"
    soft.save()
    print("wrote", os.path.relpath(soft.filepath_raw, c.ROOT))


def build():
    os.makedirs(SPRITES, exist_ok=True)
    spinner()
    logo()
    family_outside()
    camera((-1.0, -6.5, 1.35), (0.0, 0.5, 1.0), lens=35)
    render("loading-screen", 1280, 720, frame=12)
    backdrop("loading-screen.jpg", "menu-backdrop")
    family_outside()
    camera((0.2, -4.6, 1.25), (0.1, 0, 0.85), lens=40)
    render("menu-strip", 640, 432, frame=12)


if __name__ == "__main__":
    c.main(build)
