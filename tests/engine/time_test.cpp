/*
 * Steps the engine by frames of known length and checks what its clocks, fixed steps, coroutines,
 * named calls, async tasks and posted callbacks do with that time. The main divide is between game
 * time, which follows the time scale and stops at zero, and real time, which does not. Small
 * behaviours record what ran and when, and the tests compare this just before and just after a
 * deadline. Work tied to an owner must also end with that owner, so several tests destroy or
 * deactivate it while work is pending.
 */
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <thread>

namespace engine::testing {
namespace {

class TimeTest : public EngineFixture {};

// Counts fixed steps and keeps the delta seen in each. Inside FixedUpdate the clock's deltaTime
// reads as the fixed step, not as the length of the frame.
class StepCounter : public Behaviour {
  public:
    int fixed = 0;
    std::vector<float> fixedDeltas;
    double lastStepTime = 0.0;

  protected:
    void FixedUpdate() override {
        ++fixed;
        fixedDeltas.push_back(time().deltaTime);
        lastStepTime = time().time;
    }
};

// One row of the step table: run this many frames at this scale and expect this many fixed steps.
struct StepCase {
    float timeScale;
    int frames;
    int expectedSteps;
};

class PhysicsStepsTest : public TimeTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsStepsTest, StepsFollowScaledTime) {
    const StepCase c = GetParam();
    auto* counter = Create("C")->AddComponent<StepCounter>();
    engine->SetTimeScale(c.timeScale);
    StepFrames(c.frames);
    // Steps fall due on accumulated game time, not once per frame. Three frames at scale 1 make
    // 0.05 s, which holds the steps at 0.02 and 0.04 and carries 0.01 over.
    EXPECT_EQ(counter->fixed, c.expectedSteps);
    for (float d : counter->fixedDeltas)
        EXPECT_FLOAT_EQ(d, 0.02f);
}

// 60 frames of 1/60 s: 1 s of game time is 50 steps at scale 1, 5 at 0.1, none at 0.
INSTANTIATE_TEST_SUITE_P(TimeScales, PhysicsStepsTest,
                         ::testing::Values(StepCase{1.0f, 60, 50}, StepCase{0.1f, 60, 5},
                                           StepCase{0.0f, 60, 0}, StepCase{1.0f, 3, 2}),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // scale is written in hundredths: 0.1 becomes Scale10. The frame
                             // count keeps the two rows at scale 1 apart.
                             return "Scale" + std::to_string(int(info.param.timeScale * 100)) +
                                    "Frames" + std::to_string(info.param.frames);
                         });

TEST_F(TimeTest, LongFrameIsClampedAndItsStepsCapped) {
    auto* counter = Create("C")->AddComponent<StepCounter>();
    StepFrame(5.0);  // a hitch: five real seconds in one frame
    // Game time takes at most a third of a second from one frame. That holds 16 whole steps of
    // 0.02 s (0.32 s), while the real-time clock still moves the full 5 s.
    EXPECT_FLOAT_EQ(engine->time().deltaTime, 1.0f / 3.0f);
    EXPECT_EQ(counter->fixed, 16);
    EXPECT_NEAR(engine->time().realtimeSinceStartup, 5.0, 1e-9);
    EXPECT_NEAR(engine->time().time, 1.0 / 3.0, 1e-6);
}

TEST_F(TimeTest, ClocksAdvanceByTheirOwnRules) {
    engine->SetTimeScale(0.5f);
    StepFrames(60);
    const Time& t = engine->time();
    EXPECT_EQ(t.frameCount, 60);
    EXPECT_NEAR(t.time, 0.5, 1e-6);
    EXPECT_NEAR(t.unscaledTime, 1.0, 1e-6);
    EXPECT_NEAR(t.realtimeSinceStartup, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.5f / 60.0f);
    // A negative scale is ignored and the earlier value stays in force.
    engine->SetTimeScale(-1.0f);  // refused
    EXPECT_FLOAT_EQ(engine->time().timeScale, 0.5f);
}

// ---- Step-wise tasks ----------------------------------------------------------------------

class Waiter : public Behaviour {
  public:
    std::vector<std::string> marks;
    // Real time at which a wait ended, or -1 while it has not.
    double doneAt = -1.0;

