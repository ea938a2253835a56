// Counted references, change detection and the budget of the asset cache.
#include "render/platform/gl/asset_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <utility>

namespace gl_backend {

// Hands out counted leases on cached entries looked up by name. Each entry is checked against its
// file's size and modification time from stat, so a changed or vanished file is a miss. A Lease
// raises its entry's users and hands it back through AssetCache::Return, which erases an entry
// that is no longer findable or else marks its last use and trims. Trim and Erase keep bytes_
// equal to the total of the held entries, evicting unused entries with the smallest lastUse first;
// leased entries are never evicted, so the total can stay above the budget.
std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  const std::int64_t nanoseconds =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return FileStamp{static_cast<std::int64_t>(info.st_size), nanoseconds};
}

AssetCache::Lease::Lease(AssetCache* cache, Entry* entry) : cache_(cache), entry_(entry) {
  ++entry_->users;
}

AssetCache::Lease::Lease(Lease&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)), entry_(std::exchange(other.entry_, nullptr)) {}

AssetCache::Lease& AssetCache::Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    Return();
    cache_ = std::exchange(other.cache_, nullptr);
    entry_ = std::exchange(other.entry_, nullptr);
  }
  return *this;
}

AssetCache::Lease::~Lease() {
  Return();
}

AssetCache::Asset& AssetCache::Lease::Get() const {
  return *entry_->asset;
}

void AssetCache::Lease::Return() {
  if (entry_ == nullptr)
    return;
  // The entry pointer is cleared before the cache is told, so this lease is already empty if the
  // cache erases the entry.
  cache_->Return(*std::exchange(entry_, nullptr));
  cache_ = nullptr;
}

AssetCache::~AssetCache() {
  assert(std::all_of(entries_.begin(), entries_.end(),
                     [](const std::unique_ptr<Entry>& e) { return e->users == 0; }));
}

AssetCache::Entry* AssetCache::Lookup(const std::string& key) {
  for (const std::unique_ptr<Entry>& entry : entries_) {
    if (entry->findable && entry->key == key)
      return entry.get();
  }
  return nullptr;
}

AssetCache::Lease AssetCache::Find(const std::string& key) {
  Entry* entry = Lookup(key);
  // A nullopt stamp, from a file that is gone or is no longer regular, never equals the stored
  // stamp, so it counts as a miss.
  if (entry != nullptr && StampOf(entry->file) == entry->stamp) {
    ++counters_.hits;
    return Lease(this, entry);
  }
  ++counters_.misses;
  if (entry != nullptr) {
    // Its file changed: those who have it keep it, nobody gets it again.
    entry->findable = false;
    if (entry->users == 0)
      Erase(*entry);
  }
  return {};
}

AssetCache::Lease AssetCache::Insert(const std::string& key, const std::string& file,
                                     const std::optional<FileStamp>& stamp,
                                     std::unique_ptr<Asset> asset, std::size_t bytes) {
  if (Entry* older = Lookup(key)) {
    older->findable = false;
    if (older->users == 0)
      Erase(*older);
  }
  auto entry = std::make_unique<Entry>();
  entry->key = key;
  entry->file = file;
  entry->stamp = stamp.value_or(FileStamp{});
  entry->asset = std::move(asset);
  entry->bytes = bytes;
  entry->findable = stamp.has_value();
  Entry* kept = entry.get();
  entries_.push_back(std::move(entry));
  bytes_ += bytes;
  // The lease is taken before trimming, so the new entry has one user and Trim cannot evict it,
  // even when it alone exceeds the budget.
  Lease lease(this, kept);
  Trim();
  return lease;
}

void AssetCache::Return(Entry& entry) {
  if (--entry.users > 0)
    return;
  if (!entry.findable) {
    Erase(entry);
    return;
  }
  // Each return takes the next tick, so a smaller lastUse means a longer time unused.
  entry.lastUse = ++tick_;
  Trim();
}

void AssetCache::Trim() {
  while (bytes_ > budget_) {
    Entry* oldest = nullptr;
    for (const std::unique_ptr<Entry>& entry : entries_) {
      if (entry->users == 0 && (oldest == nullptr || entry->lastUse < oldest->lastUse))
        oldest = entry.get();
    }
    if (oldest == nullptr)
      return;
    Erase(*oldest);
  }
}

void AssetCache::Erase(const Entry& entry) {
  const auto at = std::find_if(entries_.begin(), entries_.end(),
                               [&](const std::unique_ptr<Entry>& e) { return e.get() == &entry; });
  // The size is subtracted before erasing, because erasing destroys the entry it is read from.
  bytes_ -= entry.bytes;
  entries_.erase(at);
}

}  // namespace gl_backend
