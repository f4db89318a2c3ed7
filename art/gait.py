"""The people's clips as poses of named joints over time, worked out without Blender (art/People.py keys them).

A pose gives each joint its rotation from rest relative to its parent, as Euler degrees about the figure's own
right-handed axes (x to its left, y up, z forward: Blender's x, z and -y; applied z first, then x, then y): +x
swings a hanging limb back and leans the spine forward, +z swings a hanging limb towards +x, the figure's left.
"offset" moves a joint from its rest place along those axes; "scale" squashes it along them. `.L` is the figure's
own left side, `.R` its right.

The walk and the run are solved for the legs of the rig in People.py, so that the planted foot keeps still on the
ground while the hips pass over it at the stride the mother's animator paces them by."""
import math

# The leg of the rig: hip joint over the ground, thigh, shin, and the shoe's sole, heel and toe from the ankle.
HIP_Y, THIGH, SHIN = 0.89, 0.42, 0.40
SOLE, HEEL, TOE = 0.07, 0.06, 0.16
FPS = 30


def cycle(values, duration=1.0):
    """Evenly spaced keys over one loop, the first repeated at the end."""
    n = len(values)
    return [[duration * i / n, v] for i, v in enumerate(values)] + [[duration, values[0]]]


def shifted(values, half):
    return values[half:] + values[:half]


def rx(a):
    return [a, 0, 0]


def clip(duration, joints):
    return {"duration": duration, "joints": joints}


def smooth(s):
    return s * s * (3 - 2 * s)


def pitched(phi, y, z):
    """(y, z) turned by phi about x (+ tips the toe down)."""
    c, s = math.cos(phi), math.sin(phi)
    return y * c - z * s, y * s + z * c


def foot_path(stride, duty, heel_end, toe_start, heel_up, toe_down, centre, lift):
    """The ankle (forward, up) from the hips and the foot's pitch over a cycle, the foot striking at 0.

    On the ground the foot stays put while the hips pass over it at `stride` per cycle: it rolls over the heel's
    back edge until `heel_end` of the stance, lies flat, and rolls over the toe's front edge from `toe_start` on.
    In the air it leaves and lands at rest over the ground, so nothing slides as it lifts or touches down."""
    a, b = heel_end * duty, toe_start * duty
    strike = centre + stride * duty / 2

    def stance(u):
        flat = strike - stride * u
        if u < a:
            phi = -heel_up * (1 - smooth(u / a))
            y, z = pitched(phi, -SOLE, -HEEL)
            return flat - HEEL - z, -y, phi
        if u <= b:
            return flat, SOLE, 0.0
        phi = toe_down * smooth((u - b) / (duty - b))
        y, z = pitched(phi, -SOLE, TOE)
        return flat + TOE - z, -y, phi

    z1, y1, p1 = stance(duty)
    z2, y2, p2 = stance(0)

    def swing(u):
        s = (u - duty) / (1 - duty)
        over_ground = (z1 + stride * duty) + ((z2 + stride) - (z1 + stride * duty)) * smooth(s)
        up = y1 + (y2 - y1) * smooth(s) + lift * math.sin(math.pi * s) ** 0.6
        turn = min(max((s - 0.1) / 0.8, 0), 1)
        return over_ground - stride * u, up, p1 + (p2 - p1) * smooth(turn)

    return lambda u: stance(u) if u < duty else swing(u)


def leg_angles(forward, up):
    """Thigh and knee angles (radians, + swings back) that put the ankle there from the hip, the knee ahead."""
    r = min(math.hypot(forward, up), THIGH + SHIN - 1e-4)
    hang = math.atan2(-forward, -up)
    thigh = hang - math.acos((THIGH ** 2 + r ** 2 - SHIN ** 2) / (2 * THIGH * r))
    knee = math.pi - math.acos((THIGH ** 2 + SHIN ** 2 - r ** 2) / (2 * THIGH * SHIN))
    return thigh, knee


