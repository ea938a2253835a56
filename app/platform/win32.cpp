// The platform-neutral part of the window layer: window classes, the program's windows, the posted
// message queue with its quit request, dispatch and default handling. Native work goes to the
// backend.
#include "app/platform/win32.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/window_backend.h"

// A window as the layer tracks it; handles stay valid (but dead) after destruction.
struct HWND__ {
  // The class name is copied in at creation, so UnregisterClassA can tell whether a live window
  // still uses a class by comparing names.
  std::string className;
  WNDPROC proc = nullptr;
  // The backend's handle. It is set to null on destruction, and NativeWindowOf also checks
  // liveness, so dead windows yield null.
  void* native = nullptr;
  // Cleared by DestroyWindow. The HWND__ object itself stays in State().windows, so a stale handle
  // still points at real memory and IsLive reports false for it.
  bool alive = false;
  bool visible = false;
};

namespace {

struct WindowClass {
  std::string name;
  WNDPROC proc = nullptr;
};

// All state of the window layer.
struct WindowState {
  WindowBackend* backend = nullptr;              // installed backend, not owned
  std::vector<WindowClass> classes;              // registered classes
  // Entries are never erased here, only dropped wholesale by ResetWindowState, which keeps every
  // handle issued since the last reset comparable in IsLive.
  std::vector<std::unique_ptr<HWND__>> windows;  // every window ever created
  std::deque<MSG> posted;                        // posted messages, first in first out
  bool quitPending = false;                      // PostQuitMessage was called
  int quitCode = 0;                              // its exit code
  KeyState keys;                                 // the keys, from the backend's events
  KeySnapshot frameKeys;                         // the keys as the current frame sees them
};

// A function-local static is built on first use, so any call works regardless of static
// initialisation order.
WindowState& State() {
  static WindowState state;
  return state;
}

// Returns the first live window in creation order. PeekMessageA addresses every native event to
// it, so when several windows are live the earliest one gets them all; when none is live the
// result is null.
HWND__* LiveWindow() {
  for (auto& w : State().windows) {
    if (w->alive)
      return w.get();
  }
  return nullptr;
}

WindowClass* FindClass(LPCSTR name) {
  if (name == nullptr)
    return nullptr;
  for (auto& c : State().classes) {
    if (c.name == name)
      return &c;
  }
  return nullptr;
}

// The handle is compared against the list before it is ever dereferenced, so null or foreign
// pointers give false without being read.
bool IsLive(HWND hwnd) {
  for (auto& w : State().windows) {
    if (w.get() == hwnd)
      return w->alive;
  }
  return false;
}

// A dead or unknown handle returns at once, so a second WM_CLOSE never sends WM_DESTROY again.
void DestroyWindow(HWND hwnd) {
  if (!IsLive(hwnd))
    return;
  // The procedure sees WM_DESTROY while the native window still exists, as owners expect.
  hwnd->proc(hwnd, WM_DESTROY, 0, 0);
  hwnd->alive = false;
  if (State().backend && hwnd->native)
    State().backend->DestroyNativeWindow(hwnd->native);
  hwnd->native = nullptr;
}

}  // namespace

void SetWindowBackend(WindowBackend* backend) {
  // The keys held so far were another backend's.
  State().keys = KeyState{};
  State().frameKeys = KeySnapshot{};
  State().backend = backend;
}

WindowBackend* CurrentWindowBackend() {
  return State().backend;
}

// Only the installed backend survives the reset. Classes, windows, posted messages, the quit
// request and both key states go back to their defaults.
void ResetWindowState() {
  WindowBackend* backend = State().backend;
  State() = WindowState{};
  State().backend = backend;
}

