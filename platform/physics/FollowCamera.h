#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

#include <string>
#include <vector>

namespace errands {

class MeshRenderer;

// Keeps its object (a camera) at an offset from a target, looking at a point above the target. The offset is
// turned by the camera's yaw: kept as it is when followYaw is 0, so the walking controls, which are relative to the
// camera's yaw, keep their meaning while the figure turns (the player turns it with the `turnAxis`, and LookBehind
// puts it behind her at a new start); otherwise the yaw swings round behind the way the target faces, at most
// followYaw degrees per second (a chase camera). Runs in the update pass, after physics
// has moved the target.
//
// With a clearance, nothing solid stays between the camera and the target: a sphere of that radius is swept from
// the look point out to the camera's spot, and drawn shapes without a collider (a sign board, a stall) are looked
// at as boxes, so a sign hides her no more than a wall does. When one is in the way the camera rises gradually on
// the offset's side, up to maxElevation (rooms have no ceilings), and failing that stands where the
// sphere would first touch (the target's own colliders and renderers, characters, figures, see-through shapes and
// thin ones such as poles and arrows do not count), easing back once the view is clear. Rising keeps its yaw, so
// the top of the screen stays the way the walking controls call forward.
class FollowCamera : public Component {
public:
    Ref<SceneObject> target;
    Vec3 offset{0, 6, -8}; // from the target's position, in the camera's yaw frame
    float lookHeight = 1.2f;
    // 0: on the offset every frame; otherwise how fast it closes the gap (per second of scaled time).
    NonNegative followSpeed = 0;
    // Degrees per second the camera swings round behind the target; 0 keeps the yaw at 0.
    NonNegative followYaw = 0;
    // Radius of the swept sphere that keeps walls out of the view; 0 leaves the camera on its offset.
    NonNegative clearance = 0;
    // The camera never comes nearer the look point than this while some line out leaves that much room: rather
    // than slide down a wall into her, it cuts to the line that clears. Hemmed in on every line, it takes the one
    // with the most room, looking down from above; it never stands past a wall to keep this distance.
    NonNegative minDistance = 1;
    // Shapes thinner than this in all but their longest direction (poles, arrows, fan blades), drawn or solid, hide
    // little of her and are looked past.
    NonNegative seeThrough = 0.5f;

    // The highest line out it rises to (degrees above the ground): short of straight down, so what lies ahead of
    // her stays on the screen; hemmed in below it, it comes in closer on that line instead.
    NonNegative maxElevation = 80;
    // Degrees per second it rises by (it comes down at its own ease): a wall behind her lifts it gradually, never
    // in one cut, unless staying on its line would bring it nearer her than minDistance.
    NonNegative riseRate = 120;
    // Degrees per second it swings round her when no line of its yaw leaves minDistance (a shelter's roof above
    // her, its back wall behind): it turns toward the side with room. 0: never.
    NonNegative swingRate = 180;
    // How far ahead of her (the way the screen calls forward) it looks once risen to maxElevation, in proportion
    // below: looking down, what is ahead stays in view.
    NonNegative lookAhead = 0;
    // The ground it stays over (x and z, world): a camera turned at the edge of the world never stands past it.
    // Empty (min not below max): anywhere.
    Vec3 boundsMin{0, 0, 0};
    Vec3 boundsMax{0, 0, 0};

    // The input axis that turns the camera round her (positive: the view turns right), at turnRate degrees per
    // second; empty: none.
    std::string turnAxis;
    NonNegative turnRate = 90;

    // Puts the object on its spot at once (also done whenever the component is enabled).
    void snap();
    // Turns the camera at once to look the way the target faces (a new start), or `along` faces (the car she has
    // just got out of).
    void LookBehind();
    void LookAlong(Ref<SceneObject> along);

    static void describe(TypeBuilder<FollowCamera>& t);

protected:
    void onEnable() override;
    void update() override;

private:
    // A drawn shape as a box grown by the clearance, in its own axes.
    struct DrawnBox {
        Vec3 centre;
        Quat toLocal;
        Vec3 half;
    };

    // The lines out from the look point the camera may stand on, rising from the offset's toward straight up.
    struct Sweep {
        const SceneObject* target;
        Vec3 lookAt;
        Vec3 back;   // on the ground, away from the look point on the offset's side
        float base;  // the offset's elevation, degrees
        float reach; // the offset's distance from the look point
        float rise;  // the offset's height above the look point
        float minDistance;
        Vec3 line(float elevation) const;
        // How far out the camera wants to be on that line.
        float reachAt(float elevation) const;
        float top; // the highest elevation tried
        float elevationOf(int step) const;
    };

    void place(float blend, float dt);
    // The lines out for the camera turned to `yaw`.
    Sweep sweepAt(const SceneObject& target, Vec3 lookAt, float yaw) const;
    // Keeps walls and drawn shapes out of the view: the camera stands on the lowest clear line out.
    Vec3 placeClear(const Sweep& sweep, float blend, float dt);
    // How far out along the unit direction from `from` the camera may go and stay over its bounds.
    float withinBounds(Vec3 from, Vec3 dir, float reach) const;
    // The line the camera wants: the lowest that is clear; if none is, the highest of those with about the most
    // room. `most` is the most room of any line tried.
    float wantedElevation(const Sweep& sweep, float& most);
    // How far out along that line nothing is in the way.
    float clearAlong(const Sweep& sweep, float elevation);
    // Turns the camera to look at the point.
    void faceToward(Vec3 point, const Quat& turn);
    void gatherDrawn(const SceneObject& target, Vec3 lookAt, float reach);
    // How far the camera can go from `from` along the unit direction (at most reach) before a drawn box.
    float drawnClear(Vec3 from, Vec3 dir, float reach) const;

    float yaw_ = 0;       // degrees
    float distance_ = -1; // from the look point, as last placed; -1: not yet placed
    float elevation_ = 0; // degrees above the ground of the line out, as last placed
    std::vector<DrawnBox> drawn_;
    std::vector<Ref<MeshRenderer>> nearby_; // drawn shapes without a collider near her when last looked up
    Vec3 gatheredAt_;
    int sinceGathered_ = 0;
    static constexpr int kRegatherFrames = 30;
    static constexpr float kNearby = 10; // metres beyond the camera's reach
    static constexpr int kRiseSteps = 8; // lines tried between the offset's and straight up
};

} // namespace errands
