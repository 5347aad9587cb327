// The model-space walk of an import: each entity of model space in stored order goes to its
// handler, except plain block references, which are exploded here: the block's entities are walked
// under the reference's transform and the elements they give gathered into one group.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/kit/Database.h"

namespace zun::exchange {

// Deepest nesting of block references the walk follows.
inline constexpr std::size_t kMaxBlockNesting = 64;
// What the walk translates through block references before it asks the user whether to go on,
// counted in entities and their vertices: a floor, and so many for each one the drawing stores.
// A small file whose blocks hold many references to each other can make more elements than any
// memory holds; after a yes the walk makes them all, Escape still stopping it.
inline constexpr uint64_t kReferencedEntitiesFloor = 20000;
inline constexpr uint64_t kReferencedEntitiesPerStored = 32;

class DbDumper {
 public:
  void dump(const kit::Database& db, int indent);
  void dumpBlocks(const kit::Database& db, int indent);
  void dumpEntity(const kit::Entity& entity, int indent);
  // An entity's extension dictionary: nothing is taken from it.
  void dumpObject(kit::Handle, const char*, int) {}

 private:
  void explode(const kit::BlockReference& reference, int indent);
  const kit::Database* db_ = nullptr;
  // The block records being walked, innermost last: a block met again inside itself is skipped.
  std::vector<const kit::BlockRecord*> blocks_;
  // Whether the walk may go on: false once the user stopped it with Escape.
  bool goOn();
  // Entities still to translate through block references before the question, and what the
  // drawing stores; whether the user declined to make more (said once in the log).
  uint64_t budget_ = 0;
  uint64_t allowance_ = 0;
  uint64_t stored_ = 0;
  bool budgetLogged_ = false;
  // The budget is taken at the first block reference, at first from what model space stores: a
  // drawing without any is not walked twice.
  bool budgetKnown_ = false;
  // Whether the budget has been reckoned from every entity stored, once the walk went past the
  // first one.
  bool budgetExact_ = false;
  // The allowance from every entity stored (not the budget left).
  void reckonBudget();
  bool stopped_ = false;
  // The model-space reference being translated and its block, as the walk found it ahead.
  const kit::Entity* hintedReference_ = nullptr;
  const kit::BlockRecord* hintedBlock_ = nullptr;
  // Calls of goOn since it last looked at the keys.
  uint32_t sinceKeys_ = 0;
};

// An entity's share of that budget: 1 and its vertices.
uint64_t WalkCost(const kit::Entity& entity);

// The reference's attributes in the log, numbered from 0.
void DescribeAttributes(const kit::BlockReference& reference, int indent);

}  // namespace zun::exchange
