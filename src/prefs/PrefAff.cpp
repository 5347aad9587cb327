/*
 * Gives a new display record standard colour 0 as its forced colour.
 */
#include "prefs/PrefAff.h"

#include "prefs/StandardColours.h"

PrefAff::PrefAff() { ForcedColour.Set(zun::StandardColourIndex(0)); }
