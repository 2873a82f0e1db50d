// The firmware image as a file on the tab: its size, SHA-256 and whether a digest vouches
// for it, and a path that is no image file refused without blocking, with the same reason
// on the tab and at the click (the image's own checks: tests/core/firmware_image_test.cpp).
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/firmware_test_image.h"
#include "tests/window/panel_fixture.h"

using zelvar_test::make_test_image;

namespace {

// The window started on an image file named by --firmware-image, with a unit that needs
// the update.
class FirmwareImageFile : public PanelTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        PanelTest::SetUp();
    }
    void TearDown() override {
        PanelTest::TearDown();
        for (const QString& p : locked) ::chmod(QFile::encodeName(p).constData(), 0700);
    }
    void start_with(const QString& path) {
        PanelTest::TearDown();
        firmware_image = path;
        PanelTest::SetUp();
        z->unit().firmware_update().set_expected_sha256({});
    }
    void connect_old_unit() {
        connect_unit();
        identify(712, 0x0A, "0300");
        fake->sent.clear();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString tab() const { return zelvar_test::firmware_of(*z).label("update_image_text")->text(); }
    QString status() const { return zelvar_test::firmware_of(*z).label("update_text_01")->text(); }

    QTemporaryDir dir;
    QStringList locked;  // made unreadable by the test, opened again at the end
};

}  // namespace

// An image that no digest vouches for: the tab says so, and the click asks first, showing
// the image's digest, with Cancel the default; only "Write" sends anything.
TEST_F(FirmwareImageFile, TheTabShowsTheImagesSizeAndSha256AndAnUnverifiedImageIsAskedAbout) {
    const Bytes image = make_test_image({40, 10, 1000});
    zelvar_test::write_file(path("image.dat").toStdString(), image);
    start_with(path("image.dat"));
    const QString digest = "86c2d1d5822183300d5f48da23d13a117df423ca6d26ffbb42bc795e22b70563";
    const QString described = "Image: " + path("image.dat") +
                              " (named by --firmware-image, not the installed image)\n"
                              "Header: ZELVAR PANEL TEST IMAGE-NOT FW\n"
                              "Size: 1,086 bytes\n"
                              "SHA-256: " + digest + "\n";
    EXPECT_EQ(tab(), described + "Not verified: no digest to compare it with");
    connect_old_unit();
    QString asked;
    auto answer = [&](const QString& button) {
        QTimer::singleShot(0, [&asked, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->text();
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), "Cancel");
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button) b->click();
        });
    };
    const QString question = "This image is not verified: nothing vouches for it (no digest to compare its SHA-256 "
                             "with). SHA-256 " + digest + ". Write it to zelvar HD #0712?";
    answer("Cancel");
    zelvar_test::firmware_of(*z).button("update_button")->click();
    EXPECT_EQ(asked, question);
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_EQ(status(), "Not written: the image is not verified and writing it was not confirmed. Nothing was sent.");
    answer("Write");
    zelvar_test::firmware_of(*z).button("update_button")->click();
    EXPECT_EQ(log_count("Firmware image " + path("image.dat") + ": 1,086 bytes, SHA-256 " + digest), 1);
    EXPECT_EQ(fake->sent.size(), 1u);  // the update request: the image was taken

    // With the maker's digest on the command line the tab says so, and the click asks nothing.
    start_with(path("image.dat"));
    z->unit().firmware_update().set_command_line_sha256(digest.toStdString(), "--firmware-sha256");
    z->unit().firmware_update().set_image_source(path("image.dat"));
    EXPECT_EQ(tab(), described + "Verified: SHA-256 matches the digest of --firmware-sha256");
    connect_old_unit();
    zelvar_test::firmware_of(*z).button("update_button")->click();
    EXPECT_EQ(fake->sent.size(), 1u);
}

// What is not an image file: one reason, the same on the tab at the start and after the
// click as in the refusal, and nothing sent. None of them is opened in a way that could
// block (a FIFO without a writer would).
TEST_F(FirmwareImageFile, WhatIsNoImageFileIsRefusedWithOneReasonEverywhere) {
    ASSERT_EQ(::mkdir(QFile::encodeName(path("folder")).constData(), 0700), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(path("loop")).constData()), 0);
    zelvar_test::write_file(path("unreadable.dat").toStdString(), make_test_image(2, 3));
    ASSERT_EQ(::mkdir(QFile::encodeName(path("closed")).constData(), 0700), 0);
    zelvar_test::write_file(path("closed/image.dat").toStdString(), make_test_image(2, 3));
    const struct {
        QString path;
        QString reason;
        bool needs_permissions;  // only a user other than root can be refused
    } cases[] = {
        {path("missing.dat"), "does not exist", false},
        {path("folder"), "is not a regular file (a directory)", false},
        {path("fifo"), "is not a regular file (a FIFO)", false},
        {"/dev/zero", "is not a regular file (a device)", false},
        {path("loop"), "cannot be opened: too many levels of symbolic links", false},
        {path("unreadable.dat"), "cannot be read: permission denied", true},
        {path("closed/image.dat"), "cannot be reached: permission denied (a folder on its path may not be searched)",
         true},
    };
    ::chmod(QFile::encodeName(path("unreadable.dat")).constData(), 0);
    ::chmod(QFile::encodeName(path("closed")).constData(), 0600);
    locked << path("unreadable.dat") << path("closed");
    for (const auto& c : cases) {
        const std::string what = c.path.toStdString();
        if (c.needs_permissions && ::geteuid() == 0) {
            std::printf("row %s skipped: running as root, which may read and search anything\n", what.c_str());
            continue;
        }
        start_with(c.path);
        const QString at_start = tab();
        EXPECT_EQ(at_start, "Image: " + c.path + " (named by --firmware-image, not the installed image)\nThis file " +
                                c.reason + ". No update can be made until the maker's image is there.")
            << what;
        connect_old_unit();
        if (c.reason == "does not exist") {
            // No image found: the button cannot be used, and says why; the update itself
            // refuses with the same reason.
            EXPECT_FALSE(zelvar_test::firmware_of(*z).button("update_button")->isEnabled());
            EXPECT_TRUE(zelvar_test::firmware_of(*z).button("update_button")->toolTip().contains(c.path)) << zelvar_test::firmware_of(*z).button("update_button")->toolTip().toStdString();
            z->unit().start_update();
        } else {
            EXPECT_TRUE(zelvar_test::firmware_of(*z).button("update_button")->isEnabled()) << what;
            zelvar_test::firmware_of(*z).button("update_button")->click();
        }
        EXPECT_TRUE(status().startsWith("Firmware image refused, nothing was sent: " + c.path + " " + c.reason + "."))
            << status().toStdString();
        EXPECT_EQ(tab(), at_start) << what;
        EXPECT_TRUE(fake->sent.empty()) << what;
        EXPECT_FALSE(z->unit().firmware_update().running()) << what;
    }
}
