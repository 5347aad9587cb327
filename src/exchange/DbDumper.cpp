#include "exchange/DbDumper.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "base/FourCC.h"
#include "base/RunLog.h"
#include "base/SystemUtils.h"
#include "exchange/EntityAttributes.h"
#include "exchange/EntityDumpers.h"
#include "exchange/EntityTranslation.h"
#include "exchange/ImportBuilders.h"
#include "exchange/ImportProgress.h"
#include "exchange/ImportRun.h"
#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "database/KbArret.h"
#include "elements/curves/Segment3.h"
#include "prefs/Messages.h"
#include "geometry/TMatrice4.h"

namespace zun::exchange {

namespace {

constexpr uint32_t kEntitiesPerKeyLook = 16;
constexpr std::size_t kLookAhead = 8;
// The cache lines of a kit entity or record that the walk reads first.
constexpr std::size_t kEntityLines = 4;

// Asks for the first lines of an entity (its kind, its layer's name, a reference's block name) or of
// a table record (its name, its place and its entities).
void PrefetchRecord(const void* record) {
  const char* at = static_cast<const char*>(record);
  for (std::size_t line = 0; line < kEntityLines; ++line) kit::PrefetchLine(at + 64 * line);
}

// Puts back the transform and the by-block colour of the enclosing reference on every way out.
class TransformScope {
 public:
  TransformScope()
      : active_(gMatAcadActive), matrix_(gMat4Acad), inside_(gConversion.inBlockReference),
        r_(gConversion.blockRed), g_(gConversion.blockGreen), b_(gConversion.blockBlue),
        layer_(gConversion.blockLayer) {}
  ~TransformScope() {
    gMatAcadActive = active_;
    gMat4Acad = matrix_;
    ODLeaveBlockReference(inside_, r_, g_, b_, layer_);
  }
  TransformScope(const TransformScope&) = delete;
  TransformScope& operator=(const TransformScope&) = delete;

