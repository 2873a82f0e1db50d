// One panel per user session: the lock file says who holds the session, the local socket
// carries the request to raise the window ("raise", or "raise TOKEN" with the later start's
// activation token, and the answer "raised", a line each).
#include "app/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kRaised = QByteArrayLiteral("raised\n");
// The longest activation token a request carries: the compositors' are a few dozen
// characters.
constexpr int kMaxTokenLength = 512;
constexpr int kMaxRequestLength = 5 + 1 + kMaxTokenLength + 1;  // "raise", a space, the token, "\n"

// A token travels within one line of printable ASCII (GNOME's hold spaces and slashes).
bool travels_in_a_request(const QByteArray& token) {
    return !token.isEmpty() && token.size() <= kMaxTokenLength &&
           std::all_of(token.begin(), token.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}
// How long the holder may take to read a request once a connection is there.
constexpr int kRequestReadMs = 1000;
// Between attempts to reach a holder that has taken the lock but does not listen yet.
constexpr auto kConnectRetryPause = std::chrono::milliseconds(50);

// The token a request line carries (empty: none), or nullopt where the line is no request.
std::optional<QString> raise_request_token(const QByteArray& line) {
    if (line == kRaise) return QString();
    const QByteArray with_token = kRaise + ' ';
    if (line.startsWith(with_token) && travels_in_a_request(line.mid(with_token.size())))
        return QString::fromLatin1(line.mid(with_token.size()));
    return std::nullopt;
}

}  // namespace

SingleInstance::SingleInstance(const QString& directory, QObject* parent)
    : QObject(parent),
      private_folder_(check_private_folder(directory)),
      socket_path_(QDir(directory).filePath(QStringLiteral("zelvar-panel.socket"))),
      lock_(QDir(directory).filePath(QStringLiteral("zelvar-panel.lock"))) {
    // The lock is the holder's for as long as it runs, however long that is: only a lock
    // whose process is gone is taken over.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();  // removes the socket file
}

zelvar::Result<QString> SingleInstance::session_directory() {
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (const zelvar::Result<> private_folder = check_private_folder(directory); !private_folder)
        return private_folder.problem();
    return directory;
}

zelvar::Result<> SingleInstance::check_private_folder(const QString& directory) {
    auto not_private = [](const QString& why) { return zelvar::Problem{why.toStdString()}; };
    if (directory.isEmpty()) return not_private(QStringLiteral("there is none"));
    if (!QDir::isAbsolutePath(directory)) return not_private(QStringLiteral("%1 is not a whole path").arg(directory));
    struct stat folder = {};
    if (::stat(QFile::encodeName(directory).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return not_private(QStringLiteral("%1 is not a folder").arg(directory));
    if (folder.st_uid != ::geteuid()) return not_private(QStringLiteral("%1 is another user's").arg(directory));
    if ((folder.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return not_private(QStringLiteral("%1 is open to other users").arg(directory));
    return {};
}

namespace {

zelvar::Problem claim_problem(SingleInstance::ClaimFault fault, const QString& why) {
    return {why.toStdString(), int(fault)};
}

}  // namespace

zelvar::Result<SingleInstance::Claim> SingleInstance::claim(std::chrono::milliseconds answer_deadline,
                                                     const QString& activation_token) {
    if (!private_folder_)
        return claim_problem(ClaimFault::unchecked, QStringLiteral("no private runtime folder: %1")
                                                        .arg(QString::fromStdString(private_folder_.problem().text)));
    if (lock_.tryLock(0)) {
        listen();
        return Claim::first;
    }
    switch (lock_.error()) {
        case QLockFile::LockFailedError: {
            QString hostname, application;
            if (!lock_.getLockInfo(&holder_pid_, &hostname, &application)) holder_pid_ = 0;
            return ask_holder_to_raise(answer_deadline, activation_token);
        }
        case QLockFile::PermissionError:
            return claim_problem(ClaimFault::unchecked,
                                 QStringLiteral("no permission to write the lock file %1").arg(lock_.fileName()));
        default:
            return claim_problem(ClaimFault::unchecked,
                                 QStringLiteral("the lock file %1 can be neither taken nor read").arg(lock_.fileName()));
    }
}

zelvar::Result<SingleInstance::Claim> SingleInstance::ask_holder_to_raise(std::chrono::milliseconds answer_deadline,
                                                                        const QString& activation_token) {
    QElapsedTimer elapsed;
    elapsed.start();
    auto left_ms = [&] { return int(std::max<qint64>(0, answer_deadline.count() - elapsed.elapsed())); };
    QLocalSocket socket;
    // The holder takes the lock before it listens: a start that comes in between finds
    // no socket yet, or the one a killed holder left, and tries again.
    for (;;) {
        socket.connectToServer(socket_path_);
        if (socket.waitForConnected(left_ms())) break;
        if (left_ms() == 0) return claim_problem(ClaimFault::not_answering, socket.errorString());
        std::this_thread::sleep_for(kConnectRetryPause);
    }
    QByteArray request = kRaise;
    const QByteArray token = activation_token.toUtf8();
    if (travels_in_a_request(token)) request += ' ' + token;
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(left_ms())) return claim_problem(ClaimFault::not_answering, socket.errorString());
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(left_ms()))
            return claim_problem(ClaimFault::not_answering,
                                 QStringLiteral("no answer from its socket %1").arg(socket_path_));
    }
    if (socket.readLine() != kRaised)
        return claim_problem(ClaimFault::not_answering,
                             QStringLiteral("an answer that is not a panel's from %1").arg(socket_path_));
    return Claim::raised;
}

void SingleInstance::listen() {
    server_ = std::make_unique<QLocalServer>();
    // Only this user reaches the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file is left only by a holder that was killed: this panel holds the lock now.
    QLocalServer::removeServer(socket_path_);
    // One that cannot listen still holds the session: a later start finds it not answering.
    if (!server_->listen(socket_path_)) return;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) answer(socket);
    });
}

void SingleInstance::answer(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto read_request = [this, socket] {
        if (!socket->canReadLine()) {
            // A line that never ends is not a request.
            if (socket->bytesAvailable() > kMaxRequestLength) socket->abort();
            return;
        }
        if (const std::optional<QString> token = raise_request_token(socket->readLine().chopped(1))) {
            emit raise_requested(*token);
            socket->write(kRaised);
        }
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, socket, read_request);
    // A connection that says nothing is closed after a moment.
    QTimer::singleShot(kRequestReadMs, socket, [socket] { socket->abort(); });
    read_request();
}

}  // namespace app
