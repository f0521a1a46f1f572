#include "kit/common/ServiceEvent.h"
#include "kit/common/ServiceScheduler.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <thread>

namespace engine::testing {
namespace services = ::kit::services;
namespace {

using services::CallbackThread;
using services::ServiceEvent;
using services::ServiceScheduler;

class Listener : public Behaviour {};

class LatePoster : public Behaviour {
  public:
    std::function<void()> once;

  protected:
    void LateUpdate() override {
        if (once)
            std::exchange(once, nullptr)();
    }
};

class ServiceEventTest : public EngineFixture {
  protected:
    // The whole road of a worker delivery: raised on another thread, run by the frame.
    void PostFromAnotherThread(const ServiceEvent<int>& event, int value) {
        std::thread([&] { event.Post(engine->mainThread(), value); }).join();
    }
};

TEST_F(ServiceEventTest, WorkerDeliveryRunsOnTheMainThreadDuringTheFrame) {
    ServiceEvent<int> event;
    std::vector<int> got;
    std::thread::id ranOn;
    event.Add([&](const int& v) {
        got.push_back(v);
        ranOn = std::this_thread::get_id();
    });
    PostFromAnotherThread(event, 7);
    EXPECT_TRUE(got.empty()) << "nothing may run on the raising thread";
    StepFrame();
    EXPECT_THAT(got, ::testing::ElementsAre(7));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ServiceEventTest, DeliveriesOnTheirWaySkipDestroyedOwnersAndRemovedListeners) {
    ServiceEvent<int> event;
    auto* kept = Create("Kept")->AddComponent<Listener>();
    auto* doomed = Create("Doomed")->AddComponent<Listener>();
    int keptCalls = 0, doomedCalls = 0, removedCalls = 0;
    event.Add(*kept, [&](const int&) { ++keptCalls; });
    event.Add(*doomed, [&](const int&) { ++doomedCalls; });
    const auto removed = event.Add([&](const int&) { ++removedCalls; });

    // Posted after this frame's drain, so the calls wait in the queue while the doomed owner
    // is freed at the end of the frame and the other listener is removed.
    auto* poster = Create("Poster")->AddComponent<LatePoster>();
    poster->once = [&] {
        PostFromAnotherThread(event, 1);
        event.Remove(removed);
    };
    engine->Destroy(&doomed->gameObject());
    StepFrame();
    EXPECT_EQ(keptCalls + doomedCalls + removedCalls, 0);
    StepFrame();
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(doomedCalls, 0) << "a listener of a destroyed owner must never run";
    EXPECT_EQ(removedCalls, 0) << "a removed listener must never run";
    event.Invoke(2);
    EXPECT_EQ(keptCalls, 2);
}

TEST_F(ServiceEventTest, AFailingListenerDoesNotStopTheOthers) {
    ServiceEvent<> event;
    int after = 0;
    event.Add([] { throw std::runtime_error("broken handler"); });
    event.Add([&] { ++after; });
    event.Invoke();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log::Contains("broken handler"));
}

TEST_F(ServiceEventTest, SchedulerRunsJobsByTheEngineClockAndHandsWorkerCallbacksOver) {
    ServiceScheduler scheduler(*engine, "test");
    ServiceEvent<std::string> event;
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    event.Add([&](const std::string& s) {
        order.push_back(s);
        threads.push_back(std::this_thread::get_id());
    });
    scheduler.After(1.0, [&] { scheduler.Raise(CallbackThread::Worker, event, std::string("w")); });
    scheduler.After(1.0, [&] { scheduler.Raise(CallbackThread::Main, event, std::string("m")); });
    scheduler.After(0.0, [&] {
        order.push_back("job");
        scheduler.After(0.0, [&] { order.push_back("next"); });  // waits for the next step
    });

    scheduler.RunDue();
    EXPECT_THAT(order, ::testing::ElementsAre("job"));
    AdvanceRealTime(0.5);
    scheduler.RunDue();
    EXPECT_THAT(order, ::testing::ElementsAre("job", "next"));
    AdvanceRealTime(0.5);
    order.clear();
    scheduler.RunDue();
    // The main-thread callback ran inside the step; the worker's waits in the queue.
    EXPECT_THAT(order, ::testing::ElementsAre("m"));
    EXPECT_EQ(engine->mainThread().Pending(), 1u);
    EXPECT_NE(scheduler.workerThreadId(), std::thread::id());
    engine->mainThread().Drain();
    EXPECT_THAT(order, ::testing::ElementsAre("m", "w"));
    for (std::thread::id id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());

    // Who hears of a worker's delivery is fixed as the step ends: a listener that joins while
    // the frame goes on, before the drain, does not, whenever the worker gets to run.
    order.clear();
    scheduler.After(0.0,
                    [&] { scheduler.Raise(CallbackThread::Worker, event, std::string("w2")); });
    scheduler.RunDue();
    event.Add([&](const std::string& s) { order.push_back("late " + s); });
    engine->mainThread().Drain();
    EXPECT_THAT(order, ::testing::ElementsAre("w2"));
}

}  // namespace
}  // namespace engine::testing
