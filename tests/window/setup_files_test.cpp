// The set-up files beside the profiles: Back up, Restore with its question, and the
// set-ups saved in the user's data folder (here a folder of the test's own).
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/stat.h>

#include "tests/pump_until.h"
#include "tests/window/panel_fixture.h"
#include "unit/setup_file.h"

namespace {

const Bytes kStatusRequest = hex("F0 2C 5A 56 40 F7");

}  // namespace

class SetupFiles : public PanelTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        saved_data_home_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        PanelTest::SetUp();
        connect_read_out_unit();
    }
    void TearDown() override {
        PanelTest::TearDown();
        qputenv("XDG_DATA_HOME", saved_data_home_);
    }
    QString setups() const { return data_.path() + "/zelvar-panel/setups"; }
    // The unit's set-up as a file, with changes.
    QString write_setup(const QString& name, const std::function<void(unit::SetupFile&)>& change) {
        unit::SetupFile file = unit::setup_file_of(setup(), *z->unit().identity(), QDateTime::currentDateTimeUtc());
        change(file);
        return write_text(name, unit::setup_file_text(file));
    }
    QString write_text(const QString& name, const QByteArray& text) {
        QDir().mkpath(setups());
        const QString path = setups() + "/" + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return path;
    }
    // The file chosen in the open file dialog.
    void choose_file(const char* dialog, const QString& path) {
        auto* d = z->findChild<QFileDialog*>(dialog);
        ASSERT_TRUE(d);
        d->selectFile(path);
        static_cast<QDialog*>(d)->accept();
        QApplication::processEvents();
    }
    QMessageBox* box(const char* name) const { return z->findChild<QMessageBox*>(name); }
    // Restore, or Cancel, in the question.
    void answer(bool restore) {
        QMessageBox* ask = box("restore_setup_question");
        ASSERT_TRUE(ask);
        for (QAbstractButton* b : ask->buttons())
            if ((b->text() == "Restore") == restore) {
                b->click();
                break;
            }
        QApplication::processEvents();
    }

    QTemporaryDir data_;
    QByteArray saved_data_home_;
};

TEST_F(SetupFiles, BackUpWritesTheUnitsSetUpWhereTheUserChose) {
    ASSERT_TRUE(zelvar_test::video_of(*z).button("backup_setup_button")->isEnabled());
    zelvar_test::video_of(*z).button("backup_setup_button")->click();
    auto* dialog = z->findChild<QFileDialog*>("backup_setup_dialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->directory().absolutePath(), setups());  // made for it
    const QString path = setups() + "/studio.json";
    choose_file("backup_setup_dialog", path);
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const zelvar::Result<unit::SetupFile> read = unit::read_setup_file(in.readAll());
    ASSERT_TRUE(read.ok()) << zelvar::problem_text(read);
    unit::SetupFile expected = unit::setup_file_of(setup(), *z->unit().identity(), read->time);
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(read->names[1], "Studio");
    EXPECT_EQ(log_count("Set-up backed up to " + path), 1);
    EXPECT_TRUE(fake->sent.empty());  // a backup reads what the read-out brought
}

TEST_F(SetupFiles, RestoreWritesWhatDiffersOnceTheUserAgrees) {
    const QString path = write_setup("two.json", [](unit::SetupFile& f) {
        f.choices[size_t(unit::Group::sd_standard)] = 2;
        f.choices[size_t(unit::Group::aes)] = 1;
    });
    // Declined: nothing goes to the unit.
    zelvar_test::video_of(*z).tool_button("restore_setup_button")->click();
    choose_file("restore_setup_file_dialog", path);
    ASSERT_TRUE(box("restore_setup_question"));
    EXPECT_TRUE(box("restore_setup_question")->informativeText().contains("sd-standard: "));
    EXPECT_EQ(box("restore_setup_question")->informativeText().count('\n'), 1);  // two items
    answer(false);
    EXPECT_TRUE(fake->sent.empty());

    // Picked from the saved set-ups and agreed: each setting, then its report.
    QMenu* saved = zelvar_test::video_of(*z).tool_button("restore_setup_button")->menu();
    emit saved->aboutToShow();
    QAction* two = nullptr;
    for (QAction* a : saved->actions())
        if (a->text() == "two") two = a;
    ASSERT_TRUE(two);
    two->trigger();
    answer(true);
    EXPECT_FALSE(zelvar_test::video_of(*z).tool_button("restore_setup_button")->isEnabled());  // while it runs
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 44 02 03 F7"), kStatusRequest}));
    // Each next write goes once the report's other listeners have had it (a queued call).
    receive(status_report());
    ASSERT_TRUE(zelvar_test::pump_until([&] { return fake->sent.size() >= 4; }));
    EXPECT_EQ(fake->sent[2], hex("F0 2C 5A 56 44 12 02 F7"));
    EXPECT_EQ(fake->sent[3], kStatusRequest);
    receive(status_report());  // the read-back's request follows
    ASSERT_TRUE(zelvar_test::pump_until([&] { return fake->sent.size() >= 5; }));
    EXPECT_EQ(fake->sent.size(), 5u);
    // The unit here keeps its settings: the read-back says so, an item a line.
    receive(status_report());
    ASSERT_TRUE(zelvar_test::pump_until([&] { return log_messages().filter("Set-up restore: ").size() >= 2; }));
    EXPECT_EQ(fake->sent.size(), 5u);
    const QStringList log = log_messages();
    EXPECT_EQ(log.filter("Set-up restore: ").size(), 2) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter("Set-up restore: sd-standard: the file has ").size(), 1);
    EXPECT_TRUE(zelvar_test::video_of(*z).tool_button("restore_setup_button")->isEnabled());
}

