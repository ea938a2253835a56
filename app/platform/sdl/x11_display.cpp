// The program's X error handlers and the message box's focus. Xlib's default handlers end the
// process through exit(), whose atexit handlers (SDL_Quit among them) talk to the vanished server
// and never return; these end it through _exit() instead, and keep protocol errors during setup
// for the failure line.
#include "app/platform/sdl/x11_display.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

// Xlib last: its internal header defines min and max as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Only for the names of the extensions the display knows, to name the request that failed.
#include <X11/Xlibint.h>

namespace x11_display {
namespace {

// Written in the error handler, where nothing may allocate on behalf of the display.
char setupError[512] = {};
std::atomic<bool> inSetup{true};

// The request as the error database names it, "GLX X_GLXCreateContext" or "X_CreateWindow".
void RequestName(Display* display, const XErrorEvent& event, char* out, std::size_t size) {
  const char* extension = nullptr;
  for (const _XExtension* e = display->ext_procs; e != nullptr; e = e->next) {
    if (e->codes.major_opcode == event.request_code)
      extension = e->name;
  }
  char code[96];
  if (extension != nullptr) {
    std::snprintf(code, sizeof code, "%s.%d", extension, event.minor_code);
  } else {
    std::snprintf(code, sizeof code, "%d", event.request_code);
  }
  char name[128] = {};
  XGetErrorDatabaseText(display, "XRequest", code, "", name, sizeof name);
  const char* space = extension != nullptr ? " " : "";
  if (extension == nullptr)
    extension = "";
  if (name[0] == '\0') {
    std::snprintf(out, size, "%s%srequest %d.%d", extension, space, event.request_code,
                  event.minor_code);
  } else {
    std::snprintf(out, size, "%s%s%s", extension, space, name);
  }
}

void Describe(Display* display, const XErrorEvent& event, char* out, std::size_t size) {
  char text[256] = {};
  XGetErrorText(display, event.error_code, text, sizeof text);
  char request[256] = {};
  RequestName(display, event, request, sizeof request);
  std::snprintf(out, size, "; X error %s in %s", text, request);
}

int OnProtocolError(Display* display, XErrorEvent* event) {
  if (inSetup) {
    if (setupError[0] == '\0')
      Describe(display, *event, setupError, sizeof setupError);
    return 0;
  }
  char line[512];
  Describe(display, *event, line, sizeof line);
  std::fprintf(stderr, "X11: ignored%s\n", line + 1);
  return 0;
}

// Writes one line and ends at once, without atexit handlers: nothing is left to restore on a
// display that is gone.
int OnLostConnection(Display* display) {
  char line[256];
  const int length = std::snprintf(line, sizeof line, "X11: lost the connection to display %s\n",
                                   DisplayString(display));
  if (length > 0) {
    // Best effort: when standard error fails too, there is no one left to tell.
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, line, static_cast<std::size_t>(length));
  }
  _exit(1);
}

// Compares the bytes of WM_NAME, whatever its encoding (SDL writes UTF-8).
bool IsTitled(Display* display, Window window, const std::string& title) {
  XTextProperty name{};
  if (XGetWMName(display, window, &name) == 0 || name.value == nullptr)
    return false;
  const bool same = std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
  XFree(name.value);
  return same;
}

bool IsMapped(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// Focuses the viewable top-level window titled `title`; false while there is none.
bool FocusTopLevel(Display* display, const std::string& title) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return false;
  bool focused = false;
  for (unsigned i = 0; i < count && !focused; ++i) {
    if (IsTitled(display, children[i], title) && IsMapped(display, children[i])) {
      XSetInputFocus(display, children[i], RevertToPointerRoot, CurrentTime);
      XSync(display, False);
      focused = true;
    }
  }
  if (children != nullptr)
    XFree(children);
  return focused;
}

}  // namespace

void Install() {
  static const bool installed = [] {
    // The program reads keys, never text: Xlib's input method need not parse the locale's compose
    // table (thousands of lines, some 15 ms of every start) unless the user named a file.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    std::signal(SIGPIPE, SIG_IGN);
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnLostConnection);
    return true;
  }();
  (void)installed;
}

void EndSetup() {
  inSetup = false;
}

std::string TakeSetupError() {
  std::string error = setupError;
  setupError[0] = '\0';
  return error;
}

void FocusWhenShown::Closer::operator()(Display* display) const {
  XCloseDisplay(display);
}

FocusWhenShown::FocusWhenShown(std::string title)
    : title_(std::move(title)), display_(XOpenDisplay(nullptr)), thread_([this] { Run(); }) {}

FocusWhenShown::~FocusWhenShown() {
  stop_ = true;
  thread_.join();
}

// Looks for the window every 20 ms on its own connection, which nothing else uses, until it is
// focused or the owner is done with it.
void FocusWhenShown::Run() const {
  if (!display_)
    return;
  while (!stop_ && !FocusTopLevel(display_.get(), title_))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace x11_display
