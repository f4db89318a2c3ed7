/*
 * Runs coroutine sequences on components and checks the frame on which each one resumes, in what
 * order, and what ends it. Sequences write marks of the form "name@frame", so one list comparison
 * covers both order and timing. Unless a test passes its own step, a frame lasts 1/60 s, and the
 * fixture's setup leaves the frame count at 0. Several tests choose waits that fall together in
 * one frame, because the order must then follow the start and not the length of the wait.
 */
#include "support/EngineFixture.h"

#include "platform/core/Task.h"

#include <stdexcept>

namespace errands::testing {
namespace {

// Records the frame on which each of its sequences did something.
class Sequencer : public Component {
public:
    std::vector<std::string> marks;

    // The mark is taken by value so that the coroutine keeps its own copy; a reference could
    // dangle by the time the wait is over.
    Task waitThenMark(float seconds, std::string mark) {
        co_await waitSeconds(seconds);
        note(mark);
    }
    // Has no end of its own, so it runs until it is stopped by name or its object is deactivated
    // or destroyed.
    Task repeat(float seconds, std::string mark) {
        while (true) {
            co_await waitSeconds(seconds);
            note(mark);
        }
    }
    // The code up to the next co_await still runs after the object goes inactive; what follows the
    // wait must not.
    Task deactivateSelfThenMark() {
        note("before");
        object().setActive(false);
        note("same segment");
        co_await nextFrame();
        note("never");
    }
    Task throwAfterAFrame() {
        co_await nextFrame();
        throw std::runtime_error("boom");
    }
    // Starts a zero-length wait from within a resume, to see whether the running pass would pick
    // it up.
    Task startAnotherDuringResume() {
        co_await nextFrame();
        note("outer");
        startTask("inner", waitThenMark(0, "inner"));
    }
    Task nextFrameThenMark(std::string mark) {
        co_await nextFrame();
        note(mark);
    }
    Task markNowThenWait() {
        note("now");
        co_await waitSeconds(1);
        note("later");
    }

