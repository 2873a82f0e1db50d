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
      directory_problem_(private_folder_problem(directory)),
      socket_path_(QDir(directory).filePath(QStringLiteral("zelvar-panel.socket"))),
      lock_(QDir(directory).filePath(QStringLiteral("zelvar-panel.lock"))) {
    // The lock is the holder's for as long as it runs, however long that is: only a lock
    // whose process is gone is taken over.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();  // removes the socket file
}

QString SingleInstance::session_directory(QString* problem) {
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString why = private_folder_problem(directory);
    if (problem) *problem = why;
    return why.isEmpty() ? directory : QString();
}

QString SingleInstance::private_folder_problem(const QString& directory) {
    if (directory.isEmpty()) return QStringLiteral("there is none");
    if (!QDir::isAbsolutePath(directory)) return QStringLiteral("%1 is not a whole path").arg(directory);
    struct stat folder = {};
    if (::stat(QFile::encodeName(directory).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return QStringLiteral("%1 is not a folder").arg(directory);
    if (folder.st_uid != ::geteuid()) return QStringLiteral("%1 is another user's").arg(directory);
    if ((folder.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 is open to other users").arg(directory);
    return QString();
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answer_deadline,
                                            const QString& activation_token) {
    if (!directory_problem_.isEmpty()) {
        problem_ = QStringLiteral("no private runtime folder: %1").arg(directory_problem_);
        return Claim::unchecked;
    }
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
            problem_ = QStringLiteral("no permission to write the lock file %1").arg(lock_.fileName());
            return Claim::unchecked;
        default:
            problem_ = QStringLiteral("the lock file %1 can be neither taken nor read").arg(lock_.fileName());
            return Claim::unchecked;
    }
}

SingleInstance::Claim SingleInstance::ask_holder_to_raise(std::chrono::milliseconds answer_deadline,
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
        problem_ = socket.errorString();
        if (left_ms() == 0) return Claim::not_answering;
        std::this_thread::sleep_for(kConnectRetryPause);
    }
    QByteArray request = kRaise;
    const QByteArray token = activation_token.toUtf8();
    if (travels_in_a_request(token)) request += ' ' + token;
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(left_ms())) {
        problem_ = socket.errorString();
        return Claim::not_answering;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(left_ms())) {
            problem_ = QStringLiteral("no answer from its socket %1").arg(socket_path_);
            return Claim::not_answering;
        }
    }
    if (socket.readLine() != kRaised) {
        problem_ = QStringLiteral("an answer that is not a panel's from %1").arg(socket_path_);
        return Claim::not_answering;
    }
    return Claim::raised;
}

void SingleInstance::listen() {
    server_ = std::make_unique<QLocalServer>();
    // Only this user reaches the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file is left only by a holder that was killed: this panel holds the lock now.
    QLocalServer::removeServer(socket_path_);
    if (!server_->listen(socket_path_)) {
        problem_ = server_->errorString();
        return;
    }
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
