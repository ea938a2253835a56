// Generated junction streets kept on disk between runs: the files of a layout are generated once
// and found again by a key made from the layout's exact text. Entries are written atomically; a
// broken entry is ignored and written anew; a folder that cannot be written falls back to a
// private temporary folder, which the caller removes once the files are loaded.
#pragma once

#include <filesystem>
#include <string>

#include "scenegen/junction_layout.h"

namespace scenegen {

// The folder generated streets are kept in: $XDG_CACHE_HOME/kreuzvia when that is an absolute
// path, else $HOME/.cache/kreuzvia; empty when neither can be found.
std::filesystem::path StreetCacheFolder();

// The name under which the street of `layout` is kept (16 hex digits).
std::string StreetKey(const Layout& layout);

// Where the files of a prepared street lie.
struct StreetPaths {
  std::string mesh;
  std::string texture;
  // Non-empty when the files were put in a temporary folder: remove it once they are loaded.
  std::filesystem::path temporary;
  // Whether the files were found in the cache rather than generated.
  bool cached = false;
};

// The street files of `layout` (which must pass CheckLayout): from `folder` when a sound entry is
// there, otherwise generated and stored there (or, when that fails, in a temporary folder). False
// with a reason in `error` only when no files could be made at all.
bool PrepareStreet(const Layout& layout, const std::filesystem::path& folder, StreetPaths& out,
                   std::string& error);

}  // namespace scenegen
