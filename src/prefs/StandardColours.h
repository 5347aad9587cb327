// Colour-table indices of the standard colours, which the records take as their default colours.
// The drawing system fills the table at start-up from its colour table; until it does (and in
// tests), standard colour k is index k.
#pragma once

#include <cstdint>

namespace zun {

uint32_t StandardColourIndex(uint32_t k);
// Installs the table of `count` indices (copied); a null table or a count of 0 removes it.
void SetStandardColourTable(const uint32_t* table, uint32_t count);

}  // namespace zun
