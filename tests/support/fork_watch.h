// Counts the forks of the test process: a fork while other threads run leaves the child only what
// is safe after a fork, and the program's code must not make one. posix_spawn and vfork, whose
// children run nothing of the caller's before their exec, are not counted.
#pragma once

namespace fork_watch {

// The forks of this process (through fork(), a library's included) since the first call.
int ForksSoFar();

}  // namespace fork_watch
