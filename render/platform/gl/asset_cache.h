// The drawing layer's cache of loaded assets (textures, meshes, fonts), keyed by name: every load
// of a name gets a counted reference to the one asset, a file changed since (size or modification
// time) is loaded afresh, and assets nobody uses are kept within a byte budget, least recently used
// going first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gl_backend {

// What a file looked like: a different size or modification time means different content.
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at `path`, from its metadata alone: nothing is opened, so a FIFO
// or device never blocks. None when there is no regular file there.
std::optional<FileStamp> StampOf(const std::string& path);

class AssetCache {
  struct Entry;

 public:
  // Something loaded; it frees what it holds when destroyed.
  class Asset {
   public:
    virtual ~Asset() = default;
  };

  // A counted reference to one asset: the asset stays while a lease on it exists.
  class Lease {
   public:
    Lease() = default;
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();

    explicit operator bool() const { return entry_ != nullptr; }
    // The asset as the type it was inserted with.
    template <typename T>
    T& As() const {
      return static_cast<T&>(Get());
    }

   private:
    friend class AssetCache;
    Lease(AssetCache* cache, Entry* entry);
    Asset& Get() const;
    void Return();

    AssetCache* cache_ = nullptr;  // observed; outlives every lease on it
    Entry* entry_ = nullptr;       // observed; owned by the cache
  };

  // Lookups since the cache was made.
  struct Counters {
    std::uint64_t hits = 0;    // found, file unchanged
    std::uint64_t misses = 0;  // not there, or its file changed
  };

  // Keeps assets nobody uses while all assets together take at most `budgetBytes`.
  explicit AssetCache(std::size_t budgetBytes) : budget_(budgetBytes) {}
  AssetCache(const AssetCache&) = delete;
  AssetCache& operator=(const AssetCache&) = delete;
  // Every lease must have been returned.
  ~AssetCache();

  // A lease on the asset under `key` when the file it came from is unchanged; empty otherwise. An
  // asset whose file changed or went away is dropped (once unused, if it is in use).
  Lease Find(const std::string& key);
  // Caches `asset`, `bytes` large, under `key` as read from `file` when it had `stamp`, and leases
  // it. Without a stamp the asset is not kept for later: it goes with its last lease.
  Lease Insert(const std::string& key, const std::string& file,
               const std::optional<FileStamp>& stamp, std::unique_ptr<Asset> asset,
               std::size_t bytes);

  // Bytes of every asset held, in use or not.
  std::size_t Bytes() const { return bytes_; }
  // Assets held, in use or not.
  std::size_t Size() const { return entries_.size(); }
  std::size_t Budget() const { return budget_; }
  const Counters& Count() const { return counters_; }

 private:
  struct Entry {
    std::string key;
    std::string file;
    FileStamp stamp;
    std::unique_ptr<Asset> asset;
    std::size_t bytes = 0;
    int users = 0;              // leases out
    std::uint64_t lastUse = 0;  // tick of the last return
    bool findable = true;       // false once replaced, or never kept: goes with its last lease
  };

  // One lease fewer; an unused entry is then dropped or kept within the budget.
  void Return(Entry& entry);
  // Drops unused entries, least recently used first, until the budget holds or none is left.
  void Trim();
  void Erase(const Entry& entry);
  Entry* Lookup(const std::string& key);

  std::size_t budget_ = 0;
  std::size_t bytes_ = 0;
  std::uint64_t tick_ = 0;
  Counters counters_;
  std::vector<std::unique_ptr<Entry>> entries_;  // a handful: searched in order
};

}  // namespace gl_backend
