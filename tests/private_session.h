// A test program keeps off the user's own desktop session: the settings a panel keeps go
// to a directory of the program's own, and the desktop's notifications find no session
// bus. The panels a test starts inherit both. Called before the QApplication is made.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace zelvar_test {

inline void keep_off_the_users_session(const QTemporaryDir& own_directory) {
    const QByteArray path = QFile::encodeName(own_directory.path());
    ::setenv("XDG_CONFIG_HOME", path.constData(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path + "/no-session-bus").constData(), 1);
}

}  // namespace zelvar_test
