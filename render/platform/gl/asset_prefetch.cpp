// The prefetch workers and the hand-over of their results.
#include "render/platform/gl/asset_prefetch.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

namespace gl_backend {

// Decodes a fixed list of requests on up to the given number of worker threads. Each worker claims
// the next unstarted index under the mutex, decodes it without holding the lock and stores the
// outcome in that index's result slot. Finish decodes whatever is left on the calling thread,
// waits until every started decode is stored, then returns the requests paired with their results
// in the original order.
AssetPrefetch::AssetPrefetch(std::vector<LoadRequest> requests, unsigned threads)
    : requests_(std::move(requests)), results_(requests_.size()) {
  const std::size_t count = std::min<std::size_t>(threads, requests_.size());
  try {
    for (std::size_t i = 0; i < count; ++i)
      workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
  } catch (const std::system_error& e) {
    // Fewer workers, or none: Finish decodes what they leave.
    std::fprintf(stderr, "prefetch: no worker thread: %s\n", e.what());
  }
}

// One core is left to the caller and at most four are used: 8 cores give 4 workers, 3 give 2, and
// 0 or 1 give 1.
unsigned AssetPrefetch::ThreadsFor(unsigned cores) {
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

bool AssetPrefetch::DecodeNext() {
  std::size_t index = 0;
  {
    const std::lock_guard lock(mutex_);
    if (begun_ == requests_.size())
      return false;
    index = begun_++;
  }
  Decoded decoded = Decode(requests_[index]);
  {
    const std::lock_guard lock(mutex_);
    results_[index] = std::move(decoded);
    ++done_;
  }
  finished_.notify_all();
  return true;
}

void AssetPrefetch::Work(std::stop_token stop) {
  while (!stop.stop_requested() && DecodeNext()) {
  }
}

std::vector<std::pair<LoadRequest, Decoded>> AssetPrefetch::Finish() {
  while (DecodeNext()) {
  }
  {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_ == begun_; });
  }
  for (std::jthread& worker : workers_)
    worker.join();
  workers_.clear();
  std::vector<std::pair<LoadRequest, Decoded>> out;
  out.reserve(requests_.size());
  for (std::size_t i = 0; i < requests_.size(); ++i)
    out.emplace_back(std::move(requests_[i]), std::move(results_[i]));
  requests_.clear();
  results_.clear();
  begun_ = done_ = 0;
  return out;
}

}  // namespace gl_backend
