/*
 * Opens files by path on condition that they are regular files, and reads such a file whole into
 * memory up to a size limit. The type is tested on the path and again on the descriptor, because
 * the path may lead elsewhere by the time it is opened. Failures come back as a sentence in error,
 * and a descriptor that is not returned is closed here.
 */
#include "sim/model_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sim/model_text.h"

namespace sim {

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string not_regular(const std::string& what, const std::string& path, mode_t mode) {
    return what + " " + quote_input(path) + " is " + kind_of(mode) + ", not a regular file";
}

std::string cannot_open(const std::string& what, const std::string& path, int error_number) {
    return "cannot open " + what + " " + quote_input(path) + ": " + std::strerror(error_number);
}

}  // namespace

int open_regular_file(const std::string& path, int flags, const std::string& what, std::string& error) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted. A missing file passes
    // this step if O_CREAT is set.
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = not_regular(what, path, st.st_mode);
            return -1;
        }
    } else if (errno != ENOENT || !(flags & O_CREAT)) {
        error = cannot_open(what, path, errno);
        return -1;
    }
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = cannot_open(what, path, errno);
        return -1;
    }
    const bool stat_failed = fstat(fd, &st) != 0;
    if (stat_failed || !S_ISREG(st.st_mode)) {
        // The message is built before close, which may overwrite errno.
        error = stat_failed ? cannot_open(what, path, errno) : not_regular(what, path, st.st_mode);
        close(fd);
        return -1;
    }
    const int status = fcntl(fd, F_GETFL);
    // O_NONBLOCK was wanted for the open itself; the other status flags, such as O_APPEND, are
    // kept.
    if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

bool read_regular_file(const std::string& path, size_t max_bytes, const std::string& what,
                       std::vector<uint8_t>& bytes, std::string& error) {
    const int fd = open_regular_file(path, O_RDONLY, what, error);
    if (fd < 0) return false;
    // Earlier contents are dropped once the file is open. After a later failure bytes may hold the
    // part read so far.
    bytes.clear();
    uint8_t buf[65536];
    for (;;) {
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + what + " " + quote_input(path) + ": " + std::strerror(errno);
            break;
        }
        if (got == 0) {
            close(fd);
            return true;
        }
        // Tested before the insert, so bytes does not grow past the limit. With max_bytes 100, a
        // file of 100 bytes passes and one of 101 fails.
        if (bytes.size() + size_t(got) > max_bytes) {
            error = what + " " + quote_input(path) + " is larger than " + std::to_string(max_bytes) + " bytes";
            break;
        }
        bytes.insert(bytes.end(), buf, buf + got);
    }
    close(fd);
    return false;
}

}  // namespace sim
