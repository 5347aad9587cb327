// Splitting a chain dimension of a database into separate linear dimensions.
#pragma once

#include <cstdint>

class BaseDD;

namespace zun {

// Replaces the linear dimension `id` of several sub-dimensions by one selected linear dimension
// per sub-dimension and kills it; without room it stops and keeps it (those made stay).
void ExploseCotationL(BaseDD& base, uint32_t id);

}  // namespace zun