def legs(stride, duty, heel_end, toe_start, heel_up, toe_down, centre, lift, keys=FPS):
    """Hips, legs and feet of a gait whose planted foot keeps still on the ground at `stride` metres per cycle.

    The hips sit as high as the legs on the ground allow (knees short of straight), and lower before a foot lands;
    the rest is solved for the joints and keyed `keys` times per cycle (once a frame)."""
    right = foot_path(stride, duty, heel_end, toe_start, math.radians(heel_up), math.radians(toe_down), centre,
                      lift)
    at = [i / keys for i in range(keys)]
    limit = []
    for u in at:
        h = HIP_Y
        for phase in (u, (u + 0.5) % 1):
            swinging = phase >= duty
            if swinging and (phase - duty) / (1 - duty) < 0.5:
                continue  # a foot just lifted trails freely
            forward, up, _ = right(phase)
            reach = 0.819 if swinging else 0.805
            h = min(h, up + math.sqrt(max(reach ** 2 - forward ** 2, 0)))
        limit.append(h)
    hips = limit[:]
    for _ in range(6):
        hips = [min(limit[i], (hips[i - 1] + 2 * hips[i] + hips[(i + 1) % keys]) / 4) for i in range(keys)]
    j = {"Hips": {"offset": cycle([[0, h - HIP_Y, 0] for h in hips])}}
    for side, shift in (("R", 0), ("L", 0.5)):
        thighs, knees, feet = [], [], []
        for u, h in zip(at, hips):
            forward, up, pitch = right((u + shift) % 1)
            thigh, knee = leg_angles(forward, up - h)
            thighs.append(rx(math.degrees(thigh)))
            knees.append(rx(math.degrees(knee)))
            feet.append(rx(math.degrees(pitch - thigh - knee)))
        j["UpperLeg." + side] = {"rotation": cycle(thighs)}
        j["LowerLeg." + side] = {"rotation": cycle(knees)}
        j["Foot." + side] = {"rotation": cycle(feet)}
    return j


def arms_and_spine(arm, elbow, lean, twist, keys=8):
    """Arms swinging against the legs (the right foot strikes at 0, the left at 0.5); `arm` and `twist` have 8
    values over the cycle."""
    j = {}
    for side, shift, out in (("R", 0, -6), ("L", 4, 6)):
        j["UpperArm." + side] = {"rotation": cycle([[a, 0, out] for a in shifted(arm, shift)])}
        j["LowerArm." + side] = {"rotation": cycle([rx(elbow)] * 8)}
    j["Spine"] = {"rotation": cycle([[lean, -t, 0] for t in twist])}
    return j


def walk():
    # 1.6 m per cycle (the mother's animator paces it so), heel to toe, both feet down for a moment at each step.
    j = legs(1.6, 0.54, 0.18, 0.62, 15, 40, -0.094, 0.06)
    j.update(arms_and_spine([22, 12, 0, -12, -22, -12, 0, 12], -18, 3, [6, 3, 0, -3, -6, -3, 0, 3]))
    j["Head"] = {"rotation": cycle([rx(-3), rx(-2), rx(-3), rx(-2)])}
    return clip(1.0, j)


def run():
    # 2.6 m per cycle on the balls of the feet, with a flight between steps.
    j = legs(2.6, 0.30, 0.0, 0.45, 0, 50, -0.12, 0.16)
    j.update(arms_and_spine([40, 20, -5, -30, -40, -20, 5, 30], -80, 12, [10, 5, 0, -5, -10, -5, 0, 5]))
    return clip(1.0, j)


def idle():
    # Breathing: the chest rises and the shoulders with it, the head looks about a little.
    return clip(2.0, {
        "Spine": {"rotation": [[0, rx(1)], [1, rx(3)], [2, rx(1)]]},
        "Head": {"rotation": [[0, [0, 0, 0]], [1, [-2, -6, 0]], [2, [0, 0, 0]]]},
        "UpperArm.L": {"rotation": [[0, [2, 0, 6]], [1, [0, 0, 8]], [2, [2, 0, 6]]]},
        "UpperArm.R": {"rotation": [[0, [2, 0, -6]], [1, [0, 0, -8]], [2, [2, 0, -6]]]},
        "LowerArm.L": {"rotation": [[0, rx(-10)], [2, rx(-10)]]},
        "LowerArm.R": {"rotation": [[0, rx(-10)], [2, rx(-10)]]},
        "Hips": {"offset": [[0, [0, 0, 0]], [1, [0, -0.006, 0]], [2, [0, 0, 0]]]}})


