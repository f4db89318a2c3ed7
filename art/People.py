"""The people of the game on one rig, and the clips they all play.

people/Woman.glb, Man.glb, Girl.glb and Boy.glb are four bodies on the same 19-joint rig (the grown woman's,
1.73 m): the man is broader, in shirt and trousers; the girl and the boy have a child's big head and are drawn at
two thirds of the size by their prefabs. Each has a face (eyes on a joint of their own that blinks, brows, a mouth
whose corners lift in a smile), hands with a thumb, and hair of its own. Their materials are named for the part of
the outfit they colour (Outfit, Legs, Skin, Hair, Shoes): scene data dresses each person by giving those colours.

people/Clips.glb holds the rig alone and every clip (gait.py works the poses out), so that one set of clips plays
on every body: Idle, Walk, Run, Pick, Drop, HoldOne, CarryBoth, Push, Sit, Drive, Dance, Twirl, Wave, Play, Bounce,
Eat, Blink and Smile. Front to -y."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmesh  # noqa: E402
import bpy  # noqa: E402
import common as c  # noqa: E402
import gait  # noqa: E402
from mathutils import Euler, Matrix, Vector  # noqa: E402

# name: (head, tail, parent). The legs and arms hang straight; .L is the figure's left (+x).
BONES = {
    "Hips": ((0, 0, 0.94), (0, 0, 1.02), None),
    "Spine": ((0, 0, 1.02), (0, 0, 1.46), "Hips"),
    "Head": ((0, 0, 1.48), (0, 0, 1.72), "Spine"),
}
for side, sx in (("L", 1), ("R", -1)):
    BONES.update({
        "UpperArm." + side: ((0.2 * sx, 0, 1.43), (0.2 * sx, 0, 1.15), "Spine"),
        "LowerArm." + side: ((0.2 * sx, 0, 1.15), (0.2 * sx, 0, 0.90), "UpperArm." + side),
        "Hand." + side: ((0.2 * sx, 0, 0.90), (0.2 * sx, 0, 0.79), "LowerArm." + side),
        "UpperLeg." + side: ((0.09 * sx, 0, 0.89), (0.09 * sx, 0, 0.47), "Hips"),
        "LowerLeg." + side: ((0.09 * sx, 0, 0.47), (0.09 * sx, 0, 0.07), "UpperLeg." + side),
        "Foot." + side: ((0.09 * sx, 0, 0.07), (0.09 * sx, -0.12, 0.02), "LowerLeg." + side),
    })
FACE = ("Eyes", "Mouth.L", "Mouth.R")

# The bodies. head: the head's size (a child's is bigger); build: girth; dress: a skirt to `hem` over bare shins;
# shorts: trousers to above the knee; sleeve: where the sleeves end; hair: the style.
BODIES = {
    "Woman": dict(head=1.0, build=1.0, bust=1.0, dress=True, hem=0.52, shorts=False, sleeve=1.24, hair="bun"),
    "Man": dict(head=1.0, build=1.15, bust=0.0, dress=False, hem=0, shorts=False, sleeve=1.2, hair="short"),
    "Girl": dict(head=1.3, build=0.95, bust=0.0, dress=True, hem=0.5, shorts=False, sleeve=1.3, hair="pigtails"),
    "Boy": dict(head=1.3, build=1.0, bust=0.0, dress=False, hem=0, shorts=True, sleeve=1.28, hair="short"),
}
# The eyes and the mouth share one dark material, so a person is six draw calls.
PARTS = ("Outfit", "Legs", "Skin", "Hair", "Shoes", "Features")
# The colours a body wears until scene data dresses it.
COLOURS = {"Outfit": "teal", "Legs": "navy", "Skin": "skin", "Hair": "hair", "Shoes": "charcoal",
           "Features": "black"}
OUTFITS = {"Woman": ("red", "skin"), "Man": ("teal", "navy"), "Girl": ("orange", "skin"), "Boy": ("blue", "navy")}


def rig(name, face):
    data = bpy.data.armatures.new("Rig")
    obj = bpy.data.objects.new(name, data)
    bpy.context.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    bones = dict(BONES)
    # The face's joints sit where this head's features are (clips turn and squash them, never move them).
    bones["Eyes"] = (face["eyes"], face["eyes"] + Vector((0, -0.04, 0)), "Head")
    bones["Mouth.L"] = (face["mouth"], face["mouth"] + Vector((0.03, 0, 0)), "Head")
    bones["Mouth.R"] = (face["mouth"], face["mouth"] + Vector((-0.03, 0, 0)), "Head")
    for bone, (head, tail, parent) in bones.items():
        b = data.edit_bones.new(bone)
        b.head, b.tail = head, tail
        b.roll = 0
        if parent:
            b.parent = data.edit_bones[parent]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return obj


def face_of(body):
    """Where the head's features go: the head is an ellipsoid over the neck, `head` times the woman's."""
    h = body["head"]
    centre = Vector((0, -0.005, 1.48 + 0.125 * h))
    radii = Vector((0.1 * h, 0.105 * h, 0.12 * h))

    def on(x, z, out=0.0):
        # The point of the face's front at (x, z) from the centre, `out` above the surface.
        u = 1 - (x / radii.x) ** 2 - (z / radii.z) ** 2
        y = -radii.y * math.sqrt(max(u, 0.05))
        return centre + Vector((x, y - out, z))

    return {"centre": centre, "radii": radii, "on": on, "eyes": on(0, 0.015 * h, -0.01),
            "mouth": on(0, -0.05 * h, -0.01)}


# ---------------------------------------------------------------- the body


def stick(body):
    """The trunk and limbs as a stick figure with skin radii (x across, y front to back)."""
    b, bust = body["build"], body["bust"]
    pts = {
        "pelvis": ((0, 0, 0.9), (0.15 * b, 0.1 * b)),
        "waist": ((0, 0, 1.06), (0.125 * b, 0.085 * b)),
        "chest": ((0, -0.005 * bust, 1.27), (0.15 * b, (0.1 + 0.012 * bust) * b)),
        "collar": ((0, 0, 1.42), (0.1 * b, 0.075 * b)),
        "neck": ((0, 0, 1.53), (0.045, 0.045)),
    }
    limbs = [("pelvis", "waist"), ("waist", "chest"), ("chest", "collar"), ("collar", "neck")]
    for side, sx in (("L", 1), ("R", -1)):
        s = "." + side
        pts.update({
            "hip" + s: ((0.09 * sx, 0, 0.84), (0.085 * b, 0.085 * b)),
            "knee" + s: ((0.09 * sx, 0, 0.47), (0.055 * b, 0.055 * b)),
            "ankle" + s: ((0.09 * sx, 0, 0.1), (0.04, 0.04)),
            "shoulder" + s: ((0.19 * sx, 0, 1.41), (0.055 * b, 0.055 * b)),
            "elbow" + s: ((0.2 * sx, 0, 1.15), (0.042 * b, 0.042 * b)),
            "wrist" + s: ((0.2 * sx, 0, 0.92), (0.03, 0.03)),
            "palm" + s: ((0.2 * sx, -0.005, 0.86), (0.018, 0.04)),
            "fingers" + s: ((0.2 * sx, -0.01, 0.79), (0.015, 0.032)),
            "thumb" + s: ((0.2 * sx - 0.016 * sx, -0.058, 0.84), (0.015, 0.014)),
        })
        limbs += [("pelvis", "hip" + s), ("hip" + s, "knee" + s), ("knee" + s, "ankle" + s),
                  ("collar", "shoulder" + s), ("shoulder" + s, "elbow" + s), ("elbow" + s, "wrist" + s),
                  ("wrist" + s, "palm" + s), ("palm" + s, "fingers" + s), ("wrist" + s, "thumb" + s)]
    return pts, limbs


def skin_body(body):
    pts, limbs = stick(body)
    mesh = bpy.data.meshes.new("Body")
    obj = bpy.data.objects.new("Body", mesh)
    bpy.context.collection.objects.link(obj)
    bm = bmesh.new()
    index = {name: bm.verts.new(co) for name, (co, _) in pts.items()}
    for a, b in limbs:
        bm.edges.new((index[a], index[b]))
    bm.to_mesh(mesh)
    bm.free()
    bpy.context.view_layer.objects.active = obj
    obj.modifiers.new("Skin", "SKIN")
    names = list(pts)
    for i, v in enumerate(mesh.skin_vertices[0].data):
        v.radius = pts[names[i]][1]
        v.use_root = names[i] == "pelvis"
    sub = obj.modifiers.new("Subdivision", "SUBSURF")
    sub.levels = 1
    c.apply_modifiers([obj])
    obj.data.polygons.foreach_set("use_smooth", [True] * len(obj.data.polygons))
    return obj


def part(name, obj, material, groups):
    """A piece joined into the body later: its one material and its weights, by vertex (a function of the
    vertex's position giving {bone: weight})."""
    obj.name = name
    obj.data.materials.clear()
    obj.data.materials.append(material)
    for v in obj.data.vertices:
        for bone, w in groups(obj.matrix_world @ v.co).items():
            g = obj.vertex_groups.get(bone) or obj.vertex_groups.new(name=bone)
            g.add([v.index], w, "REPLACE")
    return obj


def ellipsoid(name, centre, radii, segments=12, rings=8):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=1, location=centre)
    o = bpy.context.active_object
    o.scale = radii
    bpy.ops.object.transform_apply(location=True, rotation=False, scale=True)
    o.data.polygons.foreach_set("use_smooth", [True] * len(o.data.polygons))
    o.name = name
    return o


