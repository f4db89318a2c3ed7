"""furniture/Stove.glb: the kitchen's stove, 60 x 60 x 90 cm, front to -y (the model's front), with baked shade."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def oven_window():
    """The oven door's face: a dark glass window with a warm glow at its foot, a steel rim round it."""
    h, w = 64, 64
    y, x = np.mgrid[0:h, 0:w] / np.array([h - 1, w - 1]).reshape(2, 1, 1)
    steel = np.array(c.linear(c.PALETTE["steel"]) + (1,))
    glass = np.array(c.linear(c.PALETTE["charcoal"]) + (1,))
    glow = np.array(c.linear(c.PALETTE["glow"]) + (1,))
    inside = (x > 0.15) & (x < 0.85) & (y > 0.2) & (y < 0.75)
    img = np.where(inside[..., None], glass, steel)
    warm = np.clip((y - 0.55) / 0.2, 0, 1) * inside
    img = img * (1 - 0.5 * warm[..., None]) + glow * (0.5 * warm[..., None])
    # The handle's shine across the top.
    img[(y > 0.06) & (y < 0.11) & (x > 0.1) & (x < 0.9)] = (0.9, 0.9, 0.9, 1)
    img[..., 3] = 1
    return img


def build():
    white = c.material("Enamel", "white")
    top = c.material("Hob", "charcoal")
    black = c.material("Burner", "black")
    door = c.material("OvenDoor", "white", texture=c.texture("StoveDoor", oven_window()))
    parts = [
        c.box("Body", (0.6, 0.6, 0.86), (0, 0, 0.43), white, bevel=0.01),
        c.box("Hob", (0.6, 0.6, 0.04), (0, 0, 0.88), top, bevel=0.005),
        c.box("Backsplash", (0.6, 0.05, 0.12), (0, 0.275, 0.96), white, bevel=0.008),
        c.box("OvenDoor", (0.52, 0.02, 0.5), (0, -0.305, 0.45), door),
    ]
    for i, (x, y) in enumerate([(-0.15, -0.13), (0.15, -0.13), (-0.15, 0.13), (0.15, 0.13)]):
        parts.append(c.cylinder("Burner%d" % i, 0.09 if i % 3 == 0 else 0.07, 0.012, (x, y, 0.905), black, 12))
    for i in range(4):
        parts.append(c.cylinder("Knob%d" % i, 0.02, 0.03, (-0.21 + i * 0.14, -0.31, 0.8), black, 8,
                                rotation=c.radians((90, 0, 0))))
    # The door's face takes the whole texture.
    face = parts[3]
    import bpy

    bpy.context.view_layer.objects.active = face
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.cube_project(cube_size=1.0, scale_to_bounds=True)
    bpy.ops.object.mode_set(mode="OBJECT")
    c.bake_ao(parts)
    # One node: join the parts (one draw per material).
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    parts[0].name = "Stove"
    c.export("furniture/Stove.glb")


c.main(build)
