// Callbacks of the unit dialog and of the layer-setting pop-up, and the unit dialog's scratch unit.
#pragma once

#include "model/Unite.h"

// The unit the unit dialog edits (a copy of the entry's), the length unit while it is open.
extern Unite gTemp;

// Shows the unit's last zero box only for a decimal unit (denominator 0).
void ActionFraction(void* control);
// The test button: the fields go into the scratch unit, which formats the sample length.
void ActionUpdate(void* control);
// A choice of the fixed item or its separator means no layer setting (0).
void ActionSelectReglageCalque(void* control);
