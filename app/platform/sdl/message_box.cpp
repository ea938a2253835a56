// The message box process: started through posix_spawn, which runs nothing of the caller's in the
// new process before the exec, and told by its first argument that it is there for a box.
#include "app/platform/sdl/message_box.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/platform/sdl/x11_display.h"

namespace message_box {
namespace {

// The first argument of a process started for a box, followed by the caption and the text. Not
// an option of the program: a user who passes it gets the box and nothing else.
constexpr const char* kMarker = "--kz-message-box";
// How the box process ends.
constexpr int kClosed = 0;
constexpr int kNotShown = 1;

// The binary's own name as it was started; null until ServeIfAsked has run (no box process then).
const char* ownName = nullptr;

// Shows the box in this process; SDL may fork here, where no other thread runs.
int ShowHere(const char* text, const char* caption) {
  const SDL_MessageBoxButtonData ok{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  // Flags 0: no icon, like a box with only MB_OK.
  const SDL_MessageBoxData box{0, nullptr, caption, text, 1, &ok, nullptr};
  int pressed = -1;
  return SDL_ShowMessageBox(&box, &pressed) == 0 ? kClosed : kNotShown;
}

// Starts this binary to show the box; its process id, or -1.
pid_t Spawn(const char* text, const char* caption) {
  // posix_spawn leaves the strings alone; exec's interface only lacks the const.
  char* const argv[] = {const_cast<char*>(ownName), const_cast<char*>(kMarker),
                        const_cast<char*>(caption), const_cast<char*>(text), nullptr};
  // The caller's mask of blocked signals is its own business: the box takes SIGINT from a terminal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, "/proc/self/exe", nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

// Whether the box process ended having shown the box until it was closed.
bool WaitForClose(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) == -1) {
    if (errno != EINTR)
      return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == kClosed;
}

}  // namespace

std::optional<int> ServeIfAsked(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kMarker) == 0) {
    // Started as /proc/self/exe, the process would be named "exe" where tools list processes by
    // name; it keeps the program's.
    const char* slash = std::strrchr(argv[0], '/');
    prctl(PR_SET_NAME, slash != nullptr ? slash + 1 : argv[0]);
    return ShowHere(argv[3], argv[2]);
  }
  ownName = argc > 0 && argv[0] != nullptr ? argv[0] : "kreuzvia";
  return std::nullopt;
}

bool Show(const char* text, const char* caption) {
  if (ownName == nullptr)
    return false;
  const pid_t pid = Spawn(text, caption);
  if (pid == -1)
    return false;
  const x11_display::FocusWhenShown focus(caption);
  return WaitForClose(pid);
}

}  // namespace message_box
