#include "panel/desktop_notice.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#ifndef ZELVAR_APP_ID
#define ZELVAR_APP_ID "zelvar-panel"
#endif

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

// A notice waits its turn no longer than its deadline; the queue holds a few at most.
constexpr size_t kMostNoticesWaiting = 8;

struct Notice {
    QString text;
    Clock::time_point deadline;
};

// The notices' thread and its queue. It lives as long as the program and is never joined:
// the end of the program does not wait for a bus that does not answer.
class NoticeThread {
public:
    static NoticeThread& get() {
        static NoticeThread* the_thread = new NoticeThread;  // never destroyed: see above
        return *the_thread;
    }

    void add(const QString& text) {
        {
            std::lock_guard lock(mutex_);
            if (waiting_.size() >= kMostNoticesWaiting) waiting_.pop_front();
            waiting_.push_back(Notice{text, Clock::now() + kNoticeDeadline});
            if (!started_) {
                try {
                    std::thread([this] { run(); }).detach();
                    started_ = true;
                } catch (...) {
                    waiting_.clear();  // no thread: no notices
                    return;
                }
            }
        }
        wake_.notify_one();
    }

    // A notice being shown, or one waiting for the thread to take it up.
    bool busy() {
        std::lock_guard lock(mutex_);
        return busy_.load() || !waiting_.empty();
    }

private:
    [[noreturn]] void run() {
        for (;;) {
            Notice notice;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !waiting_.empty(); });
                notice = std::move(waiting_.front());
                waiting_.pop_front();
                busy_ = true;
            }
            show(notice);
            busy_ = false;
        }
    }

    static void show(const Notice& notice) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(notice.deadline - Clock::now());
        if (left.count() <= 0) return;  // waited behind a bus that did not answer
        // Reaching the bus the first time may itself wait (libdbus's own limit): it does
        // so on this thread.
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                           QStringLiteral("/org/freedesktop/Notifications"),
                                           QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
        call << QCoreApplication::translate("DesktopNotice", "zelvar HD Panel") << 0u << QStringLiteral(ZELVAR_APP_ID) << notice.text << QString()
             << QStringList()
             << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral(ZELVAR_APP_ID)}} << -1;
        const auto still_left =
            std::chrono::duration_cast<std::chrono::milliseconds>(notice.deadline - Clock::now());
        if (still_left.count() <= 0) return;
        bus.call(call, QDBus::Block, int(still_left.count()));
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Notice> waiting_;
    bool started_ = false;
    std::atomic<bool> busy_{false};
};

}  // namespace

void notify(const QString& text) { NoticeThread::get().add(text); }

bool notice_on_its_way() { return NoticeThread::get().busy(); }

}  // namespace desktop
