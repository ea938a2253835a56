// The asset cache on its own, with stand-in assets over real files: loads of one name share one
// asset, a changed or vanished file is loaded afresh while its holders keep the old one, unused
// assets stay within the budget, and looking at a file never opens it.
#include "render/platform/gl/asset_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/gl/gl_test_support.h"

namespace {

using gl_backend::AssetCache;
using gl_backend::StampOf;

// Notes its name in `freed` when destroyed.
class FakeAsset : public AssetCache::Asset {
 public:
  // Holds a reference to the fixture's freed_. The caches are test locals, so they and their
  // assets are destroyed before the fixture.
  FakeAsset(std::vector<std::string>& freed, std::string name)
      : freed_(freed), name_(std::move(name)) {}
  ~FakeAsset() override { freed_.push_back(name_); }

 private:
  std::vector<std::string>& freed_;
  std::string name_;
};

class AssetCacheTest : public ::testing::Test {
 protected:
  // Writes the file behind `name` (once) and returns its path.
  std::string File(const std::string& name) {
    // Written once, so later calls return the path without changing its stamp.
    if (files_.count(name) == 0)
      files_[name] = dir_.Write(name, "content of " + name);
    return files_[name];
  }
  // A lease on `name`: the cached asset, or a new one `bytes` large when it misses.
  AssetCache::Lease Load(AssetCache& cache, const std::string& name, std::size_t bytes = 10) {
    // Find decides hit or miss. Only on a miss is a new FakeAsset built and inserted with the
    // file's current stamp.
    if (AssetCache::Lease hit = cache.Find(name))
      return hit;
    const std::string path = File(name);
    return cache.Insert(name, path, StampOf(path), std::make_unique<FakeAsset>(freed_, name),
                        bytes);
  }
  static const AssetCache::Asset* Address(const AssetCache::Lease& lease) {
    // The asset's address is its identity: equal addresses mean a shared asset.
    return &lease.As<AssetCache::Asset>();
  }

  gltest::TempDir dir_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> freed_;
};

TEST_F(AssetCacheTest, LoadsOfOneNameShareOneAssetKeptAfterTheLastLease) {
  AssetCache cache(1000);
  AssetCache::Lease first = Load(cache, "a.jpg");
  AssetCache::Lease second = Load(cache, "a.jpg");
  AssetCache::Lease other = Load(cache, "b.jpg");
  EXPECT_EQ(Address(first), Address(second));
  EXPECT_NE(Address(first), Address(other));
  // The finds for a, a and b give one hit and two misses.
  EXPECT_EQ(cache.Count().hits, 1u);
  EXPECT_EQ(cache.Count().misses, 2u);
  first = {};
  second = {};
  // Both assets, 20 bytes in total, fit the 1000-byte budget, so the last lease going does not
  // free them.
  EXPECT_TRUE(freed_.empty()) << "kept for the next load";
  AssetCache::Lease again = Load(cache, "a.jpg");
  EXPECT_EQ(cache.Count().hits, 2u);
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(cache.Bytes(), 20u);
}

TEST_F(AssetCacheTest, AChangedOrVanishedFileIsLoadedAfreshWhileHoldersKeepTheOldAsset) {
  namespace fs = std::filesystem;
  struct Change {
    const char* what;
    void (*apply)(const std::string& path);
  };
  const Change changes[] = {
      {"rewritten longer", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) + 1); }},
      {"touched",
       [](const std::string& p) {
         fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(1));
       }},
      {"removed", [](const std::string& p) { fs::remove(p); }},
      {"replaced by a directory",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
  };
  for (const Change& change : changes) {
    AssetCache cache(1000);
    freed_.clear();
    const std::string name = std::string(change.what) + ".x";
    AssetCache::Lease held = Load(cache, name);
    // File returns the recorded path without rewriting it, so the change stays in place.
    change.apply(File(name));
    // The cached stamp no longer matches the file, so Find misses.
    EXPECT_FALSE(cache.Find(name)) << change.what;
    EXPECT_TRUE(freed_.empty()) << change.what << ": its holder still draws with it";
    // A removed file or a directory has no stamp, so only the two regular-file changes can be
    // reloaded.
    if (fs::is_regular_file(File(name))) {
      AssetCache::Lease fresh = Load(cache, name);
      EXPECT_NE(Address(fresh), Address(held)) << change.what;
      EXPECT_TRUE(cache.Find(name)) << change.what << ": the new one is cached";
    }
    held = {};
    // The replaced asset is not findable any more, so releasing its holder destroys it.
    EXPECT_EQ(freed_, std::vector<std::string>{name}) << change.what << ": dropped when let go";
  }
}

