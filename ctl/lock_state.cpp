/*
 * Turns a LockState into one line of JSON and back, so that a monitor that keeps listening can
 * pass on the last lock it heard. The writer gives null for a lock not heard yet; the reader takes
 * that, or a lock entry it cannot accept, as a state without a code. A file without a usable
 * serial or connected flag gives no state at all.
 */
#include "ctl/lock_state.h"

#include <QJsonDocument>
#include <QSaveFile>

#include "firmware/image_file.h"
#include "protocol/tables.h"

namespace ctl {

namespace {

// A state file is a few hundred bytes.
constexpr uint64_t kStateFileLimit = 64 * 1024;

QString iso(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

}  // namespace

QString default_lock_state_path() {
    // The folder systemd gives the user's session; no other is guessed at.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/zelvar-monitor.json");
}

bool is_lock_event(int code) { return code >= 2 && code <= 6; }

bool is_lock_loss(int code) {
    return code == int(protocol::SyncCode::lost_video) || code == int(protocol::SyncCode::lost_audio);
}

QJsonObject lock_object(int code) {
    return {{"code", code},
            {"state", QString::fromLatin1(protocol::sync_state_text(protocol::SyncCode(code)))},
            {"locked", is_lock_event(code) && !is_lock_loss(code)}};
}

zelvar::Result<> write_lock_state(const QString& path, const LockState& state) {
    QJsonObject o{{"serial", state.serial}, {"connected", state.connected}, {"written", iso(state.written)}};
    if (state.code) {
        QJsonObject lock = lock_object(*state.code);
        lock[QStringLiteral("since")] = iso(state.since);
        o[QStringLiteral("lock")] = lock;
    } else {
        o[QStringLiteral("lock")] = QJsonValue();
    }
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    QSaveFile file(path);
    // The three steps stop at the first that fails; without commit() a file already at the path
    // stays as it was, and errorString() holds the reason.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()) return {};
    return zelvar::Problem{QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString()};
}

std::optional<LockState> read_lock_state(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const zelvar::Result<firmware::ImageFile> f = firmware::read_regular_file(path, kStateFileLimit);
    if (!f || f->size > kStateFileLimit) return std::nullopt;
    // Text that is no JSON object gives an empty object here, which the next check turns away.
    const QJsonObject o = QJsonDocument::fromJson(f->bytes).object();
    if (!o.value(QStringLiteral("serial")).isDouble() || !o.value(QStringLiteral("connected")).isBool())
        return std::nullopt;
    LockState state;
    const double serial = o.value(QStringLiteral("serial")).toDouble();
    if (!(serial >= 0 && serial <= 9999)) return std::nullopt;
    state.serial = int(serial);
    state.connected = o.value(QStringLiteral("connected")).toBool();
    state.written = QDateTime::fromString(o.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
    const QJsonObject lock = o.value(QStringLiteral("lock")).toObject();
    const double code = lock.value(QStringLiteral("code")).toDouble(-1);
    // A null lock gives an empty object and so code -1, outside 2 to 6. A code of 3.5 is cut to 3,
    // which is in the range, but 3.5 differs from 3.0 and is dropped too.
    if (is_lock_event(int(code)) && code == double(int(code))) {
        state.code = int(code);
        state.since = QDateTime::fromString(lock.value(QStringLiteral("since")).toString(), Qt::ISODateWithMs);
        // A lock is kept only with the time it was heard; without one, the serial and the
        // connected flag still come back.
        if (!state.since.isValid()) state.code.reset();
    }
    return state;
}

}  // namespace ctl
