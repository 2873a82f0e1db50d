#include "firmware/image_digest.h"

#include <QFileInfo>

#include <vector>

#include "firmware/image.h"
#include "firmware/image_file.h"

namespace firmware {

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

zelvar::Problem file_problem(const QString& problem) { return {problem.toStdString()}; }

}  // namespace

std::optional<std::string> parse_sha256_hex(QStringView text) {
    if (text.size() != 64) return std::nullopt;
    std::string digest;
    for (QChar c : text) {
        if (c.unicode() > 0x7F || !is_hex(char(c.unicode()))) return std::nullopt;
        digest.push_back(char(c.toLower().unicode()));
    }
    return digest;
}

QString digest_file_path(const QString& image_path) { return image_path + QStringLiteral(".sha256"); }

zelvar::Result<std::string> parse_digest_file(const QByteArray& text, const QString& image_name) {
    // 7-bit text: printable bytes, tabs and line ends.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto b = uint8_t(text[i]);
        if (b >= 0x80 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F)
            return file_problem(QString::asprintf("is not a text file (byte 0x%02X at offset %lld)", b,
                                                  static_cast<long long>(i)));
    }
    std::vector<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.trimmed().isEmpty()) lines.push_back(line);
    }
    if (lines.empty()) return file_problem(QStringLiteral("is empty: it holds no digest"));
    if (lines.size() > 1)
        return file_problem(QStringLiteral("holds %1 lines: it must hold the digest of %2 alone")
                                .arg(lines.size())
                                .arg(image_name));
    const QByteArray& line = lines.front();
    const QString malformed = QStringLiteral(
        "does not hold a SHA-256 digest as sha256sum writes it (64 hex digits, then two spaces and %1)")
                                  .arg(image_name);
    if (line.size() < 64) return file_problem(malformed);
    const std::optional<std::string> digest = parse_sha256_hex(QString::fromLatin1(line.left(64)));
    if (!digest) return file_problem(malformed);
    const QByteArray rest = line.mid(64);
    if (rest.trimmed().isEmpty()) return *digest;  // the digest alone
    // "  NAME" (text mode) or " *NAME" (binary mode).
    if (rest.size() < 3 || rest[0] != ' ' || (rest[1] != ' ' && rest[1] != '*')) return file_problem(malformed);
    const QString name = QString::fromLatin1(rest.mid(2));
    if (name != image_name)
        return file_problem(QStringLiteral("is for \"%1\", not for %2").arg(name, image_name));
    return *digest;
}

zelvar::Result<ImageDigest> find_image_digest(const QString& image_path, const std::string& build_sha256,
                                              const std::string& command_line_sha256, const QString& option_name) {
    auto refused = [](DigestFault fault, const QString& why) { return zelvar::Problem{why.toStdString(), int(fault)}; };
    std::vector<ImageDigest> given;
    if (!build_sha256.empty()) given.push_back({DigestSource::kBuild, build_sha256, QStringLiteral("this build")});

    const QString side_path = digest_file_path(image_path);
    const zelvar::Result<ImageFile> side = read_regular_file(side_path, kDigestFileLimit + 1);
    if (!missing(side)) {
        if (!side)
            return refused(DigestFault::kDigestFile, QStringLiteral("the digest file %1 %2")
                               .arg(side_path, QString::fromStdString(side.problem().text)));
        if (side->size > kDigestFileLimit)
            return refused(DigestFault::kDigestFile, QStringLiteral("the digest file %1 has %2 bytes, more than a digest file may have (%3)")
                               .arg(side_path, QString::fromStdString(thousands(side->size)),
                                    QString::fromStdString(thousands(kDigestFileLimit))));
        const zelvar::Result<std::string> text = parse_digest_file(side->bytes, QFileInfo(image_path).fileName());
        if (!text)
            return refused(DigestFault::kDigestFile, QStringLiteral("the digest file %1 %2")
                               .arg(side_path, QString::fromStdString(text.problem().text)));
        given.push_back({DigestSource::kSideFile, *text, side_path});
    }
    if (!command_line_sha256.empty()) given.push_back({DigestSource::kCommandLine, command_line_sha256, option_name});

    if (given.empty()) return ImageDigest{};
    // The first one found vouches; one given besides it that says otherwise means that one
    // of them is not the maker's, and no image can match both.
    for (size_t i = 1; i < given.size(); ++i)
        if (given[i].sha256 != given[0].sha256)
            return refused(DigestFault::kDisagree, QStringLiteral("the digest of %1 (%2) differs from the digest of %3 (%4)")
                               .arg(given[i].source_name, QString::fromStdString(given[i].sha256),
                                    given[0].source_name, QString::fromStdString(given[0].sha256)));
    return given[0];
}

}  // namespace firmware
