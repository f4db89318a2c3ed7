"""bench: furniture/BenchCabinet.glb, the benchmarks' furniture at its budget: a chest of four drawers, 80 x 45 x 90
cm, bevelled, with knobs and legs, baked shade and a wood-grain texture, and its two coarser stand-ins (".lod1",
".lod2"). Written into bench/assets/ (the benchmarks' own models, not shipped with the game)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def grain():
    h, w = 64, 64
    y, x = np.mgrid[0:h, 0:w] / np.array([h - 1, w - 1]).reshape(2, 1, 1)
    base = np.array(c.linear(c.PALETTE["oak"]))
    dark = np.array(c.linear(c.PALETTE["walnut"]))
    t = 0.5 + 0.5 * np.sin(40 * y + 3 * np.sin(9 * x) + 2 * np.sin(23 * x + 1))
    img = base * (1 - 0.35 * t[..., None]) + dark * (0.35 * t[..., None])
    return np.concatenate([img, np.ones((h, w, 1))], axis=2)


def build():
    wood = c.material("Wood", "white", texture=c.texture("BenchGrain", grain()))
    front = c.material("Drawer", "oak")
    brass = c.material("Knob", "yellow")
    parts = [c.box("Carcass", (0.8, 0.45, 0.8), (0, 0, 0.5), wood, bevel=0.012),
             c.box("Top", (0.84, 0.48, 0.03), (0, 0, 0.915), wood, bevel=0.01)]
    for i in range(4):
        z = 0.22 + i * 0.19
        parts.append(c.box("Drawer%d" % i, (0.72, 0.02, 0.16), (0, -0.232, z), front, bevel=0.008, segments=1))
        for k, x in enumerate((-0.2, 0.2)):
            parts.append(c.cylinder("Knob%d%d" % (i, k), 0.016, 0.03, (x, -0.25, z), brass, 8,
                                    rotation=c.radians((90, 0, 0))))
    for i, (x, y) in enumerate([(-0.36, -0.18), (0.36, -0.18), (-0.36, 0.18), (0.36, 0.18)]):
        parts.append(c.cylinder("Leg%d" % i, 0.025, 0.1, (x, y, 0.05), wood, 8))
    bpy.context.view_layer.objects.active = parts[0]
    for p in parts[:2]:
        bpy.context.view_layer.objects.active = p
        bpy.ops.object.mode_set(mode="EDIT")
        bpy.ops.mesh.select_all(action="SELECT")
        bpy.ops.uv.cube_project(cube_size=1.0)
        bpy.ops.object.mode_set(mode="OBJECT")
    c.bake_ao(parts)
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    parts[0].name = "BenchCabinet"
    c.lods(parts[0])
    c.export("furniture/BenchCabinet.glb", root=c.BENCH_MODELS)


c.main(build)
