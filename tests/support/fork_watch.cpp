// The count comes from a handler that fork() runs in the parent before it forks.
#include "tests/support/fork_watch.h"

#include <pthread.h>

#include <atomic>

namespace fork_watch {
namespace {

std::atomic<int> forks{0};

}  // namespace

int ForksSoFar() {
  static const int watching = pthread_atfork([] { ++forks; }, nullptr, nullptr);
  (void)watching;
  return forks;
}

}  // namespace fork_watch