    Task GameWait(double seconds) {
        marks.push_back("begin");
        co_await WaitForSeconds(seconds);
        marks.push_back("end");
        // Stamped from the real clock even after a game-time wait, so a test can measure how far
        // the time scale stretched it.
        doneAt = engine().time().realtimeSinceStartup;
    }
    Task RealWait(double seconds) {
        co_await WaitForSecondsRealtime(seconds);
        doneAt = engine().time().realtimeSinceStartup;
    }
    Task Child() {
        marks.push_back("child");
        co_await NextFrame();
        marks.push_back("child done");
    }
    Task Parent() {
        // The parent stays suspended until the child has run to its end.
        co_await Child();
        marks.push_back("parent done");
    }
    Task Failing() {
        // Suspends first, so the exception is thrown when the engine resumes the task and not
        // within StartCoroutine.
        co_await NextFrame();
        throw std::runtime_error("task failed on purpose");
    }
};

TEST_F(TimeTest, GameTimeWaitRunsToFirstWaitAtOnceAndStretchesWithTimeScale) {
    auto* w = Create("W")->AddComponent<Waiter>();
    engine->SetTimeScale(0.5f);
    w->StartCoroutine(w->GameWait(1.0));
    // The body has already run up to its first wait when StartCoroutine returns; no frame is
    // needed for that.
    EXPECT_THAT(w->marks, ::testing::ElementsAre("begin"));
    RunFor(1.9);
    EXPECT_EQ(w->doneAt, -1.0);
    RunFor(0.2);
    // One game second at scale 0.5 is two real seconds. A wait can only end on a frame, hence the
    // tolerance of one and a half frames.
    EXPECT_NEAR(w->doneAt, 2.0, 1.5 * kFrame);
}

TEST_F(TimeTest, GameTimeWaitHoldsWhileTheClockIsStopped) {
    auto* w = Create("W")->AddComponent<Waiter>();
    w->StartCoroutine(w->GameWait(0.1));
    engine->SetTimeScale(0.0f);
    RunFor(10.0);
    EXPECT_EQ(w->doneAt, -1.0);
    engine->SetTimeScale(1.0f);
    RunFor(0.2);
    // Ten real seconds at scale 0 used up none of the 0.1 s wait; it only ran out once the clock
    // moved again.
    EXPECT_GT(w->doneAt, 10.0);
}

TEST_F(TimeTest, DeactivatingTheObjectStopsItsTasksButDisablingDoesNot) {
    auto* w = Create("W")->AddComponent<Waiter>();
    w->StartCoroutine(w->GameWait(0.5));
    // Disabling the component leaves its task running, so the wait still ends and "end" is
    // recorded.
    w->SetEnabled(false);
    RunFor(0.6);
    EXPECT_THAT(w->marks, ::testing::ElementsAre("begin", "end"));

    w->marks.clear();
    w->SetEnabled(true);
    w->StartCoroutine(w->GameWait(0.5));
    w->gameObject().SetActive(false);
    // Deactivating the object removes the task at once, before any frame runs. Reactivating it
    // does not bring the task back, so "end" never appears below.
    EXPECT_EQ(engine->tasks().Count(), 0u);
    w->gameObject().SetActive(true);
    RunFor(1.0);
    EXPECT_THAT(w->marks, ::testing::ElementsAre("begin"));
    // Starting a task on an inactive object is refused.
    w->gameObject().SetActive(false);
    // The returned handle reads false when no task was started.
    EXPECT_FALSE(w->StartCoroutine(w->GameWait(0.1)));
}

TEST_F(TimeTest, RealTimeWaitIgnoresTheTimeScale) {
    auto* w = Create("W")->AddComponent<Waiter>();
    engine->SetTimeScale(0.0f);
    w->StartCoroutine(w->RealWait(1.0));
    RunFor(0.9);
    EXPECT_EQ(w->doneAt, -1.0);
    RunFor(0.2);
    EXPECT_NEAR(w->doneAt, 1.0, 1.5 * kFrame);
}

TEST_F(TimeTest, AwaitedSubTaskRunsInsideItsParentAndStopsWithIt) {
    auto* w = Create("W")->AddComponent<Waiter>();
    TaskHandle h = w->StartCoroutine(w->Parent());
    EXPECT_THAT(w->marks, ::testing::ElementsAre("child"));
    StepFrame();
    // Child's end and the rest of Parent run in the same frame; returning from an awaited task
    // costs no extra one.
    EXPECT_THAT(w->marks, ::testing::ElementsAre("child", "child done", "parent done"));
    EXPECT_FALSE(engine->tasks().IsRunning(h));

    w->marks.clear();
    h = w->StartCoroutine(w->Parent());
    // The child is suspended inside the parent at this point, so stopping the parent's handle must
    // drop both. Otherwise "child done" would appear within the next frames.
    w->StopCoroutine(h);
    StepFrames(3);
    EXPECT_THAT(w->marks, ::testing::ElementsAre("child"));
}