def side_of(p):
    return "L" if p.x > 0 else "R"


def head_parts(body, mats, face):
    h = body["head"]
    centre, radii, on = face["centre"], face["radii"], face["on"]
    parts = [part("Head", ellipsoid("Head", centre, radii, 14, 10), mats["Skin"], lambda p: {"Head": 1.0})]
    # Eyes on their own joint, which squashes them shut; brows above; a nose; the mouth's two halves turn up.
    for sx in (1, -1):
        e = on(0.036 * h * sx, 0.015 * h, -0.004)
        parts.append(part("Eye", ellipsoid("Eye", e, (0.013 * h, 0.008, 0.017 * h), 8, 6), mats["Features"],
                          lambda p: {"Eyes": 1.0}))
        bpy.ops.mesh.primitive_cube_add(size=1, location=on(0.037 * h * sx, 0.048 * h, 0.0))
        brow = bpy.context.active_object
        brow.scale = (0.032 * h, 0.01, 0.008 * h)
        brow.rotation_euler = (0, 0.15 * sx, 0)  # the outer end a little lower: a friendly look
        bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
        parts.append(part("Brow", brow, mats["Hair"], lambda p: {"Head": 1.0}))
    parts.append(part("Nose", ellipsoid("Nose", on(0, -0.012 * h, 0.004), (0.012 * h, 0.018, 0.02 * h), 6, 4),
                      mats["Skin"], lambda p: {"Head": 1.0}))
    m = on(0, -0.05 * h, -0.003)
    bpy.ops.mesh.primitive_cube_add(size=1, location=m)
    mouth = bpy.context.active_object
    mouth.scale = (0.05 * h, 0.01, 0.008 * h)
    bpy.ops.object.transform_apply(location=True, rotation=False, scale=True)
    bpy.context.view_layer.objects.active = mouth
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.mesh.subdivide(number_cuts=3)
    bpy.ops.object.mode_set(mode="OBJECT")
    # Curve it round the face a little.
    for v in mouth.data.vertices:
        v.co.y += (v.co.x / (0.025 * h)) ** 2 * 0.006

    def mouth_weights(p):
        t = max(-1.0, min(1.0, p.x / (0.025 * h)))
        if abs(t) < 0.15:
            return {"Mouth.L": 0.5, "Mouth.R": 0.5}
        return {"Mouth.L" if t > 0 else "Mouth.R": 1.0}
    parts.append(part("Mouth", mouth, mats["Features"], mouth_weights))
    parts += hair(body, mats, face)
    return parts


