// The display filter by element kind, shared by the display preference page and the code that
// reads placed drawings and library objects.
#pragma once

#include <cstdint>

class BaseDD;

// Gives every element whose type code has the low byte of `kind` the display mode: 1 shown, 2 shown
// simplified, 3 hidden; their display lists are marked stale and the database modified. Answers 0
// when an element of the kind exists, 1 otherwise, and 1 without any change for another mode.
short UpdateFlagAffichageBDD(BaseDD* base, uint32_t kind, int32_t mode);
