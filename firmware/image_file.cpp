#include "firmware/image_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "firmware/image.h"
#include "firmware/sha256.h"
#include "protocol/window_text.h"

namespace firmware {

namespace {

// errno's own text, as a clause: "input/output error".
zelvar::WindowText error_text(int error) {
    switch (error) {
        // The common ones in fixed words, whatever the locale.
        case EACCES: return WINDOW_TEXT_OF("File", "permission denied");
        case ELOOP: return WINDOW_TEXT_OF("File", "too many levels of symbolic links");
        default: break;
    }
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty()) text[0] = text[0].toLower();
    return zelvar::WindowText::as_is(text.toStdString());
}

zelvar::WindowText not_regular(mode_t mode) {
    const zelvar::WindowText kind = S_ISDIR(mode)                     ? WINDOW_TEXT_OF("File", "a directory")
                                    : S_ISFIFO(mode)                  ? WINDOW_TEXT_OF("File", "a FIFO")
                                    : S_ISCHR(mode) || S_ISBLK(mode) ? WINDOW_TEXT_OF("File", "a device")
                                    : S_ISSOCK(mode)                  ? WINDOW_TEXT_OF("File", "a socket")
                                                                      : WINDOW_TEXT_OF("File", "a special file");
    return WINDOW_TEXT_OF("File", "is not a regular file (%1)").arg(kind);
}

// Said of the file; code: the errno, where there is one.
zelvar::Problem refused(zelvar::WindowText problem, int code = 0) { return zelvar::problem_of(std::move(problem), code); }
zelvar::Problem unreadable(int error) {
    return refused(WINDOW_TEXT_OF("File", "cannot be read: %1").arg(error_text(error)), error);
}

// Looking the path up failed: why, in words.
zelvar::Problem not_found(int error) {
    switch (error) {
        case ENOENT: return refused(WINDOW_TEXT_OF("File", "does not exist"), error);
        // A folder on the path that may not be searched: the file may well be there.
        case EACCES:
            return refused(WINDOW_TEXT_OF("File", "cannot be reached: permission denied (a folder on its path may not "
                                                  "be searched)"),
                           error);
        default: return refused(WINDOW_TEXT_OF("File", "cannot be opened: %1").arg(error_text(error)), error);
    }
}

}  // namespace

bool ImageFile::whole() const { return size <= kImageLimit && uint64_t(bytes.size()) == size; }

zelvar::Result<ImageFile> read_image_file(const QString& path) {
    // One byte more than an image may have: a larger file is refused, not cut.
    zelvar::Result<ImageFile> f = read_regular_file(path, kImageLimit + 1);
    if (f && f->whole()) f->sha256 = sha256_hex(f->data());
    return f;
}

zelvar::Result<ImageFile> read_regular_file(const QString& path, uint64_t limit) {
    const QByteArray name = QFile::encodeName(path);
    // Only a regular file is opened: opening a FIFO waits for a writer, and what a
    // device gives is no file's content.
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0) return not_found(errno);
    if (!S_ISREG(st.st_mode)) return refused(not_regular(st.st_mode));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return not_found(error);
        return unreadable(error);
    }
    // What was opened, not what was looked up: the path may have changed in between.
    std::optional<zelvar::Problem> problem;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        problem = unreadable(error);
    } else if (!S_ISREG(st.st_mode)) {
        problem = refused(not_regular(st.st_mode));
    }
    if (problem) {
        ::close(fd);
        return *problem;
    }
    ImageFile f;
    f.bytes.resize(qsizetype(limit));
    qsizetype got = 0;
    while (got < f.bytes.size()) {
        const ssize_t n = ::read(fd, f.bytes.data() + got, size_t(f.bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return unreadable(error);
        }
        if (n == 0) break;
        got += n;
    }
    ::close(fd);
    f.bytes.resize(got);
    f.size = std::max<uint64_t>(uint64_t(st.st_size), uint64_t(got));
    return f;
}

QString size_and_sha256(const ImageFile& file) {
    return QStringLiteral("%1 bytes, SHA-256 %2")
        .arg(QString::fromStdString(thousands(file.size)), QString::fromStdString(file.sha256));
}

}  // namespace firmware
