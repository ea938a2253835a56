// Preloaded into the program (LD_PRELOAD) to watch it from outside without test code inside it:
// counts the frames it presents (SDL_GL_SwapWindow) and the times it opens or looks up the street
// model (at least once for every display it builds, so at start and at every system switch: a
// display whose files are cached still looks them up to see whether they changed), and notes the
// milliseconds from its loading to the first frame. Keeps them in the file named by
// KZ_FRAME_COUNT_FILE as "<frames> <street lookups> <ms to first frame>", rewritten after every
// change.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long> frames{0};
std::atomic<long> streetLookups{0};
std::atomic<long> firstFrameMs{0};
const Clock::time_point loaded = Clock::now();

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);

OpenFunction NextOpen() {
  static const auto next = Next<OpenFunction>("open");
  return next;
}

OpenFunction NextOpen64() {
  static const auto next = Next<OpenFunction>("open64");
  return next;
}

int RealOpen(const char* path, int flags, mode_t mode) {
  return NextOpen()(path, flags, mode);
}

void Publish() {
  static const int fd = [] {
    const char* path = std::getenv("KZ_FRAME_COUNT_FILE");
    return path != nullptr ? RealOpen(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
  }();
  if (fd < 0)
    return;
  char line[64];
  // Fixed width, so a rewrite in place never leaves the tail of a longer line behind.
  const int length = std::snprintf(line, sizeof line, "%12ld %12ld %12ld\n", frames.load(),
                                   streetLookups.load(), firstFrameMs.load());
  if (length > 0) {
    // Best effort: a failed write leaves the previous counts in the file.
    [[maybe_unused]] const ssize_t written = pwrite(fd, line, static_cast<size_t>(length), 0);
  }
}

bool IsStreetModel(const char* path) {
  const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  return slash != nullptr && std::strcmp(slash + 1, "street.x") == 0;
}

void CountStreet(const char* path) {
  if (!IsStreetModel(path))
    return;
  ++streetLookups;
  Publish();
}

// Counts the opening, then opens through `next`, passing on the mode argument, which exists only
// when the flags create a file.
int CountAndOpen(OpenFunction next, const char* path, int flags, va_list arguments) {
  const bool creates = (flags & (O_CREAT | O_TMPFILE)) != 0;
  const mode_t mode = creates ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
  CountStreet(path);
  return next(path, flags, mode);
}

}  // namespace

extern "C" {

void SDL_GL_SwapWindow(SDL_Window* window) {
  static const auto next = Next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
  next(window);
  if (++frames == 1) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - loaded);
    firstFrameMs = static_cast<long>(elapsed.count());
  }
  Publish();
}

FILE* fopen(const char* path, const char* mode) {
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
  CountStreet(path);
  return next(path, mode);
}

int stat(const char* path, struct stat* info) {
  static const auto next = Next<int (*)(const char*, struct stat*)>("stat");
  CountStreet(path);
  return next(path, info);
}

int stat64(const char* path, struct stat64* info) {
  static const auto next = Next<int (*)(const char*, struct stat64*)>("stat64");
  CountStreet(path);
  return next(path, info);
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = CountAndOpen(NextOpen(), path, flags, arguments);
  va_end(arguments);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = CountAndOpen(NextOpen64(), path, flags, arguments);
  va_end(arguments);
  return fd;
}

}  // extern "C"
