// The program's one way onto the main thread: work posted from several threads at once
// runs on the main thread, each thread's in the order it posted; work whose owner or
// queue is gone never runs. `make tsan` runs this under ThreadSanitizer.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "unit/main_thread_queue.h"
#include "tests/pump_until.h"

TEST(MainThreadQueue, WorkFromSeveralThreadsRunsOnTheMainThreadInEachThreadsOrder) {
    MainThreadQueue queue;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Main thread only: written by the work, read by the test.
    std::vector<std::pair<int, int>> ran;
    bool off_the_main_thread = false;
    const std::thread::id main_thread = std::this_thread::get_id();

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t, post = queue.poster()] {
            for (int n = 0; n < kEach; ++n)
                post([&, t, n] {
                    if (std::this_thread::get_id() != main_thread) off_the_main_thread = true;
                    ran.emplace_back(t, n);
                });
        });
    }
    // The main thread works meanwhile.
    ASSERT_TRUE(zelvar_test::pump_until([&] { return ran.size() == size_t(kThreads * kEach); },
                                        zelvar_test::kGiveUpMs, std::chrono::microseconds(0)));
    for (std::thread& t : posters) t.join();
    QCoreApplication::processEvents();

    EXPECT_FALSE(off_the_main_thread);
    ASSERT_EQ(ran.size(), size_t(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const auto& [t, n] : ran) EXPECT_EQ(n, next[size_t(t)]++) << "thread " << t;
}

TEST(MainThreadQueue, WorkWhoseOwnerOrQueueIsGoneIsDropped) {
    int ran = 0;
    midi::MainThreadPoster kept;
    {
        MainThreadQueue queue;
        kept = queue.poster();
        auto owner = std::make_shared<int>(0);
        const midi::MainThreadPoster guarded = MainThreadQueue::while_alive(queue.poster(), owner);
        guarded([&] { ++ran; });
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, 1);
        // The owner goes while its work waits: the work is dropped, the next runs.
        guarded([&] { ran += 10; });
        owner.reset();
        queue.poster()([&] { ran += 100; });
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, 101);
        // The queue goes with work waiting.
        kept([&] { ran += 1000; });
    }
    kept([&] { ran += 1000; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 101);
}
