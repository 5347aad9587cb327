// Root of every parameter record: a plain record (no virtual operations) allocated as one object
// of the program's allocator, whose memory starts cleared.
#pragma once

#include "app/system/TObject.h"

class FoncParam : public TObject {};
