"""The street's flat pieces, each laid many times along the main road (x runs along the road):
town/Ground.glb    the grass, 400 m square in 16 m cells, its texture repeating every 4 m
town/Road.glb      20 m of road, 12 m wide: asphalt, the dashed centre line and the solid edge lines
town/Pavement.glb  20 m of pavement, 3 m wide: paving slabs and the kerb on its road side (+y, the back)
town/Crossing.glb  a zebra crossing over the road, six stripes across it, 3 m wide
town/ParkingBays.glb  three bays painted along a kerb (+y) for parking in line, each 6 x 2.4 m
The paint sits a few millimetres above what it is painted on, so it never flickers through it."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402
import numpy as np  # noqa: E402


def plane(name, size, location, mat):
    bpy.ops.mesh.primitive_plane_add(size=1, location=location)
    o = bpy.context.active_object
    o.name = name
    o.scale = (size[0], size[1], 1)
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    o.data.materials.append(mat)
    return o


def paving():
    """Square slabs, two to the metre, with darker joints."""
    size = 64
    base = np.array(c.linear(c.PALETTE["white"])) * 0.82
    joint = np.array(c.linear(c.PALETTE["steel"])) * 0.8
    img = np.ones((size, size, 4))
    rng = np.random.default_rng(3)
    img[..., :3] = base * (1 + 0.04 * rng.normal(0, 1, (size, size, 1)))
    img[::32, :, :3] = joint
    img[:, ::32, :3] = joint
    return c.texture("Paving", np.clip(img, 0, 1))


def ground():
    grass = c.material("Grass", "white", texture=c.noise_texture("Grass", 64, "green", 0.22, seed=7, speckle=0.05))
    # A grid, not one quad: the engine's haze is worked out at the vertices, so they must not all be far away.
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=25, y_subdivisions=25, size=400, location=(0, 0, 0))
    o = bpy.context.active_object
    o.name = "Ground"
    o.data.materials.append(grass)
    c.uv_world(o, 4.0)
    c.export("town/Ground.glb", compact=True)


def road():
    asphalt = c.material("Asphalt", "white",
                         texture=c.noise_texture("Asphalt", 64, (0.3, 0.3, 0.32), 0.15, seed=5, speckle=0.08))
    paint = c.material("RoadPaint", "white")
    top = plane("Road", (20, 12), (0, 0, 0), asphalt)
    c.uv_world(top, 2.0)
    lines = [plane("EdgeLine", (20, 0.15), (0, side * 5.6, 0.004), paint) for side in (-1, 1)]
    lines += [plane("Dash", (2.5, 0.15), (-8.75 + 5 * k, 0, 0.004), paint) for k in range(4)]
    c.drop_uvs([c.join(lines, "Lines")])
    c.join([top, lines[0]], "Road")
    c.export("town/Road.glb", compact=True)


def pavement():
    slabs = c.material("Paving", "white", texture=paving())
    kerb = c.material("Kerb", "steel")
    walk = c.box("Pavement", (20, 2.8, 0.05), (0, -0.1, 0.025), slabs)
    c.uv_world(walk, 1.0)
    edge = c.box("Kerb", (20, 0.2, 0.1), (0, 1.4, 0.05), kerb, bevel=0.02, segments=1)
    c.apply_modifiers([edge])
    c.join([walk, edge], "Pavement")
    c.export("town/Pavement.glb", compact=True)


def crossing():
    paint = c.material("RoadPaint", "white")
    stripes = [plane("Stripe", (3, 0.5), (0, -5 + 2 * k, 0.006), paint) for k in range(6)]
    c.drop_uvs([c.join(stripes, "Crossing")])
    c.export("town/Crossing.glb", compact=True)


def parking_bays():
    paint = c.material("RoadPaint", "white")
    lines = [plane("Divider", (0.12, 2.4), (-9 + 6 * k, 0, 0.006), paint) for k in range(4)]
    lines.append(plane("Edge", (18.12, 0.12), (0, -1.2, 0.006), paint))
    c.drop_uvs([c.join(lines, "ParkingBays")])
    c.export("town/ParkingBays.glb", compact=True)


def build():
    for make in (ground, road, pavement, crossing, parking_bays):
        c.reset()
        make()


c.main(build)
