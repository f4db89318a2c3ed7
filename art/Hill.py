"""town/Hill.glb: a grassy hill, 60 x 40 m and 14 m high, low-poly and softly shaded, beyond the town's edge: a row of
them closes the view past the hedges. Its foot sits 1 m under the ground so no seam shows."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def build():
    grass = c.material("Grass", (0.33, 0.55, 0.3))
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=3, radius=1, location=(0, 0, 0))
    o = bpy.context.active_object
    o.name = "Hill"
    rng = np.random.default_rng(11)
    for v in o.data.vertices:
        bump = 1 + 0.12 * rng.normal()
        v.co.x *= 30 * bump
        v.co.y *= 20 * bump
        v.co.z = max(v.co.z, -0.1) * 15 * bump - 1
    o.data.materials.append(grass)
    for p in o.data.polygons:
        p.use_smooth = True
    c.drop_uvs([o])
    c.export("town/Hill.glb", compact=True)


c.main(build)
