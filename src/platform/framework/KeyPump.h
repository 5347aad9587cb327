// Keys during long computations. A computation that runs inside an event handler polls the key map
// (KbArret) to learn whether the user asked it to stop; the map is fed from key events, which wait
// in the window system's queue while the computation holds the event loop. PumpKeyEvents reads
// what waits without letting anything act on the program in the middle of the computation: key
// presses go into the key map, and every event that could draw, take input, close a window or run
// a command is kept aside and handed back to the event loop once the pump ends, in its order.
#pragma once

namespace zun::framework {

// Takes the waiting events in as said above. Nothing outside the main thread, without an
// application, or within a pump.
void PumpKeyEvents();
// True while a pump runs: handlers reached from queued calls wait for the loop (they post
// themselves again) instead of acting.
bool IsPumpingKeys();
// The classic Mac key code of the Qt keys long computations and tools look at; -1 for the others.
int MacKeyCode(int qtKey);

}  // namespace zun::framework