 private:
  unsigned char active_;
  TMatrice4 matrix_;
  bool inside_;
  uint8_t r_, g_, b_;
  std::string layer_;
};

}  // namespace

uint64_t WalkCost(const kit::Entity& entity) {
  // Asked for every entity stored and walked: the kinds that never carry vertices answer without
  // a look at the class.
  switch (entity.kind) {
    case kit::Kind::kLine:
    case kit::Kind::kArc:
    case kit::Kind::kCircle:
    case kit::Kind::kPoint:
    case kit::Kind::kText:
    case kit::Kind::kBlockReference:
      return 1;
    default:
      break;
  }
  if (const auto* p = dynamic_cast<const kit::LwPolyline*>(&entity)) return 1 + p->vertices.size();
  if (const auto* p = dynamic_cast<const kit::Polyline*>(&entity)) return 1 + p->vertices.size();
  if (const auto* s = dynamic_cast<const kit::Spline*>(&entity)) return 1 + s->controlPoints.size();
  return 1;
}

void DescribeAttributes(const kit::BlockReference& reference, int indent) {
  int number = 0;
  for (const auto& attribute : reference.attributes) {
    if (attribute->erased) continue;
    writeLine(indent, "Attribute " + std::to_string(number++), attribute->tag + " = " + attribute->text, 38);
  }
}

void DbDumper::dump(const kit::Database& db, int indent) { dumpBlocks(db, indent); }

void DbDumper::dumpBlocks(const kit::Database& db, int indent) {
  db_ = &db;
  blocks_.clear();
  budgetKnown_ = false;
  budgetExact_ = false;
  budgetLogged_ = false;
  stopped_ = false;
  sinceKeys_ = 0;
  writeLine(0, "", "", 38);
  writeLine(indent, "<AcDbBlockTable>", "", 38);
  const kit::BlockRecord* model = nullptr;
  for (const auto& record : db.blocks().records()) {
    if (record->erased) continue;
    model = record.get();
    break;
  }
  if (model == nullptr) return;
  blocks_.push_back(model);
  // Escape stops the walk between two entities; what is made stays. The bracket is closed on
  // every way out, a kit error's too.
  struct StopBracket {
    StopBracket() { KbArretStart(0); }
    ~StopBracket() { KbArretEnd(); }
  } const bracket;
  // The entities name their layers and blocks in no order the tables know: their slots are asked
  // for some entities ahead, so that the look-ups of a drawing of a million layers or blocks do
  // not each wait for memory in turn.
  auto const& entities = model->entities;
  // Room for one line's record per entity, asked for once: grown record by record, the document's
  // list copied itself at each step until it was large enough to be mapped, and a drawing of a few
  // megabytes spent a sixth of its import in those copies and the faults of their fresh memory.
  // Room not filled in a mapped block costs nothing; a refusal leaves the growth as it was.
  if (gNewZunBDD != nullptr && !entities.empty())
    gNewZunBDD->ReserverData(static_cast<uint32_t>(std::min<std::size_t>(entities.size(), UINT32_MAX / sizeof(Segment3))),
                             sizeof(Segment3));
  // What was found half the look-ahead back for the entities to come, by their place modulo the
  // look-ahead's half: the translation takes it instead of finding it again. The drawing does not
  // change while it is walked.
  struct Found {
    const kit::Entity* entity = nullptr;
    const kit::LayerRecord* layer = nullptr;
    const kit::BlockRecord* block = nullptr;
  };
  std::array<Found, kLookAhead / 2> found{};
  for (std::size_t i = 0; i < entities.size(); ++i) {
    if (!goOn()) break;
    Found const mine = found[i % found.size()];
    // The entities lie scattered over the heap: each is asked for twice as far ahead, so that the
    // names read for the look-ups' slots are at hand when their turn comes.
    if (i + 2 * kLookAhead < entities.size()) PrefetchRecord(entities[i + 2 * kLookAhead].get());
    if (i + kLookAhead < entities.size()) {
      const kit::Entity& ahead = *entities[i + kLookAhead];
      db.layers().prefetch(ahead.layer);
      if (ahead.kind == kit::Kind::kBlockReference)
        db.blocks().prefetch(static_cast<const kit::BlockReference&>(ahead).blockName);
    }
    // Half as far ahead the slots are at hand: the records they name are asked for, and a
    // reference's block for its first entities.
    if (i + kLookAhead / 2 < entities.size()) {
      const kit::Entity& ahead = *entities[i + kLookAhead / 2];
      Found& next = found[(i + kLookAhead / 2) % found.size()];
      next = Found{&ahead, db.layers().find(ahead.layer), nullptr};
      if (next.layer != nullptr) PrefetchRecord(next.layer);
      if (ahead.kind == kit::Kind::kBlockReference) {
        next.block = db.blocks().find(static_cast<const kit::BlockReference&>(ahead).blockName);
        if (next.block != nullptr) PrefetchRecord(next.block);
      }
    }
    // A reference's block, found two and one entities back, is at hand: where its entities lie
    // is asked for, then its first entity, which the block's walk reads before anything else.
    auto blockAhead = [&](std::size_t k) -> const kit::BlockRecord* {
      if (i + k >= entities.size()) return nullptr;
      Found const& f = found[(i + k) % found.size()];
      bool const own = f.block != nullptr && f.entity == entities[i + k].get() && !f.block->entities.empty();
      return own ? f.block : nullptr;
    };
    if (const kit::BlockRecord* soon = blockAhead(2)) kit::PrefetchLine(soon->entities.data());
    if (const kit::BlockRecord* next = blockAhead(1)) PrefetchRecord(next->entities.front().get());
    const kit::Entity& entity = *entities[i];
    if (entity.erased) continue;
    if (mine.entity != &entity) {
      dumpEntity(entity, indent + 2);
      continue;
    }
    // Cleared on every way out, a kit error's too.
    struct Hint {
      Hint(DbDumper& d, const Found& f) : dumper(d) {
        ODHintLayerRecord(f.entity, f.layer);
        dumper.hintedReference_ = f.entity;
        dumper.hintedBlock_ = f.block;
      }
      ~Hint() {
        ODHintLayerRecord(nullptr, nullptr);
        dumper.hintedReference_ = nullptr;
        dumper.hintedBlock_ = nullptr;
      }
      DbDumper& dumper;
    } const hint(*this, mine);
    dumpEntity(entity, indent + 2);
  }
  blocks_.clear();
}

void DbDumper::reckonBudget() {
  uint64_t stored = 0;
  // Every entity of the drawing is looked at, scattered over the heap: each some entities ahead.
  if (db_ != nullptr)
    for (const auto& record : db_->blocks().records()) {
      auto const& entities = record->entities;
      for (std::size_t k = 0; k < entities.size(); ++k) {
        if (k + kLookAhead < entities.size()) kit::PrefetchLine(entities[k + kLookAhead].get());
        stored += WalkCost(*entities[k]);
      }
    }
  stored_ = stored;
  allowance_ = kReferencedEntitiesFloor + kReferencedEntitiesPerStored * stored;
  budgetExact_ = true;
}

bool DbDumper::goOn() {
  if (stopped_) return false;
  // The keys are looked at every few entities: an entity takes well under a microsecond, the
  // clock reading of a look about as long.
  if (++sinceKeys_ < kEntitiesPerKeyLook) return true;
  sinceKeys_ = 0;
  if (KbArret() == 0) return true;
  stopped_ = true;
  ZunPrintf("The import was stopped with the Escape key: the elements made so far are kept");
  return false;
}

void DbDumper::dumpEntity(const kit::Entity& entity, int indent) {
  // Inside a block reference, every entity counts against the walk's budget.
  if (blocks_.size() > 1) {
    if (budgetLogged_ || !goOn()) return;
    if (!budgetKnown_) {
      // Every stored entity counts at least 1, and model space alone stores this many: the budget
      // is at least that large, and the whole drawing is looked at only when the walk goes past it.
      uint64_t const atLeast = blocks_.front()->entities.size();
      budget_ = allowance_ = kReferencedEntitiesFloor + kReferencedEntitiesPerStored * atLeast;
      budgetKnown_ = true;
      budgetExact_ = false;
    }
    uint64_t const cost = WalkCost(entity);
    if (budget_ < cost && !budgetExact_) {
      uint64_t const made = allowance_ - budget_;
      reckonBudget();
      budget_ = allowance_ - made;
    }
    if (budget_ < cost) {
      // The user decides whether a drawing that multiplies its blocks makes more.
      uint64_t const made = allowance_ - budget_;
      char text[kQuestionTextSize];
      std::snprintf(text, sizeof text,
                    "The block references of this drawing have given %llu entities so far, from %llu stored in "
                    "the file, and give more. Go on importing them?",
                    static_cast<unsigned long long>(made), static_cast<unsigned long long>(stored_));
      if (QuestionStr(kQuestionView2, text) != zun::FourCC("okok")) {
        ZunPrintf("The block references expand to more entities than the drawing can give: the rest is left out");
        budgetLogged_ = true;
        if (gConversion.report != nullptr) gConversion.report->expansionCut = true;
        return;
      }
      budget_ = UINT64_MAX;
    }
    budget_ -= cost;
  }
  const OdDbEntity_Dumper* handler = HandlerFor(entity.kind);
  if (entity.kind == kit::Kind::kBlockReference) {
    explode(static_cast<const kit::BlockReference&>(entity), indent);
  } else {
    uint32_t const before = gNewZunBDD != nullptr ? gNewZunBDD->GetNbElem() : 0;
    if (handler != nullptr) handler->dump(entity, indent);
    if (ImportReport* report = gConversion.report) {
      ++report->entities;
      if (gNewZunBDD != nullptr && gNewZunBDD->GetNbElem() > before) ++report->imported;
      // Names come from the file: past a few hundred kinds, the rest share one line.
      else if (report->notImported.size() < 256 || report->notImported.count(entity.dxfName) != 0)
        ++report->notImported[entity.dxfName];
      else
        ++report->notImported["(other kinds)"];
    }
  }
  if (entity.extensionDictionary != 0) dumpObject(entity.extensionDictionary, "ACAD_XDICTIONARY", indent);
  if (ImportProgressShown()) AfficheProgression(1, nullptr, gNbRead.data(), 0, GetZunMessage(94), nullptr);
}

void DbDumper::explode(const kit::BlockReference& reference, int indent) {
  short const layer = ODToZunLayer(reference), colour = ODToZunColor(reference);
  const kit::BlockRecord* block = nullptr;
  if (&reference == hintedReference_) block = hintedBlock_;
  else if (db_ != nullptr) block = db_->blocks().find(reference.blockName);
  if (block == nullptr) {
    if (gConversion.report != nullptr) ++gConversion.report->referencesLeftOut;
    ZunPrintf("Block reference %llX names no block \"%s\": skipped", static_cast<unsigned long long>(reference.handle),
              reference.blockName.c_str());
    return;
  }
  // A block drawn inside itself, directly or through others, would never end.
  if (std::find(blocks_.begin(), blocks_.end(), block) != blocks_.end()) {
    if (gConversion.report != nullptr) ++gConversion.report->referencesLeftOut;
    ZunPrintf("Block \"%s\" is drawn inside itself: the inner reference is skipped", block->name.c_str());
    return;
  }
  if (blocks_.size() > kMaxBlockNesting) {
    if (gConversion.report != nullptr) ++gConversion.report->referencesLeftOut;
    ZunPrintf("Block \"%s\" is nested deeper than %zu references: skipped", block->name.c_str(), kMaxBlockNesting);
    return;
  }
  uint32_t const group = CommencerGroupeOd();
  {
    TransformScope const restore;
    double const u = gAcadToZunUnits;
    kit::Point3 const position = reference.position();
    // A block point p lands at position + R S (p - origin): scaled and rotated about the block's
    // own origin, then moved to the insertion point.
    gMat4Acad.SetTranslate(position.x * u, position.y * u, position.z * u);
    TAngle rotation;
    rotation.SetAngleRadian(reference.rotation);
    gMat4Acad.SetRotZ(&rotation);
    gMat4Acad.SetScale(reference.scaleX, reference.scaleY, reference.scaleZ);
    gMat4Acad.SetTranslate(-block->origin.x * u, -block->origin.y * u, -block->origin.z * u);
    gMatAcadActive = 1;
    ODEnterBlockReference(reference);
    blocks_.push_back(block);
    for (const auto& entity : block->entities)
      if (!entity->erased) dumpEntity(*entity, indent + 1);
    blocks_.pop_back();
  }
  DescribeAttributes(reference, indent);
  ArreterGroupeOd(group, layer, colour);
}

short TraiterInsert(const kit::BlockReference& minsert) {
  short const layer = ODToZunLayer(minsert), colour = ODToZunColor(minsert);
  ODToZunLineStyle(minsert);
  uint32_t const group = CommencerGroupeOd();
  DescribeAttributes(minsert, 0);
  ArreterGroupeOd(group, layer, colour);
  return 0;
}

}  // namespace zun::exchange