def bend(duration, reach, back):
    """Down to the floor by `reach` seconds, up again by `back`: knees bent, back leaning, the right hand low."""
    down = {"Spine": rx(45), "Head": rx(-20), "UpperLeg.L": rx(-70), "UpperLeg.R": rx(-70),
            "LowerLeg.L": rx(95), "LowerLeg.R": rx(95), "Foot.L": rx(-25), "Foot.R": rx(-25),
            "UpperArm.R": [-50, 0, -8], "LowerArm.R": rx(-10), "UpperArm.L": [-20, 0, 10], "LowerArm.L": rx(-20)}
    up = {"Spine": rx(2), "Head": rx(0), "UpperLeg.L": rx(0), "UpperLeg.R": rx(0), "LowerLeg.L": rx(0),
          "LowerLeg.R": rx(0), "Foot.L": rx(0), "Foot.R": rx(0), "UpperArm.R": [-20, 0, -6],
          "LowerArm.R": rx(-60), "UpperArm.L": [2, 0, 6], "LowerArm.L": rx(-10)}
    rest = dict(up, **{"UpperArm.R": [2, 0, -6], "LowerArm.R": rx(-10)})
    joints = {}
    for name in down:
        joints[name] = {"rotation": [[0, rest[name]], [reach, down[name]], [reach + 0.25, down[name]],
                                     [back, up[name]], [duration, up[name]]]}
    joints["Hips"] = {"offset": [[0, [0, 0, 0]], [reach, [0, -0.33, -0.1]], [reach + 0.25, [0, -0.33, -0.1]],
                                 [back, [0, 0, 0]], [duration, [0, 0, 0]]]}
    return clip(duration, joints)


def held(duration, pose):
    """A pose held still over the clip."""
    return clip(duration, {k: {"rotation": [[0, v], [duration, v]]} for k, v in pose.items()})


def hold_one():
    return held(1.0, {"UpperArm.R": [-22, 0, -8], "LowerArm.R": [-62, 0, 0], "Hand.R": [0, 0, 0]})


def carry_both():
    return held(1.0, {"Spine": rx(-3), "UpperArm.L": [-35, 0, -4], "UpperArm.R": [-35, 0, 4],
                      "LowerArm.L": rx(-65), "LowerArm.R": rx(-65)})


def push():
    return held(1.0, {"Spine": rx(12), "UpperArm.L": [-55, 0, -6], "UpperArm.R": [-55, 0, 6],
                      "LowerArm.L": rx(-30), "LowerArm.R": rx(-30)})


SEATED = {"UpperLeg.L": [-85, 0, 3], "UpperLeg.R": [-85, 0, -3], "LowerLeg.L": rx(80), "LowerLeg.R": rx(80),
          "Foot.L": rx(5), "Foot.R": rx(5)}


def sit():
    j = held(1.0, dict(SEATED, **{"Spine": rx(-8), "UpperArm.L": [-55, 0, -8], "UpperArm.R": [-55, 0, 8],
                                  "LowerArm.L": [-35, 0, 0], "LowerArm.R": [-35, 0, 0]}))
    j["joints"]["Hips"] = {"offset": [[0, [0, -0.45, -0.05]], [1.0, [0, -0.45, -0.05]]]}
    return j


def drive():
    # Seated, both hands on the wheel, turning it a little now and then; the head follows the road.
    j = held(4.0, dict(SEATED, **{"LowerArm.L": rx(-40), "LowerArm.R": rx(-40)}))
    j["joints"]["Hips"] = {"offset": [[0, [0, -0.45, -0.05]], [4.0, [0, -0.45, -0.05]]]}
    j["joints"]["Spine"] = {"rotation": [[0, rx(-4)], [1, [-4, 0, 2]], [2, rx(-4)], [3, [-4, 0, -2]], [4, rx(-4)]]}
    j["joints"]["UpperArm.L"] = {"rotation": [[0, [-62, 0, -6]], [1, [-58, 0, -2]], [2, [-62, 0, -6]],
                                              [3, [-66, 0, -10]], [4, [-62, 0, -6]]]}
    j["joints"]["UpperArm.R"] = {"rotation": [[0, [-62, 0, 6]], [1, [-66, 0, 10]], [2, [-62, 0, 6]],
                                              [3, [-58, 0, 2]], [4, [-62, 0, 6]]]}
    j["joints"]["Head"] = {"rotation": [[0, [0, 0, 0]], [1, [0, 8, 0]], [2, [0, 0, 0]], [3, [0, -8, 0]],
                                        [4, [0, 0, 0]]]}
    return j