TEST_F(TimeTest, FailingTaskIsLoggedAndRemoved) {
    auto* w = Create("W")->AddComponent<Waiter>();
    w->StartCoroutine(w->Failing());
    StepFrame();
    // The exception stays inside the engine: StepFrame returns normally, the task is gone and the
    // message is in the log.
    EXPECT_EQ(engine->tasks().Count(), 0u);
    EXPECT_TRUE(engine::log::Contains("task failed on purpose"));
}

TEST_F(TimeTest, WaitUntilAndFixedStepWaits) {
    auto* w = Create("W")->AddComponent<Waiter>();
    bool flag = false;
    int fixedResumes = 0;
    // A coroutine lambda keeps its captures in the closure object, not in the coroutine's own
    // frame. The closures are therefore named locals that outlive the frames stepped below; a
    // temporary would leave the captures dangling after the first wait.
    auto until = [&]() -> Task {
        co_await WaitUntil([&] { return flag; });
        w->marks.push_back("flag");
    };
    auto fixed = [&]() -> Task {
        // Never finishes by itself, so the count shows one resume per fixed step: 50 in 60 frames.
        for (;;) {
            co_await WaitForFixedUpdate();
            ++fixedResumes;
        }
    };
    w->StartCoroutine(until());
    w->StartCoroutine(fixed());
    StepFrames(60);
    EXPECT_TRUE(w->marks.empty());
    EXPECT_EQ(fixedResumes, 50);
    // The condition is tested again as frames run, so the change is noticed within the next one.
    flag = true;
    StepFrame();
    EXPECT_THAT(w->marks, ::testing::ElementsAre("flag"));
}

// ---- Calls scheduled by name ----------------------------------------------------------------

class Scheduled : public Behaviour {
  public:
    int fired = 0, ticks = 0;
    // Invoke finds operations by string, so each must be registered under its name here before it
    // can be scheduled.
    Scheduled() {
        Method("Fire", [this] { ++fired; });
        Method("Tick", [this] { ++ticks; });
    }
};

TEST_F(TimeTest, InvokeFiresOnceInGameTimeAndCancelStopsIt) {
    auto* s = Create("S")->AddComponent<Scheduled>();
    s->Invoke("Fire", 0.5f);
    EXPECT_TRUE(s->IsInvoking("Fire"));
    // The checks sit on either side of the 0.5 s deadline, at 0.45 and 0.55 s. A single call is
    // removed once it has fired.
    RunFor(0.45);
    EXPECT_EQ(s->fired, 0);
    RunFor(0.1);
    EXPECT_EQ(s->fired, 1);
    EXPECT_FALSE(s->IsInvoking());

    s->Invoke("Fire", 0.5f);
    s->InvokeRepeating("Tick", 0.0f, 0.25f);
    RunFor(0.3);
    // Cancelling by name leaves Tick running. The call without a name, further down, removes
    // whatever is still scheduled on this component.
    s->CancelInvoke("Fire");
    RunFor(1.0);
    EXPECT_EQ(s->fired, 1);
    EXPECT_EQ(s->ticks, 6);  // at 0, 0.25, ..., 1.25
    s->CancelInvoke();
    RunFor(1.0);
    EXPECT_EQ(s->ticks, 6);
}

TEST_F(TimeTest, InvokeHoldsAtTimeScaleZeroAndDiesWithItsOwner) {
    auto* s = Create("S")->AddComponent<Scheduled>();
    s->Invoke("Fire", 0.1f);
    engine->SetTimeScale(0.0f);
    RunFor(1.0);
    EXPECT_EQ(s->fired, 0);
    engine->SetTimeScale(1.0f);
    // With the earlier call still pending there are now two. The one frame below is shorter than
    // either delay, so the count can only reach zero because the owner was destroyed.
    s->Invoke("Fire", 0.5f);
    engine->Destroy(&s->gameObject());
    StepFrame();
    EXPECT_EQ(engine->invoker().Count(), 0u);
}

TEST_F(TimeTest, InvokeOfAnUnknownOperationIsReported) {
    auto* s = Create("S")->AddComponent<Scheduled>();
    // Scheduling an unknown name does not throw. The log names it by the time the next frame has
    // run.
    s->Invoke("Missing", 0.0f);
    StepFrame();
    EXPECT_TRUE(engine::log::Contains("Missing"));
}

// ---- Asynchronous tasks -----------------------------------------------------------------------

class AsyncUser : public Behaviour {
  public:
    // Records which thread ran the code after the wait, to be compared with the test's own thread.
    std::thread::id resumedOn;
    int resumed = 0;
    Async WaitThenMark(int ms) {
        co_await Delay{ms};
        resumedOn = std::this_thread::get_id();
        ++resumed;
    }
};

