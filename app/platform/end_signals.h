// The signals that ask the program to end (SIGINT, SIGTERM, SIGHUP), caught so that the program can
// end its own way at the next point it looks: the window closes as from its close button, the
// recorder writes what it has.
#pragma once

namespace end_signals {

// Catches the three signals, once per process, except where they are ignored on purpose (nohup, a
// background job of a shell without job control). A second signal while the first is still
// untaken ends the program the signal's default way: one that does not look cannot hang on.
void Catch();

// The signal of a pending request to end, taken once; 0 when there is none.
int TakeRequest();

}  // namespace end_signals
