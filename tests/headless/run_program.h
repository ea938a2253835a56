// Runs the real program in a shell from the repository root, as a user would.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/shell.h"

namespace run {

// Runs the program with `arguments` (shell words) and `environment` (assignments or an `env`
// command put before it); its standard output is dropped, its standard error is put into `err`
// when given. Returns its exit status, or -1 when it did not exit.
inline int Program(const std::string& arguments, const std::string& environment = "",
                   std::string* err = nullptr) {
  const std::string errFile =
      (std::filesystem::temp_directory_path() / ("kreuzvia-err-" + std::to_string(getpid())))
          .string();
  const std::string command = "cd '" KZ_SOURCE_ROOT "' && " + environment + " '" KZ_PROGRAM "' " +
                              arguments + " >/dev/null" +
                              (err != nullptr ? " 2>'" + errFile + "'" : std::string());
  const int status = shell::Run(command);
  if (err != nullptr) {
    std::ifstream in(errFile);
    std::ostringstream text;
    text << in.rdbuf();
    *err = text.str();
    std::remove(errFile.c_str());
  }
  return status;
}

}  // namespace run
