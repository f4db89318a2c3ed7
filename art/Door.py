"""fixtures/Door.glb: an interior door in its frame, 90 x 210 cm. The node "Door" turns on its hinge (its origin, at
the frame's left post): the clips "Open" (to 100 degrees in 0.8 s, then held 0.8 s) and "Close" (back, the same)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402


def build():
    frame_mat = c.material("Frame", "white")
    wood = c.material("DoorLeaf", "oak")
    brass = c.material("Handle", "yellow")
    frame = [
        c.box("PostL", (0.06, 0.12, 2.1), (-0.48, 0, 1.05), frame_mat, bevel=0.008),
        c.box("PostR", (0.06, 0.12, 2.1), (0.48, 0, 1.05), frame_mat, bevel=0.008),
        c.box("Lintel", (1.02, 0.12, 0.06), (0, 0, 2.13), frame_mat, bevel=0.008),
    ]
    hinge = -0.45
    leaf = [
        c.box("Leaf", (0.88, 0.04, 2.06), (hinge + 0.44, 0, 1.03), wood, bevel=0.006),
        c.box("PanelTop", (0.6, 0.05, 0.7), (hinge + 0.44, 0, 1.5), wood, bevel=0.02, segments=1),
        c.box("PanelLow", (0.6, 0.05, 0.7), (hinge + 0.44, 0, 0.6), wood, bevel=0.02, segments=1),
        c.cylinder("HandleFront", 0.018, 0.14, (hinge + 0.8, -0.05, 1.0), brass, 8, rotation=c.radians((90, 0, 0))),
        c.cylinder("HandleBack", 0.018, 0.14, (hinge + 0.8, 0.05, 1.0), brass, 8, rotation=c.radians((90, 0, 0))),
    ]
    c.bake_ao(frame + leaf)

    def join(objects, name, origin):
        bpy.ops.object.select_all(action="DESELECT")
        for o in objects:
            o.select_set(True)
        bpy.context.view_layer.objects.active = objects[0]
        bpy.ops.object.join()
        objects[0].name = name
        bpy.context.scene.cursor.location = origin
        bpy.ops.object.origin_set(type="ORIGIN_CURSOR")
        return objects[0]

    frame_obj = join(frame, "Frame", (0, 0, 0))
    door = join(leaf, "Door", (hinge, 0, 0))
    door.parent = frame_obj

    door.animation_data_create()
    for name, start, end in (("Open", 0, -100), ("Close", -100, 0)):
        action = bpy.data.actions.new(name)
        door.animation_data.action = action
        c.keyed(door, 1, rotation_euler=c.radians((0, 0, start)))
        c.keyed(door, 25, rotation_euler=c.radians((0, 0, end)))
        c.keyed(door, 49, rotation_euler=c.radians((0, 0, end)))  # and held as long again
        track = door.animation_data.nla_tracks.new()
        track.name = name
        track.strips.new(name, 1, action)
        door.animation_data.action = None
    door.rotation_euler = (0, 0, 0)
    c.export("fixtures/Door.glb")


c.main(build)
