#include "unit/main_thread_queue.h"

#include <deque>
#include <mutex>

struct MainThreadQueue::Shared {
    std::mutex mutex;
    MainThreadQueue* target = nullptr;  // null once the queue is gone
    std::deque<std::function<void()>> work;
};

MainThreadQueue::MainThreadQueue(QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->target = this;
}

MainThreadQueue::~MainThreadQueue() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->target = nullptr;
        dropped.swap(shared_->work);
    }
    // Wake-ups still in Qt's queue go with this object.
}

midi::MainThreadPoster MainThreadQueue::poster() const {
    return [shared = shared_](std::function<void()> work) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (!shared->target) return;
        shared->work.push_back(std::move(work));
        // One wake-up per piece of work keeps each in its place among the main thread's
        // other events. Posted under the mutex, so the target cannot go meanwhile.
        QMetaObject::invokeMethod(shared->target, "run_next", Qt::QueuedConnection);
    };
}

void MainThreadQueue::run_next() {
    std::function<void()> next;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->work.empty()) return;
        next = std::move(shared_->work.front());
        shared_->work.pop_front();
    }
    next();
}

midi::MainThreadPoster MainThreadQueue::while_alive(midi::MainThreadPoster post, std::weak_ptr<const void> owner) {
    return [post = std::move(post), owner = std::move(owner)](std::function<void()> work) {
        post([owner, work = std::move(work)] {
            if (owner.lock()) work();
        });
    };
}