TEST_F(TimeTest, AsyncContinuationResumesOnTheMainThreadAfterRealTime) {
    auto* u = Create("U")->AddComponent<AsyncUser>();
    engine->SetTimeScale(0.0f);  // real time: the clock's scale does not matter
    // The owner's handle is passed along so that the engine can drop the continuation if the owner
    // dies first.
    engine->async().Start(u->WaitThenMark(500), u->handle());
    RunFor(0.45);
    EXPECT_EQ(u->resumed, 0);
    RunFor(0.1);
    EXPECT_EQ(u->resumed, 1);
    EXPECT_EQ(u->resumedOn, std::this_thread::get_id());
}

TEST_F(TimeTest, AsyncContinuationNeverResumesOnceItsOwnerIsDestroyed) {
    int resumed = 0;
    GameObject* owner = Create("Owner");
    auto body = [&]() -> Async {
        co_await Delay{100};
        ++resumed;
    };
    engine->async().Start(body(), owner->handle());
    // Destroyed before the 100 ms are over, so the code after the wait must not run, and the
    // pending entry must go too rather than stay behind.
    engine->Destroy(owner);
    RunFor(1.0);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(engine->async().Pending(), 0u);
}

TEST_F(TimeTest, CallbacksFromOtherThreadsRunOnTheMainThreadAndSkipDestroyedOwners) {
    GameObject* alive = Create("Alive");
    GameObject* gone = Create("Gone");
    std::vector<std::string> ran;
    std::thread::id ranOn;
    // The handles are copied into the closure on the main thread, so the worker never touches the
    // game objects themselves.
    std::thread worker([&, a = alive->handle(), g = gone->handle()] {
        engine->mainThread().Post(
            [&] {
                ran.push_back("alive");
                ranOn = std::this_thread::get_id();
            },
            a);
        engine->mainThread().Post([&] { ran.push_back("gone"); }, g);
    });
    // Joining first makes sure both callbacks are queued before the frame that drains them, and in
    // a fixed order.
    worker.join();
    engine->Destroy(gone);
    StepFrame();  // the flush frees "gone" at the end of this frame, after the drain
    EXPECT_THAT(ran, ::testing::ElementsAre("alive", "gone"));

    ran.clear();
    engine->mainThread().Post([&] { ran.push_back("late"); }, Ref<GameObject>(alive).handle());
    // A handle is a plain value that can outlive its object. The step below frees Gone2, so the
    // callback posted afterwards has a dead owner and is skipped, whereas "late" has a living one
    // and runs.
    Handle goneHandle = Create("Gone2")->handle();
    engine->Destroy(engine->Find("Gone2"));
    StepFrame();
    engine->mainThread().Post([&] { ran.push_back("never"); }, goneHandle);
    StepFrame();
    EXPECT_THAT(ran, ::testing::ElementsAre("late"));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(TimeTest, ALateTimeScaleWriteLandsOnlyWhileItsClaimHoldsTheClock) {
    // Each accepted SetTimeScale hands out a new claim, and a write through SetTimeScaleFor only
    // lands while its claim is the latest.
    const Claim leaving = engine->SetTimeScale(1.0f);
    EXPECT_TRUE(engine->SetTimeScaleFor(leaving, 1.0f)) << "no one has written since";
    EXPECT_TRUE(engine->SetTimeScaleFor(leaving, 1.0f)) << "a late write keeps its claim";
    EXPECT_EQ(engine->SetTimeScale(-1.0f), Claim{}) << "a refused write claims nothing";
    // The refused write also left the earlier claim in place, so this one still lands.
    EXPECT_TRUE(engine->SetTimeScaleFor(leaving, 1.0f));

    const Claim pause = engine->SetTimeScale(0.0f);
    // The pause took the clock over, so the older claim is now stale and its write must not undo
    // the pause. An empty claim never holds the clock.
    EXPECT_FALSE(engine->SetTimeScaleFor(leaving, 1.0f));
    EXPECT_FALSE(engine->SetTimeScaleFor(Claim{}, 1.0f));
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    // Holding the clock does not excuse a negative scale. The refusal leaves the claim intact, as
    // the next write shows.
    EXPECT_FALSE(engine->SetTimeScaleFor(pause, -2.0f));
    EXPECT_TRUE(engine->SetTimeScaleFor(pause, 0.5f));
    EXPECT_EQ(engine->time().timeScale, 0.5f);
}

}  // namespace
}  // namespace engine::testing