def dance():
    # Arms up and swaying, knees bobbing on the beat: two beats per 1.2 s pass.
    return clip(1.2, {
        "Hips": {"offset": cycle([[0, 0, 0], [0, -0.06, 0], [0, 0, 0], [0, -0.06, 0]], 1.2)},
        "Spine": {"rotation": cycle([[0, 0, -10], [4, 0, 0], [0, 0, 10], [4, 0, 0]], 1.2)},
        "Head": {"rotation": cycle([[0, 0, 8], [-6, 0, 0], [0, 0, -8], [-6, 0, 0]], 1.2)},
        "UpperArm.L": {"rotation": cycle([[0, 0, 150], [0, 0, 120], [0, 0, 160], [0, 0, 120]], 1.2)},
        "UpperArm.R": {"rotation": cycle([[0, 0, -160], [0, 0, -120], [0, 0, -150], [0, 0, -120]], 1.2)},
        "LowerArm.L": {"rotation": cycle([[0, 0, 30], [0, 0, 0], [0, 0, 30], [0, 0, 0]], 1.2)},
        "LowerArm.R": {"rotation": cycle([[0, 0, -30], [0, 0, 0], [0, 0, -30], [0, 0, 0]], 1.2)},
        "UpperLeg.R": {"rotation": cycle([rx(0), rx(-25), rx(0), rx(-10)], 1.2)},
        "UpperLeg.L": {"rotation": cycle([rx(0), rx(-10), rx(0), rx(-25)], 1.2)},
        "LowerLeg.R": {"rotation": cycle([rx(0), rx(40), rx(0), rx(15)], 1.2)},
        "LowerLeg.L": {"rotation": cycle([rx(0), rx(15), rx(0), rx(40)], 1.2)}})


def twirl():
    # Round once on the spot in 1.6 s, arms out, up on the toes, then a little bow of the head.
    turn = [[0, [0, 0, 0]], [0.35, [0, 90, 0]], [0.7, [0, 180, 0]], [1.05, [0, 270, 0]], [1.4, [0, 359.9, 0]],
            [1.6, [0, 359.9, 0]]]
    return clip(1.6, {
        "Hips": {"rotation": turn, "offset": [[0, [0, 0, 0]], [0.2, [0, 0.03, 0]], [1.4, [0, 0.03, 0]],
                                              [1.6, [0, 0, 0]]]},
        "UpperArm.L": {"rotation": [[0, [0, 0, 10]], [0.3, [0, 0, 80]], [1.3, [0, 0, 80]], [1.6, [0, 0, 10]]]},
        "UpperArm.R": {"rotation": [[0, [0, 0, -10]], [0.3, [0, 0, -80]], [1.3, [0, 0, -80]], [1.6, [0, 0, -10]]]},
        "Foot.L": {"rotation": [[0, rx(0)], [0.2, rx(25)], [1.4, rx(25)], [1.6, rx(0)]]},
        "Foot.R": {"rotation": [[0, rx(0)], [0.2, rx(25)], [1.4, rx(25)], [1.6, rx(0)]]},
        "Head": {"rotation": [[0, rx(0)], [1.3, rx(-8)], [1.5, rx(12)], [1.6, rx(0)]]}})


def wave():
    # The right hand up beside the head, swinging from the elbow three times.
    swing = [[0, [0, 0, 0]], [0.3, [0, 0, -150]]]
    for i in range(6):
        swing.append([0.5 + 0.2 * i, [0, 0, -150]])
    elbow = [[0, rx(-10)], [0.3, [0, 0, -20]]]
    for i in range(6):
        elbow.append([0.5 + 0.2 * i, [0, 0, -35 if i % 2 == 0 else 15]])
    swing += [[1.7, [0, 0, -150]], [2.0, [0, 0, -6]]]
    elbow += [[1.7, [0, 0, -10]], [2.0, rx(-10)]]
    return clip(2.0, {"UpperArm.R": {"rotation": swing}, "LowerArm.R": {"rotation": elbow},
                      "Head": {"rotation": [[0, [0, 0, 0]], [0.5, [-5, -10, 0]], [1.7, [-5, -10, 0]],
                                            [2, [0, 0, 0]]]}})


