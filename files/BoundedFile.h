// Reading a file whole, treating it as hostile: it is opened without blocking and checked to be a
// regular file within a size limit before a single byte is read, so a FIFO, a device, a directory
// or a huge file costs neither time nor memory. Shared by the program files and the assets.
#pragma once

#include <cstddef>
#include <string>

namespace files {

// Reads the regular file at `path` into `out` if it holds at most `limit` bytes, reading at most
// limit + 1 bytes; otherwise returns false with a one-line reason (not naming the path) in `error`
// and leaves `out` empty. Never blocks on a FIFO or a device.
bool ReadBounded(const std::string& path, std::size_t limit, std::string& out, std::string& error);

}  // namespace files
