"""bench: people/BenchFigure.glb, the benchmarks' person at the people budget: 1.75 m, 24 joints, about 2,900
triangles in five materials, the clip "Walk" (one 1 s stride, looping), and its coarser stand-ins ("Body.lod1",
"Body.lod2") bound to the same joints. Skin and Subdivision modifiers over a stick figure, automatic weights; front
to -y. Written into bench/assets/ (the benchmarks' own models, not shipped with the game)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmesh  # noqa: E402
import bpy  # noqa: E402
import common as c  # noqa: E402

BONES = {
    "Hips": ((0, 0, 0.92), (0, 0, 1.02), None),
    "Spine": ((0, 0, 1.02), (0, 0, 1.2), "Hips"),
    "Chest": ((0, 0, 1.2), (0, 0, 1.42), "Spine"),
    "Neck": ((0, 0, 1.42), (0, 0, 1.5), "Chest"),
    "Head": ((0, 0, 1.5), (0, 0, 1.75), "Neck"),
    "Jaw": ((0, -0.02, 1.56), (0, -0.08, 1.52), "Head"),
}
for side, s in (("L", 1), ("R", -1)):
    BONES.update({
        "Clavicle." + side: ((0.03 * s, 0, 1.4), (0.19 * s, 0, 1.38), "Chest"),
        "UpperArm." + side: ((0.21 * s, 0, 1.37), (0.25 * s, 0, 1.08), "Clavicle." + side),
        "LowerArm." + side: ((0.25 * s, 0, 1.08), (0.27 * s, -0.02, 0.84), "UpperArm." + side),
        "Hand." + side: ((0.27 * s, -0.02, 0.84), (0.275 * s, -0.025, 0.76), "LowerArm." + side),
        "Fingers." + side: ((0.275 * s, -0.025, 0.76), (0.28 * s, -0.03, 0.7), "Hand." + side),
        "UpperLeg." + side: ((0.1 * s, 0, 0.9), (0.1 * s, 0, 0.5), "Hips"),
        "LowerLeg." + side: ((0.1 * s, 0, 0.5), (0.1 * s, 0, 0.1), "UpperLeg." + side),
        "Foot." + side: ((0.1 * s, 0, 0.1), (0.1 * s, -0.1, 0.04), "LowerLeg." + side),
        "Toe." + side: ((0.1 * s, -0.1, 0.04), (0.1 * s, -0.16, 0.03), "Foot." + side),
    })

POINTS = {"pelvis": ((0, 0, 0.92), 0.14), "belly": ((0, 0, 1.1), 0.14), "chest": ((0, 0, 1.3), 0.16),
          "neck": ((0, 0, 1.46), 0.06), "chin": ((0, -0.03, 1.54), 0.08), "crown": ((0, 0, 1.64), 0.11)}
LIMBS = [("pelvis", "belly"), ("belly", "chest"), ("chest", "neck"), ("neck", "chin"), ("chin", "crown")]
for side, s in (("L", 1), ("R", -1)):
    POINTS.update({
        "hip" + side: ((0.1 * s, 0, 0.88), 0.08), "knee" + side: ((0.1 * s, 0, 0.5), 0.06),
        "ankle" + side: ((0.1 * s, 0, 0.1), 0.05), "ball" + side: ((0.1 * s, -0.1, 0.05), 0.045),
        "toe" + side: ((0.1 * s, -0.16, 0.035), 0.035),
        "shoulder" + side: ((0.21 * s, 0, 1.37), 0.055), "elbow" + side: ((0.25 * s, 0, 1.08), 0.045),
        "wrist" + side: ((0.27 * s, -0.02, 0.84), 0.035), "knuckle" + side: ((0.275 * s, -0.025, 0.76), 0.03),
        "tip" + side: ((0.28 * s, -0.03, 0.7), 0.02),
    })
    LIMBS += [("pelvis", "hip" + side), ("hip" + side, "knee" + side), ("knee" + side, "ankle" + side),
              ("ankle" + side, "ball" + side), ("ball" + side, "toe" + side), ("chest", "shoulder" + side),
              ("shoulder" + side, "elbow" + side), ("elbow" + side, "wrist" + side),
              ("wrist" + side, "knuckle" + side), ("knuckle" + side, "tip" + side)]


def armature():
    data = bpy.data.armatures.new("Rig")
    rig = bpy.data.objects.new("BenchFigure", data)
    bpy.context.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for name, (head, tail, parent) in BONES.items():
        b = data.edit_bones.new(name)
        b.head, b.tail = head, tail
        if parent:
            b.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def body():
    mesh = bpy.data.meshes.new("Body")
    obj = bpy.data.objects.new("Body", mesh)
    bpy.context.collection.objects.link(obj)
    bm = bmesh.new()
    index = {name: bm.verts.new(co) for name, (co, _) in POINTS.items()}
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
    obj.modifiers.new("Subdivision", "SUBSURF").levels = 2
    dec = obj.modifiers.new("Decimate", "DECIMATE")
    dec.ratio = 0.42
    dec.use_collapse_triangulate = True
    c.apply_modifiers([obj])
    return obj


def dress(obj):
    mats = {k: c.material(k.capitalize(), v) for k, v in
            (("shoes", "charcoal"), ("trousers", "navy"), ("shirt", "red"), ("skin", "skin"), ("hair", "hair"))}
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


def build():
    rig = armature()
    obj = body()
    dress(obj)
    stand_ins = c.lods(obj, (0.3, 0.08))
    for o in stand_ins:
        o.parent = None
    bpy.ops.object.select_all(action="DESELECT")
    for o in [obj] + stand_ins:
        o.select_set(True)
    rig.select_set(True)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.parent_set(type="ARMATURE_AUTO")
    rig.animation_data_create()
    action = bpy.data.actions.new("Walk")
    rig.animation_data.action = action

    def pose(frame, s, lift):
        angles = {"UpperLeg.L": (-25 * s, 0, 0), "UpperLeg.R": (25 * s, 0, 0),
                  "LowerLeg.L": (30 * max(-s, 0) + 10 * lift, 0, 0), "LowerLeg.R": (30 * max(s, 0) + 10 * lift, 0, 0),
                  "Foot.L": (10 * s, 0, 0), "Foot.R": (-10 * s, 0, 0),
                  "UpperArm.L": (18 * s, 0, 0), "UpperArm.R": (-18 * s, 0, 0),
                  "LowerArm.L": (-12, 0, 0), "LowerArm.R": (-12, 0, 0),
                  "Spine": (0, 0, 4 * s), "Chest": (0, 0, -6 * s), "Head": (0, 0, 2 * s)}
        for bone, value in angles.items():
            pb = rig.pose.bones[bone]
            pb.rotation_mode = "XYZ"
            pb.rotation_euler = c.radians(value)
            pb.keyframe_insert("rotation_euler", frame=frame)
        hips = rig.pose.bones["Hips"]
        hips.location = (0, 0.03 * lift, 0)
        hips.keyframe_insert("location", frame=frame)

    for frame, s, lift in ((1, 1, 0), (8, 0, 1), (16, -1, 0), (23, 0, 1), (31, 1, 0)):
        pose(frame, s, lift)
    track = rig.animation_data.nla_tracks.new()
    track.name = "Walk"
    track.strips.new("Walk", 1, action)
    rig.animation_data.action = None
    c.export("people/BenchFigure.glb", root=c.BENCH_MODELS)


c.main(build)
