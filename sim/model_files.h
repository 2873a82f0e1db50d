// The files zelvar-sim is named on its command line (state file, trace file, expected
// image): whoever starts it may name anything, so each is opened only if it is a regular
// file. A FIFO would block the program in open(), a device such as /dev/zero would feed
// it without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Opens path with flags (O_RDONLY; or O_WRONLY | O_APPEND | O_CREAT, which creates a
// file that is not there yet) if it is a regular file: looked at before it is opened,
// opened without waiting (O_NONBLOCK, then blocking again), and looked at once more when
// open, in case it was swapped in between. The descriptor (close-on-exec), or -1 with
// error set to a sentence that names the file as `what` ("state file").
int open_regular_file(const std::string& path, int flags, const std::string& what, std::string& error);

// Reads all of a regular file opened as above, if it holds at most max_bytes. False
// with error set.
bool read_regular_file(const std::string& path, size_t max_bytes, const std::string& what,
                       std::vector<uint8_t>& bytes, std::string& error);

}  // namespace sim
