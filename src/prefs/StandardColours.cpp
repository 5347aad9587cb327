/*
 * Maps standard colours through one shared table; a number past its end comes back unchanged.
 */
#include "prefs/StandardColours.h"

#include <vector>

namespace {

std::vector<uint32_t>& Table() {
  static std::vector<uint32_t> table;
  return table;
}

}  // namespace

uint32_t zun::StandardColourIndex(uint32_t k) {
  const std::vector<uint32_t>& table = Table();
  return k < table.size() ? table[k] : k;
}

void zun::SetStandardColourTable(const uint32_t* table, uint32_t count) {
  // With a null table, assign then gets an empty range.
  if (table == nullptr) count = 0;
  Table().assign(table, table + count);
}
