// Message boxes shown by a process of their own. SDL shows a box on X11 from a child it forks
// off the calling process, and such a child may meet a lock that another thread of the caller
// held at the fork (the GL driver's, a sanitizer's allocator) and wait for it forever. So the box
// is shown by a fresh start of the caller's own binary, which does nothing else and has no other
// thread; the caller waits for it to end.
#pragma once

#include <optional>

namespace message_box {

// Call first in main, before any other thread starts. In a process started to show a box: shows
// it and returns the status to end with. Otherwise: returns nothing, and from now on Show starts
// this binary to show a box.
std::optional<int> ServeIfAsked(int argc, char** argv);

// Shows `text` under `caption` with one OK button, which Return and Escape press too, and waits
// until the box is closed; false when no box could be shown (no display, no process for it, or
// a binary whose main does not call ServeIfAsked).
bool Show(const char* text, const char* caption);

}  // namespace message_box
