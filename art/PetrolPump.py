"""fixtures/PetrolPump.glb: a petrol pump, 0.9 m wide, 0.55 m deep and 1.95 m high, front (-y) to the bay: a red
body with a lit white head, the price screen and keys, a black hose looping down from its side to the nozzle in its
holster on the front. The node "Nozzle" (its origin at the grip) can be taken from the holster to a car."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import common as c  # noqa: E402

GRIP = (0.3, -0.33, 1.0)  # where the nozzle's grip sits in its holster


def hose(name, points, radius, mat):
    """A hose through the points: a poly curve with a round bevel, made a mesh."""
    data = bpy.data.curves.new(name, "CURVE")
    data.dimensions = "3D"
    data.bevel_depth = radius
    data.bevel_resolution = 1
    spline = data.splines.new("NURBS")
    spline.points.add(len(points) - 1)
    for pt, co in zip(spline.points, points):
        pt.co = (*co, 1.0)
    spline.use_endpoint_u = True
    spline.order_u = 3
    spline.resolution_u = 4
    o = bpy.data.objects.new(name, data)
    bpy.context.collection.objects.link(o)
    bpy.ops.object.select_all(action="DESELECT")
    o.select_set(True)
    bpy.context.view_layer.objects.active = o
    bpy.ops.object.convert(target="MESH")
    o = bpy.context.active_object
    o.data.materials.append(mat)
    return o


def build():
    p = c.painted()
    head = c.material("PumpHead", "white", emissive=(0.35, 0.35, 0.32))
    screen = c.material("PumpScreen", (0.15, 0.3, 0.2), emissive=(0.1, 0.4, 0.2))
    body = [
        c.paint(c.box("Plinth", (1.0, 0.65, 0.12), (0, 0, 0.06), p), "charcoal"),
        c.paint(c.box("Body", (0.9, 0.55, 1.55), (0, 0, 0.895), p), "red"),
        c.unshaded(c.box("Head", (0.92, 0.57, 0.3), (0, 0, 1.8), head)),
        c.paint(c.box("Cap", (0.96, 0.6, 0.05), (0, 0, 1.975), p), "red"),
        c.paint(c.box("Panel", (0.6, 0.02, 0.5), (-0.08, -0.28, 1.35), p), "white"),
        c.box("Screen", (0.44, 0.02, 0.18), (-0.08, -0.29, 1.48), screen),
        c.paint(c.box("Keys", (0.26, 0.02, 0.16), (-0.08, -0.29, 1.2), p), "charcoal"),
        c.paint(c.box("Stripe", (0.91, 0.56, 0.06), (0, 0, 0.5), p), "yellow"),
        c.paint(c.box("Holster", (0.14, 0.08, 0.2), (GRIP[0], -0.3, GRIP[2] - 0.02), p), "charcoal"),
    ]
    body.append(c.paint(hose("Hose", [(0.46, 0.0, 1.5), (0.6, -0.1, 1.2), (0.62, -0.3, 0.3), (0.5, -0.45, 0.25),
                                       (0.38, -0.42, 0.75), (GRIP[0] + 0.02, GRIP[1], GRIP[2] - 0.1)], 0.022, p),
                        "black"))
    gx, gy, gz = GRIP
    nozzle = [
        c.paint(c.box("Grip", (0.05, 0.06, 0.16), (gx, gy, gz), p), "black"),
        c.paint(c.box("Guard", (0.04, 0.12, 0.03), (gx, gy - 0.03, gz - 0.07), p), "black"),
        c.paint(c.cylinder("Spout", 0.015, 0.2, (gx, gy - 0.1, gz + 0.06), p, 8, rotation=c.radians((70, 0, 0))),
                "steel"),
        c.paint(c.box("Lever", (0.03, 0.05, 0.09), (gx, gy - 0.05, gz - 0.01), p), "yellow"),
    ]
    c.drop_ground_faces(body + nozzle)
    c.bake_ao(body + nozzle, samples=8)
    pump = c.join(body, "PetrolPump")
    grip = c.join(nozzle, "Nozzle", origin=GRIP)
    grip.parent = pump
    grip.location = GRIP
    c.export("fixtures/PetrolPump.glb", compact=True, flat=True)


c.main(build)