TEST_F(AssetCacheTest, UnusedAssetsGoLeastRecentlyUsedFirstWhenOverTheBudget) {
  AssetCache cache(100);
  AssetCache::Lease a = Load(cache, "a", 40);
  AssetCache::Lease b = Load(cache, "b", 40);
  AssetCache::Lease c = Load(cache, "c", 40);
  // 3 × 40 = 120 is over the 100 budget, but all three are leased, so nothing is freed.
  EXPECT_EQ(cache.Bytes(), 120u) << "what is in use stays, whatever the budget";
  b = {};
  // Releasing b leaves 120 bytes with b unused, so b goes at once and 80 remain.
  EXPECT_EQ(freed_, std::vector<std::string>{"b"});
  a = {};
  c = {};
  // 80 is within budget, so the unused a and c are kept.
  EXPECT_EQ(cache.Bytes(), 80u);
  AssetCache::Lease d = Load(cache, "d", 40);
  // d brings the total to 120. a was released before c, so a is the least recently used and goes
  // first.
  EXPECT_EQ(freed_, (std::vector<std::string>{"b", "a"})) << "a was let go before c";
  EXPECT_TRUE(Load(cache, "c"));
  // The finds for a, b, c and d all missed, so c's find is the only hit.
  EXPECT_EQ(cache.Count().hits, 1u);
}

TEST_F(AssetCacheTest, NeverHoldsMoreThanItsBudgetBeyondWhatIsInUse) {
  constexpr std::size_t kBudget = 100;
  AssetCache cache(kBudget);
  std::mt19937 random(13);
  std::map<int, std::vector<AssetCache::Lease>> held;  // by name
  std::map<int, std::size_t> sizes;
  for (int step = 0; step < 2000; ++step) {
    // Twelve names, each leased zero or more times, either gaining a lease or dropping one.
    const int name = static_cast<int>(random() % 12);
    if (random() % 2 == 0 && !held[name].empty()) {
      held[name].pop_back();
    } else {
      if (sizes.count(name) == 0)
        sizes[name] = 5 + random() % 40;
      held[name].push_back(Load(cache, std::to_string(name), sizes[name]));
    }
    std::size_t inUse = 0;
    // Several leases on one name share one asset, so its size counts once.
    for (const auto& [n, leases] : held)
      inUse += leases.empty() ? 0 : sizes[n];
    // The cache may exceed the budget only by what leases still hold.
    ASSERT_LE(cache.Bytes(), std::max(kBudget, inUse)) << "step " << step;
  }
}

TEST_F(AssetCacheTest, AnAssetWithoutAStampGoesWithItsLastLease) {
  AssetCache cache(1000);
  // Inserted without a stamp: Find never returns it, and it is not kept after its last lease.
  AssetCache::Lease lease =
      cache.Insert("fifo", "fifo", std::nullopt, std::make_unique<FakeAsset>(freed_, "fifo"), 10);
  EXPECT_FALSE(cache.Find("fifo"));
  lease = {};
  EXPECT_EQ(freed_, std::vector<std::string>{"fifo"});
  EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(AssetCacheTest, StampsComeFromMetadataAloneAndOnlyForRegularFiles) {
  const std::string file = File("plain.jpg");
  const std::string fifo = File("plain.jpg") + ".fifo";
  // A FIFO at a path next to the file, so StampOf has to tell a regular file from a FIFO, a
  // directory and a missing path.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO without a writer would block; a stamp must not.
  EXPECT_FALSE(StampOf(fifo));
  EXPECT_FALSE(StampOf(std::filesystem::path(file).parent_path().string()));
  EXPECT_FALSE(StampOf(file + ".missing"));
  ASSERT_TRUE(StampOf(file));
  // The size in the stamp equals the number of bytes written.
  EXPECT_EQ(StampOf(file)->size,
            static_cast<std::int64_t>(std::string("content of plain.jpg").size()));
}

}  // namespace