// Each bad file is refused whole with its fault, nothing sent; one that is no regular
// file (a FIFO, a device) is not opened, so the window does not wait on it.
TEST_F(SetupFiles, ABadFileIsRefusedWithItsFaultAndNothingSent) {
    const QByteArray head = R"("format": "zelvar-setup", "version": 1, "model": "zelvar HD", "firmware": 301)";
    auto with = [&head](const QByteArray& rest) { return "{" + head + rest + "}"; };
    const QString fifo = setups() + "/fifo.json";
    QDir().mkpath(setups());
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        const char* fault;  // how the fault begins after the path
    } files[] = {
        {write_text("truncated.json", "{"), "line 1: "},
        {write_text("sd.json", QByteArray(with("")).replace("zelvar HD", "zelvar SD")), "a set-up of a zelvar SD"},
        {fifo, "is not a regular file (a FIFO)"},
        {"/dev/zero", "is not a regular file (a device)"},
        {write_text("big.json", with("") + QByteArray(int(unit::kSetupFileLimit), ' ')), "is larger than"},
        {write_text("huge.json", with(R"(, "serial": 1e19)")), "serial: "},
        {write_text("nul.json", with(R"(, "names": ["A\u0000B", "", "", ""])")),
         "names[1]: 'A\\x00B' has a control character"},
        {write_text("twice.json", with(R"(, "profile": 9, "profile": 2)")), "profile: the key is given twice"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.path.toStdString());
        zelvar_test::video_of(*z).tool_button("restore_setup_button")->click();
        choose_file("restore_setup_file_dialog", f.path);
        QMessageBox* fault = box("restore_setup_fault");
        ASSERT_TRUE(fault);
        EXPECT_TRUE(fault->informativeText().startsWith(f.path + ": " + f.fault)) << fault->informativeText().toStdString();
        EXPECT_FALSE(box("restore_setup_question"));
        fault->close();
        QApplication::processEvents();
        EXPECT_TRUE(fake->sent.empty());
    }
}

// A unit that stops reporting: the restore ends with a line that says so, and the buttons
// come back, rather than waiting for good.
TEST_F(SetupFiles, ARestoreThatHearsNoReportStopsAndSaysSo) {
    const QString path = write_setup("one.json", [](unit::SetupFile& f) { f.choices[size_t(unit::Group::aes)] = 1; });
    zelvar_test::video_of(*z).tool_button("restore_setup_button")->click();
    choose_file("restore_setup_file_dialog", path);
    answer(true);
    EXPECT_EQ(fake->sent, (std::vector<Bytes>{hex("F0 2C 5A 56 44 12 02 F7"), kStatusRequest}));
    EXPECT_FALSE(zelvar_test::video_of(*z).tool_button("restore_setup_button")->isEnabled());
    const QString stopped = QStringLiteral(
        "Set-up restore stopped: zelvar HD did not report its status within 3 s of a change; what was written "
        "before stays");
    EXPECT_TRUE(zelvar_test::pump_until([&] { return log_count(stopped) == 1; }));
    EXPECT_TRUE(zelvar_test::video_of(*z).tool_button("restore_setup_button")->isEnabled());
    EXPECT_EQ(fake->sent.size(), 2u);  // nothing after it
}
