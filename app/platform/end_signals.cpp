// The handler of the signals that ask the program to end, and the request it leaves behind.
#include "app/platform/end_signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace end_signals {
namespace {

enum State : int { kNoRequest, kRequested, kTaken };
volatile std::sig_atomic_t state = kNoRequest;
volatile std::sig_atomic_t requestedBy = 0;

// A second signal arriving while a request is still untaken restores the default action and raises
// it again, so the process ends the signal's own way.
extern "C" void Request(int signal) {
  if (state == kRequested) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  requestedBy = signal;
  state = kRequested;
}

}  // namespace

void Catch() {
  // The static initialiser installs the handlers only on the first call.
  static const bool caught = [] {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction current {};
      // Signals that are currently ignored, or whose disposition cannot be read, are left as they
      // are.
      if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        continue;
      struct sigaction action {};
      action.sa_handler = Request;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)caught;
}

int TakeRequest() {
  if (state != kRequested)
    return 0;
  // After kTaken, a later signal opens a fresh request instead of ending the program.
  state = kTaken;
  return requestedBy;
}

}  // namespace end_signals
