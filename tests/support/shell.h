// Shell commands from the tests, started with posix_spawn. The test processes run other threads
// (the GL driver's, SDL's, a sanitizer's), and a child that posix_spawn makes runs none of the
// parent's code before its exec, so no lock such a thread held can stop it.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace shell {

// Starts `/bin/sh -c command` with this process's environment; its pid, or -1.
inline pid_t Start(const std::string& command) {
  // posix_spawn leaves the strings alone; exec's interface only lacks the const.
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                  const_cast<char*>(command.c_str()), nullptr};
  pid_t pid = -1;
  return posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// Waits for `pid` to end; its exit status, or -1 when it did not exit (or was not started).
inline int Wait(pid_t pid) {
  if (pid < 0)
    return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `/bin/sh -c command` to its end; its exit status, or -1.
inline int Run(const std::string& command) {
  return Wait(Start(command));
}

}  // namespace shell
