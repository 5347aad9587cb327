// Root of every parameter record: a plain record (no virtual operations) allocated as one object
// of the program's allocator, whose memory starts cleared.
#pragma once

#include "base/TObject.h"

class FoncParam : public TObject {};
