// The main queue under a manual clock, work items, the global queue and draining both.

#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Bundle.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using foundation::GlobalQueue;
using foundation::MainQueue;
using foundation::ManualClock;
using foundation::WorkItem;

namespace {

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        main().reset();
        main().setClock(clock);
    }
    void TearDown() override {
        main().wakeWith(nullptr);
        main().reset();
        main().setClock(nullptr);
    }
    static MainQueue& main() { return MainQueue::shared(); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    std::vector<std::string> log;
};

TEST_F(DispatchTest, DeadlinesFireInOrderUnderTheManualClock) {
    main().asyncAfter(0.3, [this] { log.push_back("0.3"); });
    main().asyncAfter(0.1, [this] { log.push_back("0.1"); });
    main().asyncAfter(0.2, [this] { log.push_back("0.2"); });
    main().async([this] { log.push_back("now"); });
    EXPECT_EQ(main().nextDeadline(), 100.0);

    EXPECT_EQ(main().runDue(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"now"}));
    EXPECT_DOUBLE_EQ(*main().nextDeadline(), 100.1);

    clock->advance(0.05);
    EXPECT_EQ(main().runDue(), 0u); // nothing is due before its deadline
    clock->advance(0.05);
    main().runDue();
    EXPECT_EQ(log, (std::vector<std::string>{"now", "0.1"}));

    clock->advance(0.25);
    EXPECT_EQ(main().runDue(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"now", "0.1", "0.2", "0.3"}));
    EXPECT_FALSE(main().hasPending());
    EXPECT_EQ(main().nextDeadline(), std::nullopt);
}

TEST_F(DispatchTest, EqualDeadlinesRunInSubmissionOrderWithBlocksTheySubmit) {
    for (int i = 0; i < 5; ++i) {
        main().asyncAfter(0.1, [this, i] {
            log.push_back(std::to_string(i));
            if (i == 0) {
                // Due at once, so it runs in this pass, after the blocks already waiting.
                main().async([this] { log.push_back("from 0"); });
                main().asyncAfter(0.1, [this] { log.push_back("later"); });
            }
        });
    }
    clock->advance(0.1);
    EXPECT_EQ(main().runDue(), 6u);
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2", "3", "4", "from 0"}));
    clock->advance(0.1);
    main().runDue();
    EXPECT_EQ(log.back(), "later");
}

TEST_F(DispatchTest, WorkItemCancelledBeforeItStartsNeverRuns) {
    // The debounce pattern: each new request cancels the waiting one.
    std::shared_ptr<WorkItem> waiting;
    for (int i = 0; i < 3; ++i) {
        if (waiting) {
            waiting->cancel();
        }
        waiting = std::make_shared<WorkItem>([this, i] { log.push_back("search " + std::to_string(i)); });
        main().asyncAfter(0.1, waiting);
        clock->advance(0.05);
        main().runDue();
    }
    clock->advance(0.1);
    main().runDue();
    EXPECT_EQ(log, (std::vector<std::string>{"search 2"}));

    auto cancelled = std::make_shared<WorkItem>([this] { log.push_back("direct"); });
    cancelled->cancel();
    cancelled->perform();
    main().async(cancelled);
    main().runDue();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(cancelled->isCancelled());
}

TEST_F(DispatchTest, WorkItemCancelledAfterItStartedRunsToTheEnd) {
    std::shared_ptr<WorkItem> item;
    item = std::make_shared<WorkItem>([this, &item] {
        log.push_back("started");
        item->cancel();
        log.push_back("finished");
    });
    main().async(item);
    main().runDue();
    EXPECT_EQ(log, (std::vector<std::string>{"started", "finished"}));
    EXPECT_TRUE(item->isCancelled());

    // Cancelled from another thread while it runs there: the run is not interrupted.
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool cancelledMeanwhile = false;
    std::atomic<bool> finished{false};
    auto background = std::make_shared<WorkItem>([&] {
        std::unique_lock lock(mutex);
        started = true;
        changed.notify_all();
        changed.wait(lock, [&] { return cancelledMeanwhile; });
        finished = true;
    });
    GlobalQueue::userInitiated().async([background] { background->perform(); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started; });
    }
    background->cancel();
    {
        std::lock_guard lock(mutex);
        cancelledMeanwhile = true;
    }
    changed.notify_all();
    GlobalQueue::userInitiated().waitUntilIdle();
    EXPECT_TRUE(finished);
}

TEST_F(DispatchTest, ReplacingTheClockKeepsAbsoluteDeadlines) {
    main().asyncAfter(1.0, [this] { log.push_back("due"); });
    auto later = std::make_shared<ManualClock>(100.5);
    main().setClock(later);
    EXPECT_EQ(main().runDue(), 0u);
    later->set(101.0);
    EXPECT_EQ(main().runDue(), 1u);
    main().asyncAfter(-5.0, [this] { log.push_back("negative delay"); }); // counts as now
    EXPECT_EQ(main().runDue(), 1u);
    EXPECT_EQ(log.back(), "negative delay");
}

