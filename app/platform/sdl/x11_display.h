// What the program does about the X server itself: its own handlers for protocol errors (kept
// during setup for the one line that reports a failed setup) and for the loss of the display (one
// line, status 1, at once), and the keyboard focus for a message box where no window manager
// gives it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

struct _XDisplay;

namespace x11_display {

// Installs both error handlers and ignores SIGPIPE (a vanished server then shows as a lost
// connection, not as a signal); does nothing when called again. Call before SDL opens the
// display.
void Install();

// Marks the end of setup: from now on a protocol error is written to standard error as one line
// when it happens and is otherwise ignored.
void EndSetup();

// The first protocol error during setup not taken yet, as "; X error <description> in <request>"
// to end the line that reports the failed setup, or empty; taking it clears it.
std::string TakeSetupError();

// For as long as it lives, gives the keyboard focus to the top-level window titled `title` once it
// is shown. Without a window manager no window gets the focus, and keys go to whatever lies under
// the pointer; under one (the window is framed, not top-level) this does nothing. It looks from a
// thread of its own: nothing may fork the process while it lives.
class FocusWhenShown {
 public:
  explicit FocusWhenShown(std::string title);
  ~FocusWhenShown();
  FocusWhenShown(const FocusWhenShown&) = delete;
  FocusWhenShown& operator=(const FocusWhenShown&) = delete;

 private:
  struct Closer {
    void operator()(_XDisplay* display) const;
  };

  void Run() const;

  std::string title_;
  std::unique_ptr<_XDisplay, Closer> display_;  // the thread's own connection
  std::atomic<bool> stop_{false};
  std::thread thread_;  // declared last: it starts when everything it reads is set
};

}  // namespace x11_display