// Only a null name, meaning the program itself, gets a handle: the address of a static, which is
// non-null and the same on every call. Any named module gives null.
HMODULE GetModuleHandleA(LPCSTR name) {
  static int module = 0;
  if (name != nullptr)
    return nullptr;
  return reinterpret_cast<HMODULE>(&module);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpszClassName == nullptr ||
      wc->lpfnWndProc == nullptr || FindClass(wc->lpszClassName) != nullptr) {
    return 0;
  }
  State().classes.push_back(WindowClass{wc->lpszClassName, wc->lpfnWndProc});
  // The atom is 0xC000 plus the new class count: the first class gets 0xC001 and the second
  // 0xC002. Unregistering lowers the count, so a later registration can get an atom seen before.
  return static_cast<ATOM>(0xC000 + State().classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  auto& classes = State().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    // A null className matches only a class registered under the empty name.
    if (it->name != (className ? className : ""))
      continue;
    for (auto& w : State().windows) {
      // Only live windows block removal. Destroyed windows of the class still carry its name but
      // do not count.
      if (w->alive && w->className == it->name)
        return FALSE;
    }
    classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

// The extended style, style, parent, menu, instance and param are ignored. The window starts
// hidden until ShowWindow.
HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID) {
  WindowClass* cls = FindClass(className);
  WindowBackend* backend = State().backend;
  if (cls == nullptr || backend == nullptr)
    return nullptr;
  void* native = backend->CreateNativeWindow(title ? title : "", x, y, width, height);
  // No HWND__ is made when native creation fails, so a failure leaves nothing behind in the list.
  if (native == nullptr)
    return nullptr;
  auto window = std::make_unique<HWND__>();
  window->className = cls->name;
  window->proc = cls->proc;
  window->native = native;
  window->alive = true;
  State().windows.push_back(std::move(window));
  return State().windows.back().get();
}

BOOL ShowWindow(HWND hwnd, int) {
  if (!IsLive(hwnd))
    return FALSE;
  // Returns the earlier visibility: FALSE on the first call and TRUE afterwards. The backend is
  // asked to show the window every time.
  const BOOL wasVisible = hwnd->visible ? TRUE : FALSE;
  hwnd->visible = true;
  if (State().backend != nullptr)
    State().backend->ShowNativeWindow(hwnd->native);
  return wasVisible;
}

BOOL UpdateWindow(HWND hwnd) {
  return IsLive(hwnd) ? TRUE : FALSE;
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT) {
  if (msg == nullptr)
    return FALSE;
  WindowState& s = State();
  if (!s.posted.empty()) {
    *msg = s.posted.front();
    s.posted.pop_front();
    return TRUE;
  }
  NativeEvent event;
  if (s.backend != nullptr && s.backend->PollEvent(event)) {
    *msg = MSG{LiveWindow(), event.message, event.wParam, event.lParam, timeGetTime(), {}};
    return TRUE;
  }
  // The quit message comes only once posted messages and backend events are both exhausted, and
  // only once per request, because the flag is cleared. The exit code is cast to WPARAM, so -1
  // arrives as the largest unsigned value.
  if (s.quitPending) {
    s.quitPending = false;
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, timeGetTime(), {}};
    return TRUE;
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  // A message for a dead window is dropped without calling its procedure.
  if (msg == nullptr || !IsLive(msg->hwnd))
    return 0;
  return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_CLOSE)
    DestroyWindow(hwnd);
  return 0;
}

// Repeated calls before delivery keep only the latest exit code and still yield a single WM_QUIT.
void PostQuitMessage(int exitCode) {
  State().quitPending = true;
  State().quitCode = exitCode;
}

const KeySnapshot& PollKeys() {
  WindowState& s = State();
  // Events are folded into the persistent key state first, then copied into frameKeys. CurrentKeys
  // therefore returns the same snapshot for the whole frame, even if the backend collects more
  // events meanwhile.
  if (s.backend != nullptr)
    s.keys.Apply(s.backend->TakeKeyEvents());
  s.frameKeys = s.keys.Snapshot();
  return s.frameKeys;
}

const KeySnapshot& CurrentKeys() {
  return State().frameKeys;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  WindowBackend* backend = State().backend;
  if (backend == nullptr) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  } else {
    backend->ShowMessageBox(text ? text : "", caption ? caption : "");
  }
  // The owner and type are ignored; the result is IDOK in both branches.
  return IDOK;
}

DWORD timeGetTime() {
  WindowBackend* backend = State().backend;
  // Without a backend the clock reads 0.
  return backend ? backend->Milliseconds() : 0;
}

void* NativeWindowOf(HWND hwnd) {
  return IsLive(hwnd) ? hwnd->native : nullptr;
}
