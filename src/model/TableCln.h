// The clone table: while selected families are copied, entry k stands for the element of id k of
// the source database and tells whether it is copied and, once it is, the id of its copy.
#pragma once

#include <cstdint>

#include "model/Table.h"

struct CloneEntry {
  uint32_t mark = 0;   // 1: to be copied
  uint32_t newId = 0;  // the copy's id in the destination, 0 until copied
  uint32_t reserve = 0;
};

class TableCln : public Table {
 public:
  static constexpr uint32_t kTailleEntree = 12;
};

namespace zun {

// Entry `id` of the table, read without leaving a lock behind; false when it has no entry.
bool ReadCloneEntry(Table* table, uint32_t id, CloneEntry* out);
// Writes entry `id` when it exists; false otherwise.
bool WriteCloneEntry(Table* table, uint32_t id, CloneEntry const& entry);

}  // namespace zun
