/*
 * Sends one fire-and-forget method call over the session bus, and gives up quietly when the bus is
 * not connected.
 */
#include "panel/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#ifndef ZELVAR_APP_ID
#define ZELVAR_APP_ID "zelvar-panel"
#endif

namespace desktop {

void notify(const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The argument types make up the call's D-Bus signature, so 0u has to stay unsigned and -1
    // signed. 0 replaces no earlier notification, and -1 leaves the display time to the
    // notification service.
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                       QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    call << QStringLiteral("zelvar HD Panel") << 0u << QStringLiteral(ZELVAR_APP_ID) << text << QString()
         << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral(ZELVAR_APP_ID)}} << -1;
    bus.send(call);
}

}  // namespace desktop
