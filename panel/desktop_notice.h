// The desktop's notifications (org.freedesktop.Notifications on the session bus), for
// what the user should hear of while the window is in the background.
//
// Nothing here waits on the caller's thread: a notice is handed to a thread of its own,
// which reaches the bus and waits for its answer only so long. A session bus that accepts
// and never answers costs that thread its time, never the window's.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace desktop {

// How long a notice may wait for the bus, in all: one the desktop has not taken by then
// is dropped (it would come too late to mean anything).
constexpr std::chrono::milliseconds kNoticeDeadline{5000};

// Shows text as a notification of "zelvar HD Panel". Without a session bus, or without a
// notification service on it, nothing happens. Returns at once, on any thread.
void notify(const QString& text);

// Whether a notice is still on its way to the session bus, or waiting for its thread:
// a program's end then leaves its clean-up out (the bus's would pull from under it).
bool notice_on_its_way();

// Where the window's notifications go: notify, or a test's record of them.
using Notifier = std::function<void(const QString& text)>;

}  // namespace desktop
