// The user's stop of a long computation (drawing a database, perspective and section runs): the
// computation brackets itself with KbArretStart / KbArretEnd and polls KbArret between steps,
// elements and result objects, stopping when it answers 1.
//
// The keys are read at most once per poll interval (the application preference, 0.1 s by default),
// so a poll costs one clock reading in between. Escape alone stops; an arrow key alone stops too
// when the outermost bracket asked for it. Once set, the answer stays until the next outermost
// KbArretStart.
#pragma once

#include <cstdint>

// The answer of the last poll (1 = stop).
extern unsigned char gKbArretStop;
// 1 when the stop came from an arrow key.
extern unsigned char gKbDown;
// 1 when the arrow keys also stop the computation.
extern uint32_t gKbArretFlecheStop;
// Nesting depth of the brackets.
extern uint32_t gKbArretStartCount;
// Tick count (1/60 s) of the last reading of the keys.
extern uint32_t gTickStartRel;

void KbArretStart(unsigned char arrowsStop);
void KbArretEnd();
unsigned char KbArret();
