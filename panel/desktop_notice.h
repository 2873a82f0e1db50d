// The desktop's notifications (org.freedesktop.Notifications on the session bus), for
// what the user should hear of while the window is in the background.
#pragma once

#include <QString>

#include <functional>

namespace desktop {

// Shows text as a notification of "zelvar HD Panel". Without a session bus, or without a
// notification service on it, nothing happens; nothing waits for the answer.
void notify(const QString& text);

// Where the window's notifications go: notify, or a test's record of them.
using Notifier = std::function<void(const QString& text)>;

}  // namespace desktop