    // Stamps the mark with the current frame number, which the expected strings count on.
    void note(const std::string& mark) { marks.push_back(mark + "@" + std::to_string(engine().time().frameCount())); }
};

// The component sits on a child object, so tests can act on the parent Holder and check that the
// effect reaches the sequences below it.
class TaskTest : public EngineFixture {
protected:
    TaskTest() {
        TypeRegistry::global().add<Sequencer>("Sequencer");
        addScene("S", R"({"objects": [{"name": "Holder", "children": [{"name": "Seq"}]}]})");
        loadNow("S");
        seq = &object("Holder/Seq").addComponent<Sequencer>();
    }
    // Points into the loaded scene, so it must not be used once the object has been destroyed.
    Sequencer* seq;
};

TEST_F(TaskTest, aWaitEndsOnTheFirstFrameWithAtLeastThatMuchScaledTime) {
    struct Case {
        float seconds;
        float frame;
        int expectedFrame;
    };
    // A wait of 0.04 s needs three frames of 1/60 s, since two give only 0.033 and three give
    // 0.05. Zero still waits for the next frame. Where the wait is a whole number of frames, as
    // with 1 s in 60, rounding must not add one more.
    const Case cases[] = {
        {1.0f, 1.0f / 60.0f, 60},
        {0.0f, 1.0f / 60.0f, 1},
        {2.0f, 1.0f / 60.0f, 120},
        {0.5f, 1.0f / 30.0f, 15},
        {1.0f, 0.1f, 10},
        {0.04f, 1.0f / 60.0f, 3},
        {3.0f, 1.0f / 144.0f, 432},
        // Beyond the next 16 s of due times, and frames that jump past all of them.
        {20.0f, 1.0f / 60.0f, 1200},
        {100.0f, 1.0f / 30.0f, 3000},
        {17.0f, 0.25f, 68},
        {20.0f, 60.0f, 1},
        {1.0f, 30.0f, 1},
    };
    for (const auto& c : cases) {
        seq->marks.clear();
        // The frame count runs on from case to case, so the expected frame is counted from here.
        const auto begin = engine.time().frameCount();
        seq->startTask("w", seq->waitThenMark(c.seconds, "done"));
        // Two frames more than needed, so that a sequence resuming twice would leave a second
        // mark.
        for (int i = 0; i < c.expectedFrame + 2; ++i) {
            engine.step(c.frame);
        }
        ASSERT_EQ(seq->marks.size(), 1u);
        EXPECT_EQ(seq->marks[0], "done@" + std::to_string(begin + c.expectedFrame))
            << c.seconds << " s at " << c.frame << " s per frame";
    }
}

TEST_F(TaskTest, sequencesDueInTheSameFrameResumeInStartOrder) {
    seq->startTask(seq->waitThenMark(0.3f, "a"));
    seq->startTask(seq->nextFrameThenMark("f"));
    seq->startTask(seq->waitThenMark(0.1f, "b"));
    seq->startTask(seq->waitThenMark(20.0f, "late"));
    seq->startTask(seq->waitThenMark(0.2f, "c"));
    // A single 30 s frame covers all of the waits, even the one of 20 s.
    frames(1, 30.0f);
    EXPECT_EQ(seq->marks, std::vector<std::string>({"a@1", "f@1", "b@1", "late@1", "c@1"}));
}

// Hundreds due in one frame, filed in the wheel against their start order (longest wait first) and with orders
// spanning more than one byte: they still resume in start order.
TEST_F(TaskTest, manySequencesDueTogetherResumeInStartOrder) {
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string mark = "m" + std::to_string(i);
        // The waits run from 0.2165 s down to about 0.2016 s. Frame 12 ends at 0.2 s and frame 13
        // at about 0.2167 s, so all of them fall on frame 13.
        seq->startTask(seq->waitThenMark(0.2165f - 0.00005f * static_cast<float>(i), mark));
        expected.push_back(mark + "@13");
    }
    frames(14);
    EXPECT_EQ(seq->marks, expected);
}

// A sequence stopped by another one due in the same frame, before its turn, never resumes; the rest go on.
class Stopper : public Component {
public:
    std::vector<std::string> marks;
    Task waitThenStopOthers(float seconds) {
        co_await waitSeconds(seconds);
        marks.push_back("stopper");
        // Matches the name given to startTask, not the name of the coroutine.
        stopTasks("victim");
    }
    Task victim(float seconds, int i) {
        co_await waitSeconds(seconds);
        marks.push_back("victim" + std::to_string(i));
    }
};

TEST_F(TaskTest, aSequenceStoppedWhileDueInTheSameFrameDoesNotResume) {
    auto& stopper = object("Holder/Seq").addComponent<Stopper>();
    stopper.startTask("first", stopper.victim(0.05f, 0));
    stopper.startTask("stopper", stopper.waitThenStopOthers(0.11f));
    for (int i = 1; i < 100; ++i) {
        // These waits lie between 0.1001 and 0.1099 s, past the end of frame 6 at 0.1 s. Many are
        // shorter than the stopper's 0.11 s, but the stopper was started earlier and so goes
        // first.
        stopper.startTask("victim", stopper.victim(0.1f + 0.0001f * static_cast<float>(i), i));
    }
    // All but the first are due on frame 7, the stopper first among them.
    frames(6);
    EXPECT_EQ(stopper.marks, std::vector<std::string>({"victim0"}));
    // The stopper and 99 victims; the sequence named "first" has already finished.
    EXPECT_EQ(engine.tasks().size(), 100u);
    frames(4);
    EXPECT_EQ(stopper.marks, std::vector<std::string>({"victim0", "stopper"}));
    EXPECT_EQ(engine.tasks().size(), 0u);
    // A sequence started after the mass stop must run as usual, even under a name not used before.
    stopper.startTask("again", stopper.victim(0.1f, 100));
    frames(10);
    EXPECT_EQ(stopper.marks.back(), "victim100");
}

TEST_F(TaskTest, stoppedSequencesWithLongWaitsAreDroppedAndOthersGoOn) {
    for (int i = 0; i < 200; ++i) {
        seq->startTask("long", seq->waitThenMark(1000.0f + static_cast<float>(i), "never"));
    }
    seq->startTask("kept", seq->waitThenMark(1500.0f, "kept"));
    frames(2);
    seq->stopTasks("long");
    seq->startTask("short", seq->waitThenMark(0.5f, "short"));
    // Stopped sequences leave the count at once, which leaves "kept" and "short".
    EXPECT_EQ(engine.tasks().size(), 2u);
    frames(30);
    EXPECT_EQ(seq->marks, std::vector<std::string>({"short@32"}));
    // Time so far is 32 frames, or about 0.53 s, so this one long frame takes "kept" past its 1500
    // s.
    frames(1, 1500.0f);
    EXPECT_EQ(seq->marks, std::vector<std::string>({"short@32", "kept@33"}));
    EXPECT_EQ(engine.tasks().size(), 0u);
}

// Two thirds of a few thousand waiting sequences stopped: their entries are dropped and the survivors renumbered.
// The survivors, due together in the same frame across buckets of many entries, still resume in start order, and
// one started afterwards comes after them.
TEST_F(TaskTest, startOrderHoldsAfterMostWaitingSequencesAreStopped) {
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        if (i % 3 == 0) {
            const std::string mark = "k" + std::to_string(i);
            // i / 3 runs from 0 to 999, giving waits from 0.495 down to about 0.490 s. Frame 29
            // ends at about 0.483 s and frame 30 at 0.5 s, so all are due on frame 30.
            seq->startTask("kept", seq->waitThenMark(0.495f - 0.000005f * static_cast<float>(i / 3), mark));
            expected.push_back(mark + "@30");
        } else {
            seq->startTask("gone", seq->waitThenMark(i % 2 == 0 ? 0.4f : 100.0f, "never"));
        }
    }
    frames(1);
    seq->stopTasks("gone");
    frames(1);
    // Started after two frames, it is due at about 0.033 + 0.455 = 0.488 s, which is frame 30 as
    // well.
    seq->startTask("last", seq->waitThenMark(0.455f, "last"));
    expected.push_back("last@30");
    EXPECT_EQ(engine.tasks().size(), 1001u);
    frames(29);
    EXPECT_EQ(seq->marks, expected);
    EXPECT_EQ(engine.tasks().size(), 0u);
}

