// One panel per user session: two panels on one unit would each answer the reports the
// other's changes bring.
//
// The first panel to start takes a lock file in the user's runtime directory and listens
// on a local socket beside it. A later start finds the lock taken, asks the first panel
// through the socket to raise its window, and ends. On Wayland a window comes to the front
// only with an activation token that the compositor handed to whoever started the program
// (the launcher puts it in XDG_ACTIVATION_TOKEN): the later start passes its own on with
// the request. A panel that was killed leaves its
// lock and socket behind: the lock names a process that is gone, so the next start takes
// it over and replaces the socket.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

#include "protocol/result.h"

namespace app {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        first,   // this panel holds the session: later starts raise its window
        raised,  // another panel holds the session and has raised its window
    };
    // Why a claim came to neither, as the code of its problem; the problem says why.
    enum class ClaimFault {
        not_answering = 1,  // another panel holds the session and did not answer in time
        unchecked,          // the lock could not be taken nor read
    };

    // directory: private to the user (see session_directory()); in any other the claim
    // is unchecked and touches nothing.
    explicit SingleInstance(const QString& directory, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the session or asks its holder to raise its window, waiting for the holder's
    // answer up to answer_deadline (a holder still starting answers once its main loop runs).
    // activation_token: this start's Wayland activation token, passed on to the holder
    // (empty: none; one that cannot travel in the request is left out).
    zelvar::Result<Claim> claim(std::chrono::milliseconds answer_deadline, const QString& activation_token = QString());

    // The process that holds the session (after Claim::raised or not_answering), 0 if unknown.
    qint64 holder_pid() const { return holder_pid_; }

    // The user's runtime directory (XDG_RUNTIME_DIR, else a private one Qt makes in the
    // temporary folder). A problem where there is none that is private to the user: the
    // panel then runs without the one-panel rule, as a lock in any other folder (the
    // current one, a shared one) would hold nothing or be another user's.
    static zelvar::Result<QString> session_directory();
    // Whether directory is private to this user: it must be an existing folder, given by
    // its whole path, this user's, that no one else may enter; the problem says which not.
    static zelvar::Result<> check_private_folder(const QString& directory);

signals:
    // A later start asked for this panel's window, with its activation token (empty: none).
    void raise_requested(const QString& activation_token);

private:
    zelvar::Result<Claim> ask_holder_to_raise(std::chrono::milliseconds answer_deadline,
                                              const QString& activation_token);
    void listen();
    void answer(class QLocalSocket* socket);

    const zelvar::Result<> private_folder_;
    QString socket_path_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
    qint64 holder_pid_ = 0;
};

}  // namespace app
