// Decoding the files a start will load on worker threads, while the window, the context and the
// shaders are being made on the main thread; the device then uploads the results on its own
// thread. The workers are joined by Finish or, at the latest, on destruction.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "render/platform/device_backend.h"
#include "render/platform/gl/asset_decode.h"

namespace gl_backend {

class AssetPrefetch {
 public:
  // Starts decoding `requests` on up to `threads` workers (at least one runs the work: without a
  // worker thread, Finish decodes everything).
  AssetPrefetch(std::vector<LoadRequest> requests, unsigned threads);
  // Asks the workers to stop after the file in hand and joins them.
  ~AssetPrefetch() = default;
  AssetPrefetch(const AssetPrefetch&) = delete;
  AssetPrefetch& operator=(const AssetPrefetch&) = delete;

  // Decodes on the calling thread what no worker has begun, waits for the rest, joins the workers
  // and returns each request with its outcome, in request order. Once only.
  std::vector<std::pair<LoadRequest, Decoded>> Finish();

  // Worker threads for a machine with `cores` cores: one fewer (the main thread goes on loading the
  // driver and making the window meanwhile), at least one, at most four.
  static unsigned ThreadsFor(unsigned cores);

 private:
  // Claims the next request nobody has begun and decodes it; false when none is left.
  bool DecodeNext();
  void Work(std::stop_token stop);

  std::vector<LoadRequest> requests_;
  std::vector<Decoded> results_;  // by request; written under `mutex_`
  std::mutex mutex_;
  std::condition_variable finished_;
  std::size_t begun_ = 0;              // requests claimed
  std::size_t done_ = 0;               // requests decoded
  std::vector<std::jthread> workers_;  // declared last: stopped and joined first
};

}  // namespace gl_backend
