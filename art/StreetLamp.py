"""town/StreetLamp.glb: a street lamp, 4.3 m: a tapering post on a foot, an arm out over the road (-y, the front)
and a lantern with a glowing glass underside. One model for every lamp (the StreetLamp prefab)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402


def build():
    metal = c.material("Paint", "charcoal")
    glass = c.material("Glass", "cream", emissive="glow")
    post = c.cylinder("Post", 0.08, 4.0, (0, 0, 2.0), metal, vertices=8)
    for v in post.data.vertices:
        if v.co.z > 0:
            v.co.x *= 0.65
            v.co.y *= 0.65
    parts = [
        post,
        c.cylinder("Foot", 0.16, 0.5, (0, 0, 0.25), metal, vertices=8),
        c.box("Arm", (0.07, 0.9, 0.07), (0, -0.42, 4.05), metal, bevel=0.01, segments=1),
        c.box("Lantern", (0.32, 0.5, 0.14), (0, -0.85, 4.02), metal, bevel=0.03, segments=1),
        c.box("Light", (0.26, 0.42, 0.04), (0, -0.85, 3.94), glass),
        c.cylinder("Cap", 0.06, 0.08, (0, 0, 4.04), metal, vertices=8),
    ]
    c.bake_ao(parts, distance=0.3)
    model = c.join(parts, "StreetLamp")
    c.drop_uvs([model])
    c.lods(model)
    c.export("town/StreetLamp.glb", compact=True)


c.main(build)
