/*
 * Runs actions from Qt's event loop; the caller's shared handle owns the timer, so dropping the
 * last one ends the firing.
 */
#include "platform/qt_timers.h"

#include <QTimer>

namespace {

class QtTimer : public Timer {
public:
    QtTimer(double seconds, bool repeats, std::function<void()> action) : action_(std::move(action)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(!repeats);
        // Rounds to the nearest millisecond, as the cast alone truncates: 0.0026 s gives 3.1, so
        // 3.
        timer_.setInterval(int(seconds * 1000.0 + 0.5));
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The action may replace the variable holding this timer; keep it alive
            // until the action has returned.
            auto keep = self_.lock();
            // Cleared first, so the action already sees a fired one-shot as invalid.
            if (timer_.isSingleShot()) valid_ = false;
            action_();
        });
        timer_.start();
    }
    void invalidate() override {
        valid_ = false;
        timer_.stop();
    }
    bool is_valid() const override { return valid_; }
    // Weak, since a shared pointer to itself would never let the timer die.
    std::weak_ptr<QtTimer> self_;

private:
    QTimer timer_;
    std::function<void()> action_;
    bool valid_ = true;
};

class QtTimerService : public TimerService {
public:
    TimerRef schedule(double seconds, bool repeats, std::function<void()> action) override {
        auto t = std::make_shared<QtTimer>(seconds, repeats, std::move(action));
        // Without this, lock() in the timeout handler yields null and keeps nothing alive.
        t->self_ = t;
        return t;
    }
};

}  // namespace

std::unique_ptr<TimerService> make_qt_timer_service() { return std::make_unique<QtTimerService>(); }
