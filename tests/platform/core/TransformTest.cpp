/*
 * Compares the world pose the engine reports for a grandchild object with one worked out afresh
 * from local values. Three recursive functions walk up the parents to give the expected rotation,
 * scale and position. The test then applies a table of changes and compares both answers after
 * each, so a stored pose that missed a change would show. Each change builds on the ones before
 * it, so their order matters.
 */
#include "support/EngineFixture.h"

#include <functional>

namespace errands::testing {
namespace {

// The world pose worked out from the local transforms up the chain, with nothing kept between calls.
Quat composedRotation(const SceneObject& o) {
    return o.parent() ? (composedRotation(*o.parent()) * o.localRotation()).normalized() : o.localRotation();
}
Vec3 composedScale(const SceneObject& o) {
    // Scales multiply axis by axis and take no account of rotation.
    return o.parent() ? Vec3::scale(composedScale(*o.parent()), o.localScale()) : o.localScale();
}
Vec3 composedPosition(const SceneObject& o) {
    if (!o.parent()) {
        return o.localPosition();
    }
    const SceneObject& p = *o.parent();
    // The parent's scale comes first, then its rotation, then its position. A child 1 unit along x
    // under a scale of {2, 1, 1} ends up 2 units from its parent, whichever way that is turned.
    return composedPosition(p) + composedRotation(p) * Vec3::scale(composedScale(p), o.localPosition());
}

class TransformTest : public EngineFixture {};

TEST_F(TransformTest, aChildsWorldPoseFollowsEveryChangeUpItsChain) {
    SceneObject& a = engine.createObject("A");
    SceneObject& b = engine.createObject("B", &a);
    SceneObject& c = engine.createObject("C", &b);
    SceneObject& d = engine.createObject("D");
    a.setLocalPosition({1, 2, 3});
    b.setLocalPosition({0, 1, 2});
    b.setLocalEulerAngles({0, 30, 0});
    c.setLocalPosition({2, 0, 0});
    d.setLocalPosition({-5, 0, 0});
    d.setLocalEulerAngles({45, 0, 0});

    // The last two entries belong together: c moves under d, then d turns, which shows that c
    // follows its new parent.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"the root turns", [&] { a.setLocalRotation(Quat::angleAxis(90, Vec3::up())); }},
        {"the parent moves",
         [&] {
             b.setLocalPosition({0, 0, 3});
         }},
        {"the root grows",
         [&] {
             a.setLocalScale({2, 1, 1});
         }},
        {"the parent turns in the world", [&] { b.setRotation(Quat::angleAxis(-60, Vec3::right())); }},
        {"it moves to another parent", [&] { c.setParent(&d, false); }},
        {"its new parent turns",
         [&] {
             d.setLocalEulerAngles({0, 0, 70});
         }},
    };
    for (const auto& [what, change] : changes) {
        const Vec3 before = c.position();
        const Quat turnBefore = c.rotation();
        change();
        // Guards against a change that moves nothing, after which the comparisons below would pass
        // even on an old pose.
        EXPECT_FALSE(nearlyEqual(c.position(), before) && nearlyEqual(c.rotation(), turnBefore)) << what;
        EXPECT_TRUE(nearlyEqual(c.position(), composedPosition(c))) << what;
        EXPECT_TRUE(nearlyEqual(c.rotation(), composedRotation(c))) << what;
        EXPECT_TRUE(nearlyEqual(c.lossyScale(), composedScale(c))) << what;
        EXPECT_TRUE(nearlyEqual(c.transformPoint({0, 0, 1}),
                                composedPosition(c) + composedRotation(c) * Vec3::scale(composedScale(c), {0, 0, 1})))
            << what;
    }
}

} // namespace
} // namespace errands::testing
