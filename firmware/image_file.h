// Reading a firmware image file: only a regular file is opened, never one that could
// block the panel (a FIFO, a device), and what keeps a file from being used is said in
// the same words wherever it shows (the firmware tab, the refusal at the click).
#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "protocol/result.h"

namespace firmware {

// A file as it was read. What keeps a file from being read is a problem said of the file
// ("does not exist", "is not a regular file (a directory)", "cannot be read: permission
// denied", ...), with the errno as its code where there is one: ENOENT, no such file.
struct ImageFile {
    // Its first bytes, at most one more than an image may have, and the file's size.
    QByteArray bytes;
    uint64_t size = 0;

    std::span<const uint8_t> data() const {
        return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    }
    // Whether bytes holds the whole file (it is no larger than an image may be).
    bool whole() const;
    // The whole file's SHA-256 (lower-case hex), taken once as it is read; empty when the
    // file is not whole.
    std::string sha256;
};

// Looks the path up, opens it only when it is a regular file (without waiting on it),
// and reads at most one byte more than an image may have.
zelvar::Result<ImageFile> read_image_file(const QString& path);
// Whether a read failed because there is no such file.
inline bool missing(const zelvar::Result<ImageFile>& read) { return !read.ok() && read.problem().code == ENOENT; }

// The same for any small file (the image's digest file): at most `limit` bytes of it, and
// its size; no digest is taken.
zelvar::Result<ImageFile> read_regular_file(const QString& path, uint64_t limit);

// The image's size and SHA-256, for a user to compare with the maker's published
// digest: "38,673 bytes, SHA-256 <64 hex digits>".
QString size_and_sha256(const ImageFile& file);

}  // namespace firmware