TEST_F(TaskTest, aSequenceRunsAtOnceUpToItsFirstWait) {
    seq->startTask(seq->markNowThenWait());
    // No frame has run yet: the first mark is made inside startTask itself.
    EXPECT_EQ(seq->marks, std::vector<std::string>({"now@0"}));
    frames(60);
    EXPECT_EQ(seq->marks, std::vector<std::string>({"now@0", "later@60"}));
}

TEST_F(TaskTest, pausedTimeScaleStretchesWaitsTenThousandTimes) {
    engine.time().setTimeScale(0.0001f);
    seq->startTask(seq->waitThenMark(1.0f, "done"));
    // One unscaled second per frame: the 1 s wait needs 10,000 frames.
    frames(9999, 1.0f);
    // 9,999 frames add up to only 0.9999 s of scaled time, so nothing may have resumed yet.
    EXPECT_TRUE(seq->marks.empty());
    frames(1, 1.0f);
    EXPECT_EQ(seq->marks, std::vector<std::string>({"done@10000"}));
}

TEST_F(TaskTest, stopByNameEndsEverySequenceOfThatNameOnly) {
    seq->startTask("A", seq->repeat(0.5f, "a1"));
    seq->startTask("A", seq->repeat(0.5f, "a2"));
    seq->startTask("B", seq->repeat(0.5f, "b"));
    EXPECT_EQ(seq->runningTaskCount("A"), 2u);
    frames(30);
    EXPECT_EQ(seq->marks, std::vector<std::string>({"a1@30", "a2@30", "b@30"}));
    seq->stopTasks("A");
    EXPECT_EQ(seq->runningTaskCount("A"), 0u);
    frames(30);
    EXPECT_EQ(seq->marks.back(), "b@60");
    // Three marks from the first half second and one from "b" in the second; the stopped pair adds
    // none.
    EXPECT_EQ(seq->marks.size(), 4u);
}