// Background work posts its result back to the main queue, whose block starts more background work;
// drainDueWork() returns only when all of it has finished and been delivered.
TEST_F(DispatchTest, DrainDueWorkWaitsForBackgroundResultsAndTheirFollowUps) {
    std::atomic<int> backgroundRuns{0};
    std::vector<int> results;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool resultsOnMainThread = true;
    std::function<void(int)> search = [&](int generation) {
        GlobalQueue::userInitiated().async([&, generation] {
            ++backgroundRuns;
            int value = 0;
            for (int i = 0; i <= 1000 * generation; ++i) {
                value += i % 7;
            }
            main().async([&, generation, value] {
                resultsOnMainThread = resultsOnMainThread && std::this_thread::get_id() == mainThread;
                results.push_back(generation);
                (void)value;
                if (generation < 3) {
                    search(generation + 1);
                }
            });
        });
    };
    search(1);
    search(10);
    foundation::drainDueWork();
    EXPECT_EQ(backgroundRuns.load(), 4);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(resultsOnMainThread);
    EXPECT_TRUE(GlobalQueue::userInitiated().isIdle());
    EXPECT_FALSE(main().hasPending());

    // A block not yet due is left waiting: draining does not move the clock.
    main().asyncAfter(0.1, [this] { log.push_back("debounced"); });
    foundation::drainDueWork();
    EXPECT_TRUE(log.empty());
    clock->advance(0.1);
    foundation::drainDueWork();
    EXPECT_EQ(log, (std::vector<std::string>{"debounced"}));
}

TEST_F(DispatchTest, GlobalQueueRunsManyTasksConcurrentlyAndWaitsForAll) {
    GlobalQueue pool(2);
    std::atomic<int> done{0};
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    for (int i = 0; i < 200; ++i) {
        pool.async([&] {
            const int now = ++running;
            int seen = mostAtOnce.load();
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::yield();
            --running;
            ++done;
        });
    }
    pool.waitUntilIdle();
    EXPECT_EQ(done.load(), 200);
    EXPECT_TRUE(pool.isIdle());
    EXPECT_LE(mostAtOnce.load(), 2);
}

// A host's own event loop: it sleeps until woken, then runs what is due. Work submitted from a
// background thread wakes it.
TEST_F(DispatchTest, HostEventLoopIsWokenBySubmissionsFromOtherThreads) {
    std::mutex mutex;
    std::condition_variable wakeUp;
    int wakes = 0;
    main().wakeWith([&] {
        std::lock_guard lock(mutex);
        ++wakes;
        wakeUp.notify_all();
    });
    std::thread producer([] { main().async([] {}); });
    {
        std::unique_lock lock(mutex);
        wakeUp.wait(lock, [&] { return wakes > 0; });
    }
    producer.join();
    EXPECT_EQ(main().runDue(), 1u);
    main().asyncAfter(0.5, [] {});
    EXPECT_EQ(wakes, 2);
    // The loop would now wait until the next deadline.
    EXPECT_DOUBLE_EQ(*main().nextDeadline() - main().now(), 0.5);
}

} // namespace

namespace {

// Lifetimes across threads: what a caller holds stays valid whatever another thread changes, and
// nothing a task owns is released on a worker when the task fails.

TEST_F(DispatchTest, AClockTakenFromTheQueueOutlivesItsReplacement) {
    main().setClock(std::make_shared<ManualClock>(5.0));
    const auto taken = main().clock();
    main().setClock(std::make_shared<ManualClock>(7.0)); // the queue lets go of the first clock
    EXPECT_EQ(taken->now(), 5.0);
    EXPECT_EQ(main().now(), 7.0);
}

TEST_F(DispatchTest, TheMainBundleMayBeReadOnAWorkerWhileTheHostReplacesIt) {
    const foundation::Bundle saved = foundation::Bundle::main();
    // Long names, so that every replacement frees and allocates the text a reader may be copying.
    const std::string first = "org.zerapi.keyboard.first." + std::string(200, 'a');
    const std::string second = "org.zerapi.keyboard.second." + std::string(300, 'b');
    foundation::Bundle::setMain(foundation::Bundle("/nonexistent/first", first));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const std::string identifier = foundation::Bundle::main().identifier();
            torn += identifier != first && identifier != second;
        }
    });
    for (int i = 0; i < 2000; ++i)
        foundation::Bundle::setMain(
            foundation::Bundle(i % 2 ? "/nonexistent/first" : "/nonexistent/second", i % 2 ? first : second));
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    foundation::Bundle::setMain(saved);
}

// A throwing task must neither vanish silently nor release what it holds (here the last reference to a
// controller-like object) on the worker thread.
TEST_F(DispatchTest, ATaskThatThrowsIsReleasedAndRaisedOnTheMainThread) {
    struct Owned {
        explicit Owned(std::thread::id& where)
            : releasedOn(where) {}
        ~Owned() { releasedOn = std::this_thread::get_id(); }
        std::thread::id& releasedOn;
    };
    std::thread::id releasedOn;
    GlobalQueue pool(1);
    std::promise<void> released;
    {
        auto owned = std::make_shared<Owned>(releasedOn);
        pool.async([owned, go = released.get_future().share()] {
            go.wait(); // the task holds the last reference now
            throw std::runtime_error("task failed");
        });
    }
    released.set_value();
    pool.waitUntilIdle();
    EXPECT_EQ(releasedOn, std::thread::id()) << "released on the worker";
    EXPECT_THROW(main().runDue(), std::runtime_error);
    EXPECT_EQ(releasedOn, std::this_thread::get_id());
    EXPECT_TRUE(pool.isIdle());
}

} // namespace
