// A street cache of the benchmark's own: XDG_CACHE_HOME pointed at a fresh folder under the
// system's temporary folder for as long as the object lives, so that the streets generated for
// junction files are neither read from nor written to the user's cache. Programs the benchmark
// starts inherit it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class PrivateCache {
 public:
  PrivateCache() {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "kz-bench-cache-XXXXXX").string();
    // Only an absolute path is taken as the cache's place.
    if (!ec && pattern.front() == '/' && mkdtemp(pattern.data()) != nullptr) {
      folder_ = pattern;
      setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    }
  }
  ~PrivateCache() {
    if (folder_.empty())
      return;
    unsetenv("XDG_CACHE_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PrivateCache(const PrivateCache&) = delete;
  PrivateCache& operator=(const PrivateCache&) = delete;

  // Whether the folder was made and XDG_CACHE_HOME points at it.
  bool Ready() const { return !folder_.empty(); }

 private:
  std::string folder_;
};
