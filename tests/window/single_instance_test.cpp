// One panel per session: a later start finds the first, which is told to raise its
// window; what a killed panel leaves behind does not block the next start; and the
// program itself ends on a second start unless asked for a new instance.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/single_instance.h"
#include "tests/pump_until.h"

using app::SingleInstance;
using Claim = SingleInstance::Claim;
using ClaimFault = SingleInstance::ClaimFault;
using namespace std::chrono_literals;

namespace {

// What a claim came to, in words: "first" or "raised", else its fault and its problem.
std::string outcome(const zelvar::Result<Claim>& claim) {
    if (claim) return *claim == Claim::first ? "first" : "raised";
    const bool not_answering = claim.problem().code == int(ClaimFault::not_answering);
    return (not_answering ? "not answering: " : "unchecked: ") + claim.problem().text;
}

struct LaterStart {
    std::string claim;  // its outcome()
    qint64 holder_pid;
};

// A later start's claim, made on a thread of its own while this (main) thread runs the
// events of the panel that holds the session.
LaterStart claim_from_a_later_start(const QString& directory, const QString& activation_token = QString()) {
    auto later = std::async(std::launch::async, [directory, activation_token] {
        SingleInstance start(directory);
        const std::string claim = outcome(start.claim(10s, activation_token));
        return LaterStart{claim, start.holder_pid()};
    });
    EXPECT_TRUE(zelvar_test::pump_until([&] { return later.wait_for(0s) == std::future_status::ready; }));
    return later.get();
}

// The real program in the session `directory` is the runtime directory of, on a JACK
// server that is not there (it runs without devices).
std::unique_ptr<QProcess> start_panel(const QString& directory, const QStringList& arguments) {
    auto panel = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", directory);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("JACK_DEFAULT_SERVER", "zelvar-no-such-server");
    env.insert("JACK_NO_START_SERVER", "1");
    panel->setProcessEnvironment(env);
    panel->start(ZELVAR_PANEL_PATH, QStringList{"--backend", "jack"} + arguments);
    EXPECT_TRUE(panel->waitForStarted(10000));
    return panel;
}

QString socket_in(const QString& directory) { return QDir(directory).filePath("zelvar-panel.socket"); }
QString lock_in(const QString& directory) { return QDir(directory).filePath("zelvar-panel.lock"); }

// The real program, once it holds the session (its socket is there).
std::unique_ptr<QProcess> start_holding_panel(const QString& directory) {
    auto panel = start_panel(directory, {});
    EXPECT_TRUE(zelvar_test::pump_until([&] { return QFileInfo::exists(socket_in(directory)); }))
        << panel->readAllStandardError().toStdString();
    return panel;
}

}  // namespace

TEST(SingleInstance, ALaterStartFindsTheFirstWhichIsToldToRaise) {
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    SingleInstance first(session.path());
    QStringList tokens_received;
    QObject::connect(&first, &SingleInstance::raise_requested,
                     [&](const QString& token) { tokens_received << token; });
    ASSERT_EQ(outcome(first.claim(10s)), "first");

    // Each later start is answered, and learns which process holds the session; the
    // holder gets the start's activation token where it can travel in one line.
    const struct {
        QString given, received;
    } starts[] = {
        {"", ""},
        {"gnome-shell/zelvar HD Panel/3176-12-studio_TIME1234", "gnome-shell/zelvar HD Panel/3176-12-studio_TIME1234"},
        {"kwin-17", "kwin-17"},
        {"two\nlines", ""},
        {QString(512, 'x'), QString(512, 'x')},
        {QString(513, 'x'), ""},
    };
    for (const auto& start : starts) {
        const LaterStart later = claim_from_a_later_start(session.path(), start.given);
        EXPECT_EQ(later.claim, "raised") << start.given.toStdString();
        EXPECT_EQ(later.holder_pid, qint64(::getpid())) << start.given.toStdString();
        ASSERT_FALSE(tokens_received.isEmpty()) << start.given.toStdString();
        EXPECT_EQ(tokens_received.takeFirst(), start.received) << start.given.toStdString();
    }
    // However long the holder has run: its lock does not go stale with age.
    QFile lock(lock_in(session.path()));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    lock.close();
    EXPECT_EQ(claim_from_a_later_start(session.path()).claim, "raised");
}

TEST(SingleInstance, AHolderThatDoesNotAnswerOrNoLockAtAllLetsTheStartGoOn) {
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    SingleInstance first(session.path());
    ASSERT_EQ(outcome(first.claim(10s)), "first");
    // This thread, which would run the holder's events, waits in the later start: no answer.
    SingleInstance later(session.path());
    const zelvar::Result<Claim> claim = later.claim(200ms);
    ASSERT_FALSE(claim);
    EXPECT_EQ(claim.problem().code, int(ClaimFault::not_answering));
    EXPECT_FALSE(claim.problem().text.empty());
    EXPECT_EQ(later.holder_pid(), qint64(::getpid()));
}

