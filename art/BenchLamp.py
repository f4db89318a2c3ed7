"""bench: fixtures/BenchLamp.glb, the benchmarks' fixture at its budget: a street lamp 3.2 m tall, a steel post on a
bevelled foot with a glowing head, baked shade, and its two coarser stand-ins (".lod1", ".lod2"). Written into
bench/assets/ (the benchmarks' own models, not shipped with the game)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402


def build():
    steel = c.material("Post", "charcoal")
    trim = c.material("Trim", "steel")
    glass = c.material("Glass", "cream", emissive="glow")
    parts = [
        c.box("Foot", (0.32, 0.32, 0.3), (0, 0, 0.15), steel, bevel=0.02),
        c.cylinder("Post", 0.06, 2.7, (0, 0, 1.65), steel, 12),
        c.cylinder("Collar", 0.09, 0.12, (0, 0, 0.36), trim, 12),
        c.box("Cap", (0.36, 0.36, 0.06), (0, 0, 3.27), trim, bevel=0.01),
        c.box("Head", (0.28, 0.28, 0.3), (0, 0, 3.09), glass, bevel=0.01),
        c.box("Base", (0.34, 0.34, 0.04), (0, 0, 2.92), trim, bevel=0.008),
    ]
    c.bake_ao(parts)
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    parts[0].name = "BenchLamp"
    c.lods(parts[0])
    c.export("fixtures/BenchLamp.glb", root=c.BENCH_MODELS)


c.main(build)
