// The digest that vouches for a firmware image: from the build, a digest file beside the
// image or the command line. A damaged image that keeps its layout is refused by it; an
// image that nothing vouches for is written only when the user says so; a digest file that
// cannot be used refuses the image rather than being passed over.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "firmware/image_digest.h"
#include "firmware/sha256.h"
#include "firmware/update_sequence.h"
#include "protocol/commands.h"
#include "tests/bytes.h"
#include "tests/firmware_test_image.h"
#include "tests/manual_timers.h"

using firmware::StartCheck;
using firmware::UpdateStep;
using zelvar_test::make_test_image;

namespace {

const Bytes kUpdateRequest = hex("F0 2C 5A 56 0B F7");

class DigestLink : public firmware::UpdateLink {
public:
    void send(std::span<const uint8_t> bytes, std::function<void(bool)> done) override {
        sent.emplace_back(bytes.begin(), bytes.end());
        if (done) done(true);
    }
    zelvar::Result<> reconnect(const std::string&) override { return {}; }
    std::string unit_port() const override { return "zelvar HD:midi"; }
    std::vector<std::string> ports() const override { return {"zelvar HD:midi"}; }
    uint64_t delivery_faults() const override { return 0; }
    bool may_lose_messages_under_load() const override { return false; }
    bool connected() const override { return true; }
    void release() override {}
    void pick_again() override {}
    std::vector<Bytes> sent;
};

void write_text(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

std::string digest_of(const Bytes& b) { return firmware::sha256_hex(b); }

// The maker's image, and what can happen to a copy of it without breaking its layout.
const Bytes kMakers = make_test_image({40, 10, 1000, 25});

Bytes cut_at_line_end() { return Bytes(kMakers.begin(), kMakers.end() - 26); }  // the last line gone
Bytes byte_changed() {
    Bytes b = kMakers;
    b[60] ^= 0x01;  // still a 7-bit byte, still no carriage return
    return b;
}
Bytes lines_dropped() {
    Bytes b = kMakers;
    b.erase(b.begin() + 33, b.begin() + 33 + 41);  // the first data line
    return b;
}
// A maker's image with bytes after its last carriage return that are not padding.
Bytes with_trailer() {
    Bytes b = kMakers;
    for (char c : std::string("END OF IMAGE")) b.push_back(uint8_t(c));
    return b;
}

}  // namespace

// Each image under each source of a digest: refused before anything is sent, asked about,
// or written. With the maker's digest a damaged copy is refused and the maker's file with a
// trailer is written (its trailer never sent); with no digest a damaged copy that keeps its
// layout can only be asked about, and the trailer reads as a cut file.
TEST(ImageDigest, EachImageUnderEachDigestSourceIsRefusedAskedOrWritten) {
    enum Outcome { refused, asked, written };
    enum Source { none, build, side_file, option };
    const struct {
        const char* name;
        Bytes image;
        Bytes makers;  // the file the maker's digest is of
        Outcome without_digest, with_makers_digest;
    } images[] = {
        {"good", kMakers, kMakers, asked, written},
        {"cut at a line end", cut_at_line_end(), kMakers, asked, refused},
        {"a byte changed within 7 bits", byte_changed(), kMakers, asked, refused},
        {"lines dropped", lines_dropped(), kMakers, asked, refused},
        {"trailer after the last carriage return", with_trailer(), with_trailer(), refused, written},
    };
    const std::string wrong = digest_of(hex("41 42 43"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ZF0301.dat");
    const QString side = path + ".sha256";
    const QString source_names[] = {"", "this build", side, "--firmware-sha256"};

    for (const auto& im : images)
        for (Source source : {none, build, side_file, option})
            for (bool makers : {true, false}) {
                if (source == none && !makers) continue;
                const std::string what = std::string(im.name) + ", source " + std::to_string(source) +
                                         (makers ? ", the maker's digest" : ", another digest");
                DigestLink link;
                ManualTimers timers;
                firmware::UpdateSequence update(link, timers);
                QString status, tab;
                QObject::connect(&update, &firmware::UpdateSequence::status_changed,
                                 [&](const zelvar::WindowText& t) { status = QString::fromStdString(t.english()); });
                QObject::connect(&update, &firmware::UpdateSequence::image_described,
                                 [&](const zelvar::WindowText& t) { tab = QString::fromStdString(t.english()); });
                update.set_expected_sha256({});
                QFile::remove(side);
                zelvar_test::write_file(path.toStdString(), im.image);
                const std::string digest = makers ? digest_of(im.makers) : wrong;
                if (source == build) update.set_expected_sha256(digest);
                if (source == side_file) write_text(side, QByteArray::fromStdString(digest + "  ZF0301.dat\n"));
                if (source == option) update.set_command_line_sha256(digest, "--firmware-sha256");
                update.set_image_source(path);

                const Outcome expected =
                    source == none ? im.without_digest : makers ? im.with_makers_digest : refused;
                const protocol::Identity loader{protocol::kIdentityBootLoader, 712, protocol::kNoFirmware};
                const StartCheck check = update.check_start(loader);
                EXPECT_EQ(check.outcome, expected == refused ? StartCheck::kRefused
                                         : expected == asked ? StartCheck::kNeedsConfirmation
                                                             : StartCheck::kReady)
                    << what << ": " << status.toStdString();
                // The tab says the same before the click.
                const QString last = tab.section('\n', -1);
                const QString image_digest = QString::fromStdString(digest_of(im.image));
                if (source == none)
                    EXPECT_EQ(last, "Not verified: no digest to compare it with") << what;
                else if (image_digest == QString::fromStdString(digest))
                    EXPECT_EQ(last, "Verified: SHA-256 matches the digest of " + source_names[source]) << what;
                else
                    EXPECT_EQ(last, "Refused: SHA-256 does not match the digest of " + source_names[source] + " (" +
                                        QString::fromStdString(digest) + ")")
                        << what;

                if (expected == refused) {
                    update.start(loader, true);  // not even when the user would allow it
                    EXPECT_TRUE(status.startsWith("Firmware image refused, nothing was sent: ")) << what;
                    if (source != none) {
                        EXPECT_EQ(status, "Firmware image refused, nothing was sent: the SHA-256 of " + path + " is " +
                                              image_digest + ", but the digest of " + source_names[source] + " is " +
                                              QString::fromStdString(digest) +
                                              ". The unit is unchanged; use an intact copy of the maker's image.")
                            << what;
                    }
                    EXPECT_TRUE(link.sent.empty()) << what;
                    continue;
                }
                if (expected == asked) {
                    EXPECT_EQ(QString::fromStdString(check.question.english()), "This image is not verified: nothing vouches for it (no digest to "
                                              "compare its SHA-256 with). SHA-256 " +
                                                  image_digest + ". Write it to zelvar HD #0712?")
                        << what;
                    update.start(loader);  // not confirmed
                    EXPECT_TRUE(link.sent.empty()) << what;
                    EXPECT_EQ(update.step(), UpdateStep::kIdle) << what;
                    update.check_start(loader);
                }
                update.start(loader, expected == asked);
                // The whole image goes out as the boot loader takes it: the bytes after its
                // last carriage return never do.
                timers.advance(0.2 + 5.6);
                while (update.step() == UpdateStep::kWriting) timers.advance(0.001);
                EXPECT_EQ(update.step(), UpdateStep::kFinalPause) << what << ": " << status.toStdString();
                std::vector<Bytes> frames = {kUpdateRequest};
                const auto last_cr = std::find(im.image.rbegin(), im.image.rend(), 0x0D).base();
                for (const Bytes& f : zelvar_test::frames_of(Bytes(im.image.begin(), last_cr))) frames.push_back(f);
                EXPECT_EQ(link.sent, frames) << what;
            }
}

// Answered "Write" for one image, the update writes only that one: a file changed after
// the question is refused.
TEST(ImageDigest, AnImageChangedAfterTheQuestionIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ZF0301.dat");
    DigestLink link;
    ManualTimers timers;
    firmware::UpdateSequence update(link, timers);
    QString status;
    QObject::connect(&update, &firmware::UpdateSequence::status_changed, [&](const zelvar::WindowText& t) {
        status = QString::fromStdString(t.english());
    });
    update.set_expected_sha256({});
    zelvar_test::write_file(path.toStdString(), kMakers);
    update.set_image_source(path);
    ASSERT_EQ(update.check_start({protocol::kIdentityCurrentFirmware, 712, 300}).outcome, StartCheck::kNeedsConfirmation);
    zelvar_test::write_file(path.toStdString(), byte_changed());
    update.start({protocol::kIdentityCurrentFirmware, 712, 300}, true);
    EXPECT_EQ(status, "Firmware image refused, nothing was sent: " + path +
                          " changed after the question (its SHA-256 is now " +
                          QString::fromStdString(digest_of(byte_changed())) +
                          "). Click Update firmware to be asked about it again.");
    EXPECT_TRUE(link.sent.empty());
}

// The digest file: sha256sum's two forms and a digest alone are read; anything else that
// is there refuses the image with the reason, never passes it over for another source.
TEST(ImageDigest, TheDigestFileIsReadSafelyAndAMalformedOneRefuses) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath("ZF0301.dat");
    const QString side = image + ".sha256";
    const std::string d = digest_of(kMakers);
    const QByteArray D = QByteArray::fromStdString(d);
    const QString malformed = "the digest file " + side +
                              " does not hold a SHA-256 digest as sha256sum writes it (64 hex digits, then two "
                              "spaces and ZF0301.dat)";
    const struct {
        const char* name;
        QByteArray text;  // empty: made by the row itself
        QString problem;  // empty: the digest d is read
    } cases[] = {
        {"text mode", D + "  ZF0301.dat\n", ""},
        {"binary mode, upper case, CR LF", D.toUpper() + " *ZF0301.dat\r\n", ""},
        {"the digest alone, no line end", D, ""},
        {"another file's name", D + "  ZF0300.dat\n", "the digest file " + side + " is for \"ZF0300.dat\", not for ZF0301.dat"},
        {"a path, not the name", D + "  firmware/ZF0301.dat\n",
         "the digest file " + side + " is for \"firmware/ZF0301.dat\", not for ZF0301.dat"},
        {"one space", D + " ZF0301.dat\n", malformed},
        {"63 digits", D.left(63) + "  ZF0301.dat\n", malformed},
        {"not hex", "g" + D.mid(1) + "\n", malformed},
        {"BSD style", "SHA256 (ZF0301.dat) = " + D + "\n", malformed},
        {"two lines", D + "  ZF0301.dat\n" + D + "  ZF0300.dat\n",
         "the digest file " + side + " holds 2 lines: it must hold the digest of ZF0301.dat alone"},
        {"empty", "\n", "the digest file " + side + " is empty: it holds no digest"},
        {"8-bit byte", D + "  ZF0301.dat\xE9\n",
         "the digest file " + side + " is not a text file (byte 0xE9 at offset 76)"},
        {"too large", D + "  ZF0301.dat\n" + QByteArray(2000, '\n'),
         "the digest file " + side + " has 2,077 bytes, more than a digest file may have (1,024)"},
        {"a directory", "", "the digest file " + side + " is not a regular file (a directory)"},
        {"a FIFO", "", "the digest file " + side + " is not a regular file (a FIFO)"},
    };
    for (const auto& c : cases) {
        QFile::remove(side);
        ::rmdir(QFile::encodeName(side).constData());
        if (std::string(c.name) == "a directory") ASSERT_EQ(::mkdir(QFile::encodeName(side).constData(), 0700), 0);
        else if (std::string(c.name) == "a FIFO") ASSERT_EQ(::mkfifo(QFile::encodeName(side).constData(), 0600), 0);
        else write_text(side, c.text);
        // The command line's digest is not taken in place of a digest file that is there.
        const zelvar::Result<firmware::ImageDigest> got = firmware::find_image_digest(image, "", d, "--firmware-sha256");
        EXPECT_EQ(QString::fromStdString(zelvar::problem_text(got)), c.problem) << c.name;
        if (c.problem.isEmpty() && got) {
            EXPECT_EQ(got->source, firmware::DigestSource::kSideFile) << c.name;
            EXPECT_EQ(got->sha256, d) << c.name;
        }
    }
    QFile::remove(side);
    ::rmdir(QFile::encodeName(side).constData());

    // First found, first named; a later source that disagrees refuses the image.
    EXPECT_EQ(firmware::find_image_digest(image, d, d, "--sha256")->source_name.english(), "this build");
    EXPECT_EQ(firmware::find_image_digest(image, "", d, "--sha256")->source_name.english(), "--sha256");
    EXPECT_FALSE(firmware::find_image_digest(image, "", "", "--sha256")->found());
    write_text(side, D + "  ZF0301.dat\n");
    const std::string other(64, 'a');
    EXPECT_EQ(QString::fromStdString(zelvar::problem_text(firmware::find_image_digest(image, "", other, "--sha256"))),
              QString::fromStdString("the digest of --sha256 (" + other + ") differs from the digest of ") + side +
                  " (" + D + ")");
    EXPECT_EQ(QString::fromStdString(zelvar::problem_text(firmware::find_image_digest(image, other, "", "--sha256"))),
              "the digest of " + side + " (" + D + ") differs from the digest of this build (" +
                  QString::fromStdString(other) + ")");

    // Digests on the command line: 64 hex digits, either case.
    EXPECT_EQ(firmware::parse_sha256_hex(QString::fromStdString(d).toUpper()), d);
    for (const QString& bad : {QString(), QString::fromStdString(d).left(63), QString::fromStdString(d) + "0",
                              QString::fromStdString(d).replace(0, 1, "x"), " " + QString::fromStdString(d).left(63)})
        EXPECT_FALSE(firmware::parse_sha256_hex(bad)) << bad.toStdString();
}
