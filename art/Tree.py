"""town/Tree.glb: a street tree, 5 m tall: a tapering trunk and a crown of three low-poly leaf clumps, baked shade.
One model for every tree of the town (the Tree prefab)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402


def clump(name, radius, location, mat, squash=0.85):
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=2, radius=radius, location=location)
    o = bpy.context.active_object
    o.name = name
    o.scale = (1, 1, squash)
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    o.data.materials.append(mat)
    for f in o.data.polygons:
        f.use_smooth = True
    return o


def build():
    bark = c.material("Bark", "walnut")
    leaves = c.material("Leaves", "green")
    trunk = c.cylinder("Trunk", 0.2, 2.6, (0, 0, 1.3), bark, vertices=7)
    # Taper the trunk: its top ring narrower than its foot.
    for v in trunk.data.vertices:
        if v.co.z > 0:
            v.co.x *= 0.6
            v.co.y *= 0.6
    branch = c.cylinder("Branch", 0.07, 1.0, (0.35, 0, 2.5), bark, vertices=5, rotation=c.radians((0, 40, 0)))
    parts = [
        trunk,
        branch,
        clump("Crown", 1.5, (0, 0, 3.5), leaves),
        clump("CrownEast", 1.0, (0.9, 0.3, 3.0), leaves),
        clump("CrownTop", 0.95, (-0.3, -0.2, 4.4), leaves),
    ]
    c.bake_ao(parts, distance=0.8)
    model = c.join(parts, "Tree")
    c.drop_uvs([model])
    c.lods(model)
    c.export("town/Tree.glb", compact=True)


c.main(build)