def play():
    # Hopping on the spot, arms flung up at the top of each hop.
    return clip(0.8, {
        "Hips": {"offset": cycle([[0, 0, 0], [0, -0.05, 0], [0, 0.14, 0], [0, 0.05, 0]], 0.8)},
        "UpperLeg.L": {"rotation": cycle([rx(-10), rx(-35), rx(5), rx(-5)], 0.8)},
        "UpperLeg.R": {"rotation": cycle([rx(-10), rx(-35), rx(5), rx(-5)], 0.8)},
        "LowerLeg.L": {"rotation": cycle([rx(20), rx(60), rx(5), rx(15)], 0.8)},
        "LowerLeg.R": {"rotation": cycle([rx(20), rx(60), rx(5), rx(15)], 0.8)},
        "Foot.L": {"rotation": cycle([rx(-10), rx(-25), rx(30), rx(-10)], 0.8)},
        "Foot.R": {"rotation": cycle([rx(-10), rx(-25), rx(30), rx(-10)], 0.8)},
        "UpperArm.R": {"rotation": cycle([[0, 0, -20], [10, 0, -10], [0, 0, -150], [0, 0, -60]], 0.8)},
        "UpperArm.L": {"rotation": cycle([[0, 0, 20], [10, 0, 10], [0, 0, 150], [0, 0, 60]], 0.8)}})


def bounce():
    # The ball bounced with the right hand.
    return clip(0.8, {"UpperArm.R": {"rotation": cycle([[-35, 0, -10], [-25, 0, -10]], 0.8)},
                      "LowerArm.R": {"rotation": cycle([rx(-55), rx(-15)], 0.8)},
                      "Spine": {"rotation": cycle([rx(8), rx(4)], 0.8)}})


def eat():
    # The right hand up to the mouth and down again, twice in 3 s (standing or seated: arms and head only).
    up, down = [-35, 0, 12], [-25, 0, -4]
    return clip(3.0, {
        "UpperArm.R": {"rotation": [[0, down], [0.5, up], [1.0, up], [1.5, down], [2.0, up], [2.5, up],
                                    [3.0, down]]},
        "LowerArm.R": {"rotation": [[0, rx(-50)], [0.5, rx(-135)], [1.0, rx(-135)], [1.5, rx(-50)],
                                    [2.0, rx(-135)], [2.5, rx(-135)], [3.0, rx(-50)]]},
        "Head": {"rotation": [[0, rx(0)], [0.5, rx(6)], [1.0, rx(2)], [1.5, rx(0)], [2.0, rx(6)], [2.5, rx(2)],
                              [3.0, rx(0)]]}})


def blink_keys(times, duration):
    keys = [[0, [1, 1, 1]]]
    for t in times:
        keys += [[t - 0.05, [1, 1, 1]], [t, [1, 0.1, 1]], [t + 0.07, [1, 0.1, 1]], [t + 0.14, [1, 1, 1]]]
    return keys + [[duration, [1, 1, 1]]]


def blink():
    # The eyes shut for a moment twice in 5 s; played on a layer of its own over the rest.
    return clip(5.0, {"Eyes": {"scale": blink_keys([1.6, 4.2], 5.0)}})


def smile():
    # The corners of the mouth up (and the eyes blinking now and then).
    return clip(5.0, {"Eyes": {"scale": blink_keys([2.2], 5.0)},
                      "Mouth.L": {"rotation": [[0, [0, 0, 22]], [5, [0, 0, 22]]]},
                      "Mouth.R": {"rotation": [[0, [0, 0, -22]], [5, [0, 0, -22]]]}})


CLIPS = {
    "Idle": idle, "Walk": walk, "Run": run, "Pick": lambda: bend(2.0, 0.9, 1.8),
    "Drop": lambda: bend(2.0, 0.9, 1.8), "HoldOne": hold_one, "CarryBoth": carry_both, "Push": push, "Sit": sit,
    "Drive": drive, "Dance": dance, "Twirl": twirl, "Wave": wave, "Play": play, "Bounce": bounce, "Eat": eat,
    "Blink": blink, "Smile": smile,
}
