/*
 * Settles which SHA-256, if any, an image is held to. find_image_digest gathers the candidates in
 * order of precedence and returns the first, provided that the others equal it. The digest file
 * goes through read_regular_file, a size check and parse_digest_file, whose problems are clauses
 * without a subject, so that the caller can put the file's path before them. Digests are compared
 * as plain strings, so they must share one case: parse_sha256_hex lowers the file's digest, and
 * the other two must arrive in lower case. No state is kept between calls.
 */
#include "firmware/image_digest.h"

#include <QFileInfo>

#include <vector>

#include "firmware/image.h"
#include "firmware/image_file.h"
#include "protocol/window_text.h"

namespace firmware {

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Carries the words alone; find_image_digest takes them over and adds the fault code.
zelvar::Problem file_problem(zelvar::WindowText problem) { return zelvar::problem_of(std::move(problem)); }

}  // namespace

std::optional<std::string> parse_sha256_hex(QStringView text) {
    if (text.size() != 64) return std::nullopt;
    std::string digest;
    for (QChar c : text) {
        // The range test must come before the cast, which keeps only the low 8 bits: U+0141 would
        // turn into 0x41, an "A", and pass as a hex digit.
        if (c.unicode() > 0x7F || !is_hex(char(c.unicode()))) return std::nullopt;
        digest.push_back(char(c.toLower().unicode()));
    }
    return digest;
}

QString digest_file_path(const QString& image_path) { return image_path + QStringLiteral(".sha256"); }

zelvar::Result<std::string> parse_digest_file(const QByteArray& text, const QString& image_name) {
    // 7-bit text: printable bytes, tabs and line ends.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Unsigned, since a signed char would make bytes from 0x80 up negative and spoil the
        // comparisons. A UTF-8 byte order mark is refused here, as 0xEF at offset 0.
        const auto b = uint8_t(text[i]);
        if (b >= 0x80 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F)
            return file_problem(WINDOW_TEXT_OF("Firmware update", "is not a text file (byte %1 at offset %2)")
                                    .arg(QString::asprintf("0x%02X", b).toStdString())
                                    .arg(static_cast<long long>(i)));
    }
    std::vector<QByteArray> lines;
    // "X\r\n" splits into "X\r" and an empty piece, which leaves the one line "X". Blank lines are
    // dropped, but a kept line is not trimmed, so a space before the digest makes it malformed.
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.trimmed().isEmpty()) lines.push_back(line);
    }
    if (lines.empty()) return file_problem(WINDOW_TEXT_OF("Firmware update", "is empty: it holds no digest"));
    if (lines.size() > 1)
        return file_problem(WINDOW_TEXT_OF("Firmware update", "holds %1 lines: it must hold the digest of %2 alone")
                                .arg(lines.size())
                                .arg(image_name.toStdString()));
    const QByteArray& line = lines.front();
    const zelvar::WindowText malformed =
        WINDOW_TEXT_OF("Firmware update",
                       "does not hold a SHA-256 digest as sha256sum writes it (64 hex digits, then two spaces and %1)")
            .arg(image_name.toStdString());
    if (line.size() < 64) return file_problem(malformed);
    const std::optional<std::string> digest = parse_sha256_hex(QString::fromLatin1(line.left(64)));
    if (!digest) return file_problem(malformed);
    const QByteArray rest = line.mid(64);
    // Spaces or tabs after a lone digest are accepted.
    if (rest.trimmed().isEmpty()) return *digest;  // the digest alone
    // "  NAME" (text mode) or " *NAME" (binary mode).
    if (rest.size() < 3 || rest[0] != ' ' || (rest[1] != ' ' && rest[1] != '*')) return file_problem(malformed);
    const QString name = QString::fromLatin1(rest.mid(2));
    // An exact match, case included: a NAME with a folder before it or a space after it is
    // refused.
    if (name != image_name)
        return file_problem(WINDOW_TEXT_OF("Firmware update", "is for \"%1\", not for %2")
                                .arg(name.toStdString())
                                .arg(image_name.toStdString()));
    return *digest;
}

zelvar::Result<ImageDigest> find_image_digest(const QString& image_path, const std::string& build_sha256,
                                              const std::string& command_line_sha256, const QString& option_name) {
    auto refused = [](DigestFault fault, zelvar::WindowText why) { return zelvar::problem_of(std::move(why), int(fault)); };
    std::vector<ImageDigest> given;
    if (!build_sha256.empty())
        given.push_back({DigestSource::kBuild, build_sha256, WINDOW_TEXT_OF("Firmware update", "this build")});

    const QString side_path = digest_file_path(image_path);
    // The extra byte lets a file over the limit show itself in what was read, even if its
    // looked-up size was smaller.
    const zelvar::Result<ImageFile> side = read_regular_file(side_path, kDigestFileLimit + 1);
    // Tested before the general failure, because a missing file is a failed read too. Only absence
    // is passed over; a file without read permission, for one, is refused.
    if (!missing(side)) {
        if (!side)
            return refused(DigestFault::kDigestFile, WINDOW_TEXT_OF("Firmware update", "the digest file %1 %2")
                                                         .arg(side_path.toStdString())
                                                         .arg(side.problem().window_text()));
        if (side->size > kDigestFileLimit)
            return refused(DigestFault::kDigestFile,
                           WINDOW_TEXT_OF("Firmware update",
                                          "the digest file %1 has %2 bytes, more than a digest file may have (%3)")
                               .arg(side_path.toStdString())
                               .arg(thousands(side->size))
                               .arg(thousands(kDigestFileLimit)));
        const zelvar::Result<std::string> text = parse_digest_file(side->bytes, QFileInfo(image_path).fileName());
        if (!text)
            return refused(DigestFault::kDigestFile, WINDOW_TEXT_OF("Firmware update", "the digest file %1 %2")
                                                         .arg(side_path.toStdString())
                                                         .arg(text.problem().window_text()));
        given.push_back({DigestSource::kSideFile, *text, zelvar::WindowText::as_is(side_path.toStdString())});
    }
    if (!command_line_sha256.empty())
        given.push_back(
            {DigestSource::kCommandLine, command_line_sha256, zelvar::WindowText::as_is(option_name.toStdString())});

    if (given.empty()) return ImageDigest{};
    // The first one found vouches; one given besides it that says otherwise means that one
    // of them is not the maker's, and no image can match both.
    for (size_t i = 1; i < given.size(); ++i)
        if (given[i].sha256 != given[0].sha256)
            return refused(DigestFault::kDisagree,
                           WINDOW_TEXT_OF("Firmware update", "the digest of %1 (%2) differs from the digest of %3 (%4)")
                               .arg(given[i].source_name)
                               .arg(given[i].sha256)
                               .arg(given[0].source_name)
                               .arg(given[0].sha256));
    return given[0];
}

}  // namespace firmware