// The lock and socket go only into a folder that is this user's alone: in any other the
// claim is unchecked and leaves nothing behind, in that folder or in the current one.
TEST(SingleInstance, OnlyAFolderPrivateToTheUserHoldsTheSession) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString shared = base.filePath("shared"), sticky = base.filePath("sticky"),
                  others = base.filePath("others"), file = base.filePath("file");
    ASSERT_TRUE(QDir().mkdir(shared) && QDir().mkdir(sticky) && QDir().mkdir(others));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
    QFile(file).open(QIODevice::WriteOnly);
    // Another user's: as root, a folder handed to nobody; else one of the system's.
    const QString another_users = ::geteuid() == 0 && ::chown(QFile::encodeName(others).constData(), 65534, 65534) == 0
                                      ? others
                                      : QStringLiteral("/usr");
    const QString here = QDir::currentPath();
    const QStringList in_here = QDir(here).entryList({"zelvar-panel.*"});
    struct Case {
        QString directory;
        const char* says;
    } cases[] = {
        {"", "there is none"},
        {"relative", "not a whole path"},
        {base.filePath("missing"), "not a folder"},
        {file, "not a folder"},
        {shared, "open to other users"},
        {sticky, "open to other users"},
        {another_users, "another user's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory.toStdString());
        const zelvar::Result<> private_folder = SingleInstance::check_private_folder(c.directory);
        ASSERT_FALSE(private_folder);
        EXPECT_NE(private_folder.problem().text.find(c.says), std::string::npos) << private_folder.problem().text;
        SingleInstance start(c.directory);
        const std::string claim = outcome(start.claim(200ms));
        EXPECT_TRUE(claim.starts_with("unchecked: no private runtime folder")) << claim;
        if (QFileInfo(c.directory).isDir()) {
            EXPECT_TRUE(QDir(c.directory).entryList({"zelvar-panel.*"}).isEmpty());
        }
    }
    EXPECT_EQ(QDir(here).entryList({"zelvar-panel.*"}), in_here);
    EXPECT_TRUE(SingleInstance::check_private_folder(base.path()));
}

// With no private runtime folder to be had (XDG_RUNTIME_DIR a shared one, and Qt's own
// fallback in the temporary folder not a folder of this user's), the program says so
// once and runs, with no lock or socket anywhere.
TEST(SingleInstance, TheProgramRunsWithoutTheRuleWhereThereIsNoPrivateFolder) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString shared = base.filePath("shared"), temporary = base.filePath("tmp"), current = base.filePath("cwd");
    ASSERT_TRUE(QDir().mkdir(shared) && QDir().mkdir(temporary) && QDir().mkdir(current));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const struct passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    // Where Qt would make its private folder, something else is there first.
    QFile taken(QDir(temporary).filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name)));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    QProcess panel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", shared);
    env.insert("TMPDIR", temporary);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("JACK_DEFAULT_SERVER", "zelvar-no-such-server");
    env.insert("JACK_NO_START_SERVER", "1");
    panel.setProcessEnvironment(env);
    panel.setWorkingDirectory(current);
    panel.start(ZELVAR_PANEL_PATH, QStringList{"--backend", "jack"});
    ASSERT_TRUE(panel.waitForStarted(10000));
    QByteArray err;
    ASSERT_TRUE(zelvar_test::pump_until([&] {
        panel.waitForReadyRead(10);
        err += panel.readAllStandardError();
        return err.contains("no MIDI devices") || panel.state() == QProcess::NotRunning;
    })) << err.toStdString();
    EXPECT_EQ(panel.state(), QProcess::Running) << err.toStdString();
    EXPECT_EQ(err.count("zelvar-panel: no private runtime folder ("), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("this panel runs without the one-panel rule")) << err.toStdString();
    for (const QString& folder : {shared, temporary, current})
        EXPECT_TRUE(QDir(folder).entryList({"zelvar-panel.*"}).isEmpty()) << folder.toStdString();
    panel.terminate();
    EXPECT_TRUE(panel.waitForFinished(10000));
}

TEST(SingleInstance, AKilledPanelLeavesNothingThatBlocksTheNextStart) {
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    auto killed = start_holding_panel(session.path());
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(10000));
    // What it leaves: its lock, naming a process that is gone, and its socket.
    ASSERT_TRUE(QFileInfo::exists(lock_in(session.path())));
    ASSERT_TRUE(QFileInfo::exists(socket_in(session.path())));

    SingleInstance next(session.path());
    ASSERT_EQ(outcome(next.claim(10s)), "first");
    EXPECT_EQ(claim_from_a_later_start(session.path()).claim, "raised");
}

TEST(SingleInstance, TheProgramRaisesTheRunningPanelUnlessAskedForANewInstance) {
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    auto running = start_holding_panel(session.path());

    auto second = start_panel(session.path(), {});
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAllStandardError().contains(
        "zelvar-panel: a panel already runs in this session: its window is raised (--new-instance opens another)"));

    // A new instance runs beside it, and leaves the session to the panel that holds it.
    auto beside = start_panel(session.path(), {"--new-instance"});
    QByteArray beside_err;
    ASSERT_TRUE(zelvar_test::pump_until([&] {
        beside->waitForReadyRead(10);
        beside_err += beside->readAllStandardError();
        return beside_err.contains("no MIDI devices") || beside->state() == QProcess::NotRunning;
    })) << beside_err.toStdString();
    EXPECT_EQ(beside->state(), QProcess::Running) << beside_err.toStdString();
    EXPECT_EQ(claim_from_a_later_start(session.path()).holder_pid, running->processId());

    for (QProcess* panel : {running.get(), beside.get()}) {
        panel->terminate();
        EXPECT_TRUE(panel->waitForFinished(10000));
        EXPECT_EQ(panel->exitCode(), 0);
    }
    // The panel that held the session takes its lock and socket with it.
    EXPECT_FALSE(QFileInfo::exists(lock_in(session.path())));
    EXPECT_FALSE(QFileInfo::exists(socket_in(session.path())));
}
