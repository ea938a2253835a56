// The bounded, non-blocking whole-file read shared by every reader of files.
#include "files/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace files {
namespace {

// Closes the descriptor it owns.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// What a file that is not a regular one is, for the reason of its refusal.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode))
    return "a directory";
  if (S_ISFIFO(mode))
    return "a FIFO";
  if (S_ISCHR(mode))
    return "a character device";
  if (S_ISBLK(mode))
    return "a block device";
  if (S_ISSOCK(mode))
    return "a socket";
  return "not a regular file";
}

std::string TooLarge(const std::string& size, std::size_t limit) {
  return "too large: " + size + " bytes, at most " + std::to_string(limit) + " are read";
}

// Checks what fstat says before anything is read: a regular file of at most `limit` bytes.
bool Acceptable(int fd, std::size_t limit, std::size_t& size, std::string& error) {
  struct stat status {};
  if (fstat(fd, &status) != 0)
    return Fail(error, std::string("cannot examine: ") + std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    return Fail(error, std::string("refused: ") + KindOf(status.st_mode) + ", not a regular file");
  if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > limit)
    return Fail(error, TooLarge(std::to_string(status.st_size), limit));
  size = static_cast<std::size_t>(status.st_size);
  return true;
}

// Reads until the end of the file or until limit + 1 bytes are in `data`.
bool ReadAtMost(int fd, std::size_t limit, std::string& data, std::string& error) {
  char buffer[65536];
  while (data.size() <= limit) {
    const std::size_t want = std::min(sizeof buffer, limit + 1 - data.size());
    const ssize_t got = read(fd, buffer, want);
    if (got == 0)
      return true;
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return Fail(error, std::string("cannot read: ") + std::strerror(errno));
    data.append(buffer, static_cast<std::size_t>(got));
  }
  // The file grew after fstat looked at it.
  return Fail(error, TooLarge("more than " + std::to_string(limit), limit));
}

}  // namespace

bool ReadBounded(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
  out.clear();
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0)
    return Fail(error, std::string("cannot open: ") + std::strerror(errno));
  std::size_t size = 0;
  if (!Acceptable(file.get(), limit, size, error))
    return false;
  std::string data;
  data.reserve(size);
  if (!ReadAtMost(file.get(), limit, data, error))
    return false;
  out = std::move(data);
  return true;
}

}  // namespace files