def hair(body, mats, face):
    h = body["head"]
    centre, radii = face["centre"], face["radii"]
    head = {"Head": 1.0}
    # A cap over the crown and the back of the head, open at the face.
    cap = ellipsoid("Hair", centre + Vector((0, 0.012 * h, 0.018 * h)), radii * 1.07, 14, 10)
    bpy.context.view_layer.objects.active = cap
    bm = bmesh.new()
    bm.from_mesh(cap.data)
    low = centre.z - (0.02 if body["hair"] == "short" else 0.06) * h
    doomed = [v for v in bm.verts if (v.co.y < centre.y - 0.45 * radii.y and v.co.z < centre.z + 0.07 * h)
              or v.co.z < low - (0.0 if v.co.y < centre.y + 0.3 * radii.y else 0.05 * h)]
    bmesh.ops.delete(bm, geom=doomed, context="VERTS")
    bm.to_mesh(cap.data)
    bm.free()
    parts = [part("Hair", cap, mats["Hair"], lambda p: head)]
    if body["hair"] == "bun":
        parts.append(part("Bun", ellipsoid("Bun", centre + Vector((0, 0.12 * h, 0.06 * h)), (0.055, 0.045, 0.05),
                                           10, 6), mats["Hair"], lambda p: head))
    elif body["hair"] == "pigtails":
        for sx in (1, -1):
            parts.append(part("Pigtail", ellipsoid("Pigtail", centre + Vector((0.11 * h * sx, 0.04 * h, 0)),
                                                   (0.035, 0.035, 0.06), 8, 6), mats["Hair"], lambda p: head))
    return parts


