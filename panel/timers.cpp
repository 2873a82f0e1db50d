#include "panel/timers.h"

#include <QTimer>

#include <time.h>

#include "timecode/timecode_math.h"

namespace {

class QtTimer : public Timer {
public:
    QtTimer(double seconds, bool repeats, std::function<void()> action) : action_(std::move(action)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(!repeats);
        timer_.setInterval(int(seconds * 1000.0 + 0.5));
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The action may replace the variable holding this timer; keep it alive
            // until the action has returned.
            auto keep = self_.lock();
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
        t->self_ = t;
        return t;
    }
};

}  // namespace

std::unique_ptr<TimerService> make_qt_timer_service() { return std::make_unique<QtTimerService>(); }

// The local time of day: the system clock split in the user's time zone, in storage of
// the calling thread's own.
timecode::TimeOfDay timecode::system_time_of_day() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000), int(now.tv_nsec / 1000 % 1000),
            int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000};
}