TEST_F(TaskTest, deactivatingOrDestroyingTheObjectEndsItsSequences) {
    seq->startTask("r", seq->repeat(0.1f, "tick"));
    object("Holder").setActive(false);
    EXPECT_EQ(seq->runningTaskCount(), 0u);
    // Switching the object back on doesn't bring its sequences back.
    object("Holder").setActive(true);
    frames(30);
    EXPECT_TRUE(seq->marks.empty());

    seq->startTask("r", seq->repeat(0.1f, "tick"));
    engine.destroy(object("Holder"));
    // The sequences are gone as soon as destroy returns, before another frame runs. From here on
    // only the engine is asked, as seq no longer points to a live component.
    EXPECT_EQ(engine.tasks().size(), 0u);
    frames(30);
    EXPECT_EQ(engine.objectCount(), 0u);
}

// Sequences depend on the object being active, not on the component being enabled.
TEST_F(TaskTest, disablingOnlyTheComponentKeepsItsSequencesRunning) {
    seq->startTask("r", seq->waitThenMark(0.5f, "done"));
    seq->setEnabled(false);
    frames(30);
    EXPECT_EQ(seq->marks, std::vector<std::string>({"done@30"}));
}

TEST_F(TaskTest, aSequenceThatDeactivatesItsOwnObjectFinishesItsSegmentAndEnds) {
    // The first segment runs inside startTask, so the object goes inactive while its sequence is
    // still being started.
    seq->startTask("self", seq->deactivateSelfThenMark());
    frames(5);
    EXPECT_EQ(seq->marks, std::vector<std::string>({"before@0", "same segment@0"}));
    EXPECT_EQ(engine.tasks().size(), 0u);
}

TEST_F(TaskTest, aSequenceStartedDuringTheResumePassWaitsForTheNextFrame) {
    seq->startTask(seq->startAnotherDuringResume());
    frames(3);
    // "inner" waits zero seconds, yet it was started during the pass of frame 1 and so resumes on
    // frame 2.
    EXPECT_EQ(seq->marks, std::vector<std::string>({"outer@1", "inner@2"}));
}

TEST_F(TaskTest, anExceptionEndsOnlyThatSequenceAndIsLogged) {
    seq->startTask("bad", seq->throwAfterAFrame());
    seq->startTask("good", seq->waitThenMark(0.1f, "ok"));
    frames(10);
    EXPECT_EQ(seq->marks, std::vector<std::string>({"ok@6"}));
    ASSERT_EQ(errors().size(), 1u);
    // The message is put together from the component type, the object's path, the sequence name
    // and the text of the exception.
    EXPECT_EQ(errors()[0], "Sequencer on \"Holder/Seq\": sequence \"bad\": boom");
}

TEST_F(TaskTest, startingOnAnInactiveObjectIsRefusedWithAWarning) {
    object("Holder").setActive(false);
    seq->startTask("late", seq->waitThenMark(0, "x"));
    frames(2);
    EXPECT_TRUE(seq->marks.empty());
    // A refused start counts as a warning that names the sequence, and the sequence isn't kept for
    // when the object becomes active.
    EXPECT_TRUE(
        log.contains(LogLevel::Warning,
                     "Sequencer on \"Holder/Seq\": sequence \"late\" not started because the object is inactive"));
}

} // namespace
} // namespace errands::testing