def shoes(mats):
    parts = []
    for sx in (1, -1):
        o = c.box("Shoe", (0.1, 0.22, 0.075), (0.09 * sx, -0.05, 0.0375), mats["Shoes"], bevel=0.015)
        c.apply_modifiers([o])
        parts.append(part("Shoe", o, mats["Shoes"], lambda p: {"Foot." + side_of(p): 1.0}))
    return parts


def skirt(body, mats):
    top, hem = 1.04, body["hem"]
    # A flared tube from the waist to the hem, in four rings.
    mesh = bpy.data.meshes.new("Skirt")
    o = bpy.data.objects.new("Skirt", mesh)
    bpy.context.collection.objects.link(o)
    bm = bmesh.new()
    rings = []
    for i in range(4):
        f = i / 3
        z = top + (hem - top) * f
        r = (0.13 + (0.25 * (1.6 - hem) - 0.13) * f ** 0.8) * body["build"]
        rings.append([bm.verts.new((r * math.cos(a), 0.8 * r * math.sin(a), z))
                      for a in (2 * math.pi * k / 16 for k in range(16))])
    for a, b in zip(rings, rings[1:]):
        for k in range(16):
            bm.faces.new((a[k], a[(k + 1) % 16], b[(k + 1) % 16], b[k]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(mesh)
    bm.free()
    mesh.polygons.foreach_set("use_smooth", [True] * len(mesh.polygons))

    def weights(p):
        # The hem follows the thigh on its side, the waist the hips.
        f = max(0.0, min(1.0, (top - p.z) / (top - hem))) * 0.6 * min(1.0, abs(p.x) / 0.08)
        return {"Hips": 1 - f, "UpperLeg." + side_of(p): f} if f > 0 else {"Hips": 1.0}
    return [part("Skirt", o, mats["Outfit"], weights)]


def dress_body(obj, body, mats):
    order = list(PARTS)
    for name in order:
        obj.data.materials.append(mats[name])
    for poly in obj.data.polygons:
        x, _, z = poly.center
        arm = abs(x) > 0.15 and z > 0.76 and z < 1.45
        if arm:
            name = "Outfit" if z > body["sleeve"] else "Skin"
        elif z > 1.46:
            name = "Skin"
        elif z > 0.98:
            name = "Outfit"
        elif body["dress"]:
            name = "Legs" if z > body["hem"] else "Skin"
        elif body["shorts"]:
            name = "Legs" if z > 0.56 else "Skin"
        else:
            name = "Legs"
        poly.material_index = order.index(name)


def weigh(obj, armature):
    """Automatic weights for the skin body, kept off the face's joints, then every vertex at most four joints."""
    for name in FACE:
        armature.data.bones[name].use_deform = False
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    armature.select_set(True)
    bpy.context.view_layer.objects.active = armature
    bpy.ops.object.parent_set(type="ARMATURE_AUTO")
    for name in FACE:
        armature.data.bones[name].use_deform = True
    # Automatic weights leave a vertex here and there to no joint: give it its nearest bone.
    groups = {g.index: g.name for g in obj.vertex_groups}
    for v in obj.data.vertices:
        if sum(g.weight for g in v.groups if groups[g.group] in armature.data.bones) < 1e-3:
            p = obj.matrix_world @ v.co
            best = min(BONES, key=lambda b: distance_to_bone(p, BONES[b]))
            g = obj.vertex_groups.get(best) or obj.vertex_groups.new(name=best)
            g.add([v.index], 1.0, "REPLACE")


def distance_to_bone(p, bone):
    a, b = Vector(bone[0]), Vector(bone[1])
    t = max(0.0, min(1.0, (p - a).dot(b - a) / (b - a).length_squared))
    return (p - (a + (b - a) * t)).length


def build_body(name, body):
    colours = dict(COLOURS, Outfit=OUTFITS[name][0], Legs=OUTFITS[name][1])
    mats = {p: c.material(p, colours[p]) for p in PARTS}
    face = face_of(body)
    armature = rig(name, face)
    obj = skin_body(body)
    dress_body(obj, body, mats)
    weigh(obj, armature)
    parts = head_parts(body, mats, face) + shoes(mats)
    if body["dress"]:
        parts += skirt(body, mats)
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.join()
    bpy.ops.object.vertex_group_normalize_all(lock_active=False)
    bpy.ops.object.vertex_group_limit_total(limit=4)
    bpy.ops.object.vertex_group_normalize_all(lock_active=False)
    obj.name = "Body"
    # Coarser stand-ins drawn when a person is small on screen, bound to the same joints.
    for copy in c.lods(obj, (0.3, 0.1)):
        copy.parent = armature
        copy.matrix_parent_inverse = armature.matrix_world.inverted()
        mod = copy.modifiers.new("Armature", "ARMATURE")
        mod.object = armature
    c.export("people/%s.glb" % name, animations=False, plain=True)


# ---------------------------------------------------------------- the clips

# The figure's axes of gait.py (x to its left, y up, z forward) in Blender's (x, -y forward, z up).
TO_BLENDER = Matrix(((1, 0, 0), (0, 0, -1), (0, 1, 0)))


def euler_rotation(degrees):
    """gait.py's Euler angles (z first, then x, then y) as a rotation in Blender's axes."""
    x, y, z = (math.radians(d) for d in degrees)
    r = Matrix.Rotation(y, 3, "Y") @ Matrix.Rotation(x, 3, "X") @ Matrix.Rotation(z, 3, "Z")
    return TO_BLENDER @ r @ TO_BLENDER.transposed()


def key_clip(armature, name, spec):
    """Keys a clip from gait.py on the rig as an action of that name (one NLA track each, as the exporter reads)."""
    action = bpy.data.actions.new(name)
    armature.animation_data.action = action
    for bone, tracks in spec["joints"].items():
        pb = armature.pose.bones[bone]
        rest = pb.bone.matrix_local.to_3x3()
        pb.rotation_mode = "QUATERNION"
        for t, value in tracks.get("rotation", []):
            # The clip's rotation is the joint's turn from rest, in its parent's (rest-aligned) frame.
            pb.rotation_quaternion = (rest.inverted() @ euler_rotation(value) @ rest).to_quaternion()
            pb.keyframe_insert("rotation_quaternion", frame=t * gait.FPS)
        for t, value in tracks.get("offset", []):
            pb.location = rest.inverted() @ (TO_BLENDER @ Vector(value))
            pb.keyframe_insert("location", frame=t * gait.FPS)
        for t, value in tracks.get("scale", []):
            # Squashed along the game's axes: find which of the bone's axes each is.
            s = [1.0, 1.0, 1.0]
            for axis in range(3):
                world = TO_BLENDER @ Vector([1.0 if i == axis else 0.0 for i in range(3)])
                local = rest.inverted() @ world
                s[max(range(3), key=lambda i: abs(local[i]))] = value[axis]
            pb.scale = s
            pb.keyframe_insert("scale", frame=t * gait.FPS)
    # Keys are joined straight (the engine reads linear keys), and a rotation takes the short way to the next.
    for fc in action.fcurves:
        for k in fc.keyframe_points:
            k.interpolation = "LINEAR"
    track = armature.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, action)
    armature.animation_data.action = None
    for pb in armature.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)
        pb.scale = (1, 1, 1)


def build_clips():
    armature = rig("Clips", face_of(BODIES["Woman"]))
    armature.animation_data_create()
    for name, make in gait.CLIPS.items():
        key_clip(armature, name, make())
    c.export("people/Clips.glb", plain=True)


def build():
    for name, body in BODIES.items():
        c.reset()
        build_body(name, body)
    c.reset()
    build_clips()


c.main(build)
