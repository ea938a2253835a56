// The street cache: <key>.x, <key>.jpg and <key>.sum, which holds each file's size and hash and is
// written last, so an entry counts only once both files are whole.
#include "scenegen/street_cache.h"

#include <stdlib.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "files/BoundedFile.h"
#include "scenegen/junction_street.h"

namespace scenegen {
namespace {

namespace fs = std::filesystem;

// Bumped whenever the generated files change for the same layout.
constexpr const char* kFormat = "kreuzvia junction street 1\n";
// Upper sizes handed to ReadBounded when checking an entry: 4 MiB for the mesh (4 << 20 =
// 4,194,304 bytes), 8 MiB for the texture and 256 bytes for the one-line sum; if ReadBounded fails
// for any file, Sound treats the entry as broken.
constexpr std::size_t kMaxMesh = std::size_t{4} << 20;
constexpr std::size_t kMaxTexture = std::size_t{8} << 20;
constexpr std::size_t kMaxSum = 256;

// XORs in each byte, cast to unsigned char so bytes above 127 are not sign-extended, then
// multiplies; unsigned overflow wraps modulo 2^64 by the language's rules.
std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// Sixteen hex digits plus the terminating NUL fill the 17-byte buffer; zero-padding keeps every
// key and hash the same width, e.g. 255 gives "00000000000000ff".
std::string Hex(std::uint64_t value) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
  return buffer;
}

// Builds "<mesh size> <mesh hash> <texture size> <texture hash>\n"; Sound rebuilds it from the
// bytes it reads and compares whole strings, so any change to either file or to the sum breaks the
// match.
std::string SumText(const StreetFiles& files) {
  return std::to_string(files.mesh.size()) + " " + Hex(Fnv1a(files.mesh)) + " " +
         std::to_string(files.texture.size()) + " " + Hex(Fnv1a(files.texture)) + "\n";
}

struct EntryPaths {
  fs::path mesh, texture, sum;
};

EntryPaths Entry(const fs::path& folder, const std::string& key) {
  return {folder / (key + ".x"), folder / (key + ".jpg"), folder / (key + ".sum")};
}

// Whether the entry's files are there, whole and as their sum says.
bool Sound(const EntryPaths& entry) {
  // The small sum file is read first, so a missing sum ends the check before either large file is
  // read.
  std::string sum, mesh, texture, error;
  if (!files::ReadBounded(entry.sum.string(), kMaxSum, sum, error) ||
      !files::ReadBounded(entry.mesh.string(), kMaxMesh, mesh, error) ||
      !files::ReadBounded(entry.texture.string(), kMaxTexture, texture, error)) {
    return false;
  }
  return sum == SumText({std::move(mesh), std::move(texture)});
}

// Writes `bytes` beside `path` and renames it into place, so readers see all of it or none.
bool WriteAtomically(const fs::path& path, const std::string& bytes) {
  // The process id keeps two processes writing the same entry from sharing one temporary file;
  // being beside the target, the file is renamed within one folder, replacing the target in a
  // single step.
  const fs::path temporary = path.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // close flushes the stream, so checking it afterwards also catches errors that appear only on
    // flushing; a failed temporary is removed.
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temporary, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// The sum is written last, so a failure partway leaves files with no matching sum, which Sound
// rejects and a later run rebuilds; an already existing folder does not set ec.
bool Store(const EntryPaths& entry, const StreetFiles& files) {
  std::error_code ec;
  fs::create_directories(entry.sum.parent_path(), ec);
  return !ec && WriteAtomically(entry.mesh, files.mesh) &&
         WriteAtomically(entry.texture, files.texture) &&
         WriteAtomically(entry.sum, SumText(files));
}

// A fresh private folder under the system's temporary folder; empty when none can be made.
fs::path TemporaryFolder() {
  // mkdtemp replaces the six X's in place through pattern.data() and creates the folder; either
  // failure yields an empty path.
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec)
    return {};
  std::string pattern = (base / "kreuzvia-street-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    return {};
  return pattern;
}

}  // namespace

fs::path StreetCacheFolder() {
  // Only absolute values count: XDG_CACHE_HOME=cache is skipped in favour of HOME.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/')
    return fs::path(xdg) / "kreuzvia";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return fs::path(home) / ".cache" / "kreuzvia";
  return {};
}

std::string StreetKey(const Layout& layout) {
  // kFormat is hashed with the layout text, so changing it gives every layout a new key and old
  // entries are never matched.
  return Hex(Fnv1a(kFormat + LayoutText(layout)));
}

bool PrepareStreet(const Layout& layout, const fs::path& folder, StreetPaths& out,
                   std::string& error) {
  // Cleared first so no field from an earlier call survives any return path.
  out = {};
  const std::string key = "street-" + StreetKey(layout);
  if (!folder.empty()) {
    const EntryPaths entry = Entry(folder, key);
    // A sound entry returns at once with cached set; a missing or broken one falls through and is
    // overwritten by Store.
    if (Sound(entry)) {
      out.mesh = entry.mesh.string();
      out.texture = entry.texture.string();
      out.cached = true;
      return true;
    }
  }
  StreetFiles files;
  if (!BuildJunctionStreet(layout, files, error))
    return false;
  if (!folder.empty()) {
    const EntryPaths entry = Entry(folder, key);
    // Failing to store in the cache folder is not an error; the files go to a temporary folder
    // instead.
    if (Store(entry, files)) {
      out.mesh = entry.mesh.string();
      out.texture = entry.texture.string();
      return true;
    }
  }
  const fs::path temporary = TemporaryFolder();
  const EntryPaths entry = Entry(temporary, key);
  // On failure a partly written temporary folder is removed before the error is reported.
  if (temporary.empty() || !Store(entry, files)) {
    std::error_code ec;
    if (!temporary.empty())
      fs::remove_all(temporary, ec);
    error = "cannot write the junction's street to the cache or a temporary folder";
    return false;
  }
  out.mesh = entry.mesh.string();
  out.texture = entry.texture.string();
  out.temporary = temporary;
  return true;
}

}  // namespace scenegen
