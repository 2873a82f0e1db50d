// The digest that vouches for a firmware image: the SHA-256 the image must have before it
// is written. It comes from, first found first: the build (ZELVAR_FIRMWARE_SHA256), a
// digest file beside the image (ZF0301.dat.sha256, as sha256sum writes it), or the command
// line. An image that nothing vouches for is written only when the user says so.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/result.h"

namespace firmware {

enum class DigestSource { kNone, kBuild, kSideFile, kCommandLine };

struct ImageDigest {
    DigestSource source = DigestSource::kNone;
    std::string sha256;  // lower-case hex, 64 digits; empty without a digest
    // Where it came from, in words that follow "the digest of": "this build", the digest
    // file's path, the option's name.
    zelvar::WindowText source_name;

    bool found() const { return source != DigestSource::kNone; }
};

// Why no digest can be used, as the code of find_image_digest's problem: the image's
// digest file is there but cannot be used, or two digests disagree.
enum class DigestFault { kDigestFile = 1, kDisagree };

// The most a digest file may have: a digest, a name and a line end fit many times over.
constexpr uint64_t kDigestFileLimit = 1024;

// 64 hex digits, either case, as lower-case hex; nothing when the text is anything else.
std::optional<std::string> parse_sha256_hex(QStringView text);

// The digest file of an image: its path and ".sha256".
QString digest_file_path(const QString& image_path);

// What a digest file holds: one line "<64 hex>  NAME", "<64 hex> *NAME" (sha256sum's
// text and binary modes) or "<64 hex>" alone; a NAME must be image_name. The digest, or
// what is wrong with the text, said of the file ("is for \"other.dat\", not for ZF0301.dat").
zelvar::Result<std::string> parse_digest_file(const QByteArray& text, const QString& image_name);

// The digest for the image at image_path: the build's (build_sha256), else the one in the
// image's digest file, else the command line's (command_line_sha256, given by the option
// named option_name); each lower-case hex or empty; none of them: a digest of kNone. A
// digest file that is there but cannot be used is a problem (the image must be refused),
// never passed over; so is a digest given twice that disagrees with the first.
zelvar::Result<ImageDigest> find_image_digest(const QString& image_path, const std::string& build_sha256,
                              const std::string& command_line_sha256, const QString& option_name);

}  // namespace firmware
