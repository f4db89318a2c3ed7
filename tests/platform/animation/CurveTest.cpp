/*
 * Checks how a curve is evaluated between and beyond its keys and how it is read from scene JSON.
 * Curves are built directly for the arithmetic, or loaded as a field of a small component to test
 * the accepted forms, the copy made by instantiating, and the error messages.
 */
#include "support/EngineFixture.h"

#include "platform/animation/Curve.h"

namespace errands::testing {
namespace {

class CurveHolder : public Component {
public:
    Curve curve;
    static void describe(TypeBuilder<CurveHolder>& t) { t.field("curve", &CurveHolder::curve); }
};

class CurveTest : public EngineFixture {
protected:
    // Registration must precede load(), whose scene names this type.
    CurveTest() { TypeRegistry::global().add<CurveHolder>("CurveHolder"); }
    Curve load(const std::string& curve) {
        addScene("S",
                 R"({"objects": [{"name": "A", "components": [{"type": "CurveHolder", "curve": )" + curve + "}]}]}");
        // Old errors are dropped so that what remains belongs to this load. On failure an empty
        // curve is returned and the reason stays in errors().
        log.clear();
        loadNow("S");
        return errors().empty() ? component<CurveHolder>("A").curve : Curve();
    }
};

TEST_F(CurveTest, aSmoothCurveEasesInAndOutOfEveryKeyAndMeetsTheKeysLikeALinearOne) {
    const Curve smooth({{0, 0}, {2, 4}, {3, 0}}, Curve::Interpolation::Smooth);
    const Curve linear({{0, 0}, {2, 4}, {3, 0}});
    struct Case {
        float t, smooth, linear;
    };
    // Between keys a and b at fraction u: a + (b - a) * u * u * (3 - 2u).
    for (const Case c : {Case{-1, 0, 0}, Case{0, 0, 0}, Case{0.5f, 0.625f, 1}, Case{1, 2, 2}, Case{1.5f, 3.375f, 3},
                         Case{2, 4, 4}, Case{2.25f, 3.375f, 3}, Case{3, 0, 0}, Case{9, 0, 0}}) {
        // At t = 2.25 the keys are 4 and 0 with u = 0.25, giving 4 - 4 * 0.0625 * 2.5 = 3.375.
        // Times before the first key or after the last, such as -1 and 9, give the end key's
        // value.
        EXPECT_NEAR(smooth.evaluate(c.t), c.smooth, 1e-5f) << "t = " << c.t;
        EXPECT_NEAR(linear.evaluate(c.t), c.linear, 1e-5f) << "t = " << c.t;
    }
}

TEST_F(CurveTest, sceneFilesChooseTheInterpolationAndTheCopyKeepsIt) {
    EXPECT_EQ(load(R"({"keys": [[0, 0], [4, 4]], "interpolation": "smooth"})").interpolation(),
              Curve::Interpolation::Smooth);
    // Here u = 0.25, so the result is 4 * 0.0625 * 2.5 = 0.625; a linear curve would give 1.
    EXPECT_NEAR(component<CurveHolder>("A").curve.evaluate(1), 0.625f, 1e-5f);
    SceneObject& copy = engine.instantiate(object("A"));
    EXPECT_EQ(copy.getComponent<CurveHolder>()->curve.interpolation(), Curve::Interpolation::Smooth);
    EXPECT_EQ(load(R"({"keys": [[0, 0], [4, 4]], "interpolation": "linear"})").interpolation(),
              Curve::Interpolation::Linear);
    EXPECT_EQ(load(R"({"keys": [[0, 0], [4, 4]]})").interpolation(), Curve::Interpolation::Linear);
    // A bare list of keys is accepted too and is linear, like an object without "interpolation".
    EXPECT_EQ(load("[[0, 0], [4, 4]]").interpolation(), Curve::Interpolation::Linear);

    const std::string where = R"(S.json: object "A": component "CurveHolder": field "curve": )";
    struct Case {
        const char* curve;
        const char* message;
    };
    for (const Case c : {Case{R"({"keys": [[0, 0]], "interpolation": "cubic"})",
                              R"(curve interpolation should be "linear" or "smooth", got "cubic")"},
                         Case{R"({"interpolation": "smooth"})", R"(a curve object needs "keys")"},
                         Case{R"({"keys": 3})", R"(a curve object needs "keys")"},
                         Case{R"({"keys": [[1, 0], [0, 1]]})", "curve key #1 goes back in time"},
                         Case{R"({"keys": [[0, 0]], "tangents": []})", R"(unknown curve key "tangents")"}}) {
        // The returned curve is ignored; these cases are judged by the log.
        load(c.curve);
        ASSERT_EQ(errors().size(), 1u) << c.curve;
        EXPECT_NE(errors()[0].find(where + c.message), std::string::npos) << errors()[0];
    }
}

} // namespace
} // namespace errands::testing
