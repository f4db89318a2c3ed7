/*
 * Checks three ways in which a component can claim a static reference to itself from awake, each
 * shown by its own small component type. The fixture registers the types and adds two scenes; the
 * tests load these in turn and compare the references with components looked up by object name.
 * The references are static and outlive the fixture, so each test begins by loading Play, which
 * makes the types claim again.
 */
#include "support/EngineFixture.h"

#include "platform/core/SingleInstance.h"

namespace errands::testing {
namespace {

class Controller : public Component {
public:
    static inline Ref<Controller> instance;

protected:
    void awake() override { claimLastCreated(instance, *this); }
};

class Director : public Component {
public:
    static inline Ref<Director> instance;
    // Keeps the result of the claim, so that a test can tell the winner from a copy that was
    // turned away.
    bool registered = false;

protected:
    void awake() override { registered = claimIfNoneLive(instance, *this); }
};

class MusicPlayer : public Component {
public:
    static inline Ref<MusicPlayer> instance;

protected:
    void awake() override { claimPersistent(instance, *this); }
};

class SingleInstanceTest : public EngineFixture {
protected:
    SingleInstanceTest() {
        auto& r = TypeRegistry::global();
        r.add<Controller>("Controller");
        r.add<Director>("Director");
        r.add<MusicPlayer>("MusicPlayer");
        // C1 and C2 carry the same two components, so one load shows both rules: Controller ends
        // up at C2 and Director at C1.
        addScene("Play", R"({"objects": [
            {"name": "Music", "components": [{"type": "MusicPlayer"}]},
            {"name": "C1", "components": [{"type": "Controller"}, {"type": "Director"}]},
            {"name": "C2", "components": [{"type": "Controller"}, {"type": "Director"}]}]})");
        addScene("Menu", R"({"objects": [{"name": "Menu"}]})");
    }
};

TEST_F(SingleInstanceTest, theLastCreatedWinsAndEachLoadRegistersItsOwn) {
    loadNow("Play");
    EXPECT_EQ(Controller::instance.get(), &component<Controller>("C2"));
    loadNow("Menu");
    EXPECT_FALSE(Controller::instance);
    loadNow("Play");
    EXPECT_EQ(Controller::instance.get(), &component<Controller>("C2"));
}

TEST_F(SingleInstanceTest, theFirstLiveOneWinsAndADestroyedOneCountsAsAbsent) {
    loadNow("Play");
    EXPECT_EQ(Director::instance.get(), &component<Director>("C1"));
    EXPECT_FALSE(component<Director>("C2").registered);

    // The instance of an earlier load is gone once that scene is: the new scene's first one claims it.
    loadNow("Play");
    EXPECT_EQ(Director::instance.get(), &component<Director>("C1"));

    // Being destroyed already counts as absent, before the object is freed.
    engine.destroy(object("C1"));
    // awake has run by the time addComponent returns, so registered can be read at once.
    auto& late = engine.createObject("Late").addComponent<Director>();
    EXPECT_TRUE(late.registered);
}

TEST_F(SingleInstanceTest, thePersistentOneSurvivesLoadsAndLaterCopiesDestroyThemselves) {
    loadNow("Play");
    Ref<MusicPlayer> first = MusicPlayer::instance;
    ASSERT_TRUE(first);
    loadNow("Menu");
    EXPECT_EQ(MusicPlayer::instance, first);
    loadNow("Play");
    // A frame runs before the count is taken, which gives the second load's copy time to go.
    frames(1);
    EXPECT_EQ(MusicPlayer::instance, first);
    EXPECT_EQ(engine.findComponents<MusicPlayer>(true).size(), 1u);
    EXPECT_EQ(engine.roots()[0], &first->object());
}

} // namespace
} // namespace errands::testing
