"""people/Walker.glb: a stand-in person, 1.75 m, skinned to 11 joints, with the clips "Walk" (one 1 s stride, looping)
and "Idle" (breathing, 2 s). Made from a stick figure with Blender's Skin and Subdivision modifiers, bound to the
armature with automatic weights; front to -y."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmesh  # noqa: E402
import bpy  # noqa: E402
import common as c  # noqa: E402

# name: (head, tail, parent)
BONES = {
    "Hips": ((0, 0, 0.92), (0, 0, 1.05), None),
    "Spine": ((0, 0, 1.05), (0, 0, 1.42), "Hips"),
    "Head": ((0, 0, 1.45), (0, 0, 1.75), "Spine"),
    "UpperLeg.L": ((0.1, 0, 0.9), (0.1, 0, 0.5), "Hips"),
    "LowerLeg.L": ((0.1, 0, 0.5), (0.1, 0, 0.08), "UpperLeg.L"),
    "UpperLeg.R": ((-0.1, 0, 0.9), (-0.1, 0, 0.5), "Hips"),
    "LowerLeg.R": ((-0.1, 0, 0.5), (-0.1, 0, 0.08), "UpperLeg.R"),
    "UpperArm.L": ((0.21, 0, 1.37), (0.25, 0, 1.08), "Spine"),
    "LowerArm.L": ((0.25, 0, 1.08), (0.27, -0.02, 0.8), "UpperArm.L"),
    "UpperArm.R": ((-0.21, 0, 1.37), (-0.25, 0, 1.08), "Spine"),
    "LowerArm.R": ((-0.25, 0, 1.08), (-0.27, -0.02, 0.8), "UpperArm.R"),
}

# The stick figure: points with skin radii, and the limbs between them.
POINTS = {
    "pelvis": ((0, 0, 0.92), 0.14), "chest": ((0, 0, 1.3), 0.16), "neck": ((0, 0, 1.46), 0.06),
    "crown": ((0, 0, 1.62), 0.11),
    "hipL": ((0.1, 0, 0.88), 0.08), "kneeL": ((0.1, 0, 0.5), 0.06), "ankleL": ((0.1, 0, 0.1), 0.05),
    "toeL": ((0.1, -0.14, 0.04), 0.045),
    "hipR": ((-0.1, 0, 0.88), 0.08), "kneeR": ((-0.1, 0, 0.5), 0.06), "ankleR": ((-0.1, 0, 0.1), 0.05),
    "toeR": ((-0.1, -0.14, 0.04), 0.045),
    "shoulderL": ((0.21, 0, 1.37), 0.055), "elbowL": ((0.25, 0, 1.08), 0.045), "wristL": ((0.27, -0.02, 0.82), 0.04),
    "shoulderR": ((-0.21, 0, 1.37), 0.055), "elbowR": ((-0.25, 0, 1.08), 0.045),
    "wristR": ((-0.27, -0.02, 0.82), 0.04),
}
LIMBS = [("pelvis", "chest"), ("chest", "neck"), ("neck", "crown"), ("pelvis", "hipL"), ("hipL", "kneeL"),
         ("kneeL", "ankleL"), ("ankleL", "toeL"), ("pelvis", "hipR"), ("hipR", "kneeR"), ("kneeR", "ankleR"),
         ("ankleR", "toeR"), ("chest", "shoulderL"), ("shoulderL", "elbowL"), ("elbowL", "wristL"),
         ("chest", "shoulderR"), ("shoulderR", "elbowR"), ("elbowR", "wristR")]


def armature():
    data = bpy.data.armatures.new("Rig")
    rig = bpy.data.objects.new("Walker", data)
    bpy.context.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for name, (head, tail, parent) in BONES.items():
        b = data.edit_bones.new(name)
        b.head, b.tail = head, tail
        if parent:
            b.parent = data.edit_bones[parent]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def body():
    mesh = bpy.data.meshes.new("Body")
    obj = bpy.data.objects.new("Body", mesh)
    bpy.context.collection.objects.link(obj)
    bm = bmesh.new()
    index = {}
    for name, (co, _) in POINTS.items():
        index[name] = bm.verts.new(co)
    for a, b in LIMBS:
        bm.edges.new((index[a], index[b]))
    bm.to_mesh(mesh)
    bm.free()
    bpy.context.view_layer.objects.active = obj
    obj.modifiers.new("Skin", "SKIN")
    names = list(POINTS)
    for i, v in enumerate(mesh.skin_vertices[0].data):
        r = POINTS[names[i]][1]
        v.radius = (r, r * (1.25 if names[i] == "crown" else 0.85))
    mesh.skin_vertices[0].data[0].use_root = True
    sub = obj.modifiers.new("Subdivision", "SUBSURF")
    sub.levels = 1
    c.apply_modifiers([obj])
    return obj


def dress(obj):
    mats = {k: c.material(k.capitalize(), v) for k, v in
            (("shoes", "charcoal"), ("trousers", "navy"), ("shirt", "teal"), ("skin", "skin"), ("hair", "hair"))}
    order = list(mats)
    for m in mats.values():
        obj.data.materials.append(m)
    for poly in obj.data.polygons:
        x, y, z = poly.center
        if z < 0.12:
            part = "shoes"
        elif z < 0.9:
            part = "skin" if abs(x) > 0.19 else "trousers"
        elif z < 1.45:
            part = "skin" if abs(x) > 0.2 and z < 0.95 else "shirt"
        elif z > 1.64 or (z > 1.56 and y > 0.02):
            part = "hair"
        else:
            part = "skin"
        poly.material_index = order.index(part)


def clip(rig, name, frames, keys):
    """keys: frame -> {bone: (x, y, z) Euler degrees, or ("loc", (x, y, z))}."""
    action = bpy.data.actions.new(name)
    rig.animation_data.action = action
    for frame, pose in keys.items():
        for bone, value in pose.items():
            pb = rig.pose.bones[bone]
            pb.rotation_mode = "XYZ"
            if isinstance(value, tuple) and value and value[0] == "loc":
                pb.location = value[1]
                pb.keyframe_insert("location", frame=frame)
            else:
                pb.rotation_euler = c.radians(value)
                pb.keyframe_insert("rotation_euler", frame=frame)
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 1, action)
    rig.animation_data.action = None


def build():
    rig = armature()
    obj = body()
    dress(obj)
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    rig.select_set(True)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.parent_set(type="ARMATURE_AUTO")
    rig.animation_data_create()

    def stride(s):
        # s = 1: left leg forward. Bones point down the legs, so a positive x turn swings the foot forward (-y).
        return {
            "UpperLeg.L": (-25 * s, 0, 0), "LowerLeg.L": (0 if s > 0 else 30, 0, 0),
            "UpperLeg.R": (25 * s, 0, 0), "LowerLeg.R": (30 if s > 0 else 0, 0, 0),
            "UpperArm.L": (18 * s, 0, 0), "UpperArm.R": (-18 * s, 0, 0),
            "LowerArm.L": (-12, 0, 0), "LowerArm.R": (-12, 0, 0),
        }

    passing = {b: (0, 0, 0) for b in ("UpperLeg.L", "UpperLeg.R", "UpperArm.L", "UpperArm.R")}
    passing.update({"LowerLeg.L": (15, 0, 0), "LowerLeg.R": (15, 0, 0), "LowerArm.L": (-12, 0, 0),
                    "LowerArm.R": (-12, 0, 0)})
    walk = {1: stride(1), 8: passing, 16: stride(-1), 23: passing, 31: stride(1)}
    for f, up in ((1, 0.0), (8, 0.03), (16, 0.0), (23, 0.03), (31, 0.0)):
        walk[f] = dict(walk[f], Hips=("loc", (0, up, 0)))
    clip(rig, "Walk", 31, walk)
    idle = {1: {"Spine": (0, 0, 0), "Head": (0, 0, 0)}, 31: {"Spine": (-3, 0, 0), "Head": (4, 0, 0)},
            61: {"Spine": (0, 0, 0), "Head": (0, 0, 0)}}
    clip(rig, "Idle", 61, idle)
    c.export("people/Walker.glb")


c.main(build)
