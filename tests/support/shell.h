// Shell commands and programs from the tests, started with posix_spawn. The test processes run
// other threads (the GL driver's, SDL's, a sanitizer's), and a child that posix_spawn makes runs
// none of the parent's code before its exec, so no lock such a thread held can stop it.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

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

// Where a program started with StartProgram writes: descriptors of this process, or -1 for this
// process's own.
struct Streams {
  int out = -1;
  int err = -1;
};

// Starts the program at `path` with the arguments `args`, no shell between, so that its pid is the
// program's. Its standard output and error go to `streams`; SIGINT, SIGTERM and SIGHUP start at
// their default dispositions even where this process ignores them. Its pid, or -1.
inline pid_t StartProgram(const std::string& path, const std::vector<std::string>& args,
                          Streams streams = {}) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams.out >= 0)
    posix_spawn_file_actions_adddup2(&actions, streams.out, STDOUT_FILENO);
  if (streams.err >= 0)
    posix_spawn_file_actions_adddup2(&actions, streams.err, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Whether the process `pid` has a handler of its own for `signal` (false once it is gone).
inline bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1U) != 0;
  }
  return false;
}

}  // namespace shell
