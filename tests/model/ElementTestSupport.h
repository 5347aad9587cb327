// A document database for element tests, and the way tools put elements into it: room at the end
// of the element list, the kind built in place, initialised, given its construction record, and
// committed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "model/Historique.h"

namespace zun::test {

// Points equal within rounding.
inline void ExpectNear(XPoint3 const& got, XPoint3 const& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

class ElementBase : public ::testing::Test {
 protected:
  // With `withUndo` the database keeps the undo ring, as a document's does.
  explicit ElementBase(unsigned char withUndo = 0) { base.IBaseDD(nullptr, withUndo, 1); }
  ~ElementBase() override { base.Unlock(); }

  // Adds an element of kind Kind: `init` initialises it (IElemBase and the kind's fields); with
  // `tool` not 0 it gets a construction record of n points and p parameters that `fill` fills.
  // Answers the new id; the list is left unlocked.
  template <class Kind>
  uint32_t Add(std::function<void(Kind&)> const& init, uint32_t tool = 0, uint32_t n = 0, uint32_t p = 0,
               std::function<void(Historique&)> const& fill = {}) {
    uint32_t const room =
        static_cast<uint32_t>(sizeof(Kind)) + (tool != 0 ? Historique::Taille(n, p) : 0u);
    void* place = base.GetNouveau(room);
    EXPECT_NE(place, nullptr);
    auto* element = new (place) Kind;
    element->SetTailleMax(room);
    element->SetTaille(room);
    init(*element);
    if (tool != 0) {
      Historique* record = nullptr;
      EXPECT_EQ(element->GetNewHistorique(&record, tool, n, p), 0);
      if (fill) fill(*record);
    }
    EXPECT_EQ(base.AjouterElement(element, 0, 0), 0);
    uint32_t const id = element->GetID();
    base.Unlock();
    return id;
  }

  // An element of a kind that names a style by its id (texts, dimensions).
  template <class Kind>
  uint32_t AddStyled(uint32_t style) {
    return Add<Kind>([&](Kind& e) {
      e.IElemBase(&base, nullptr);
      e.SetStyleIndex(style);
    });
  }

  // Element `id`, locked until the next Unlock of the list.
  template <class Kind = ElemBase>
  Kind* Get(uint32_t id) {
    return static_cast<Kind*>(base.ElementAt(id));
  }

  // The ids of a parent's chain of children, in order.
  static std::vector<uint32_t> Chain(BaseDD& in, uint32_t parent) {
    std::vector<uint32_t> ids;
    in.ElementAt(parent)->ForEachEnfant([&](ElemBase* child) {
      ids.push_back(child->GetID());
      return true;
    });
    in.Unlock();
    return ids;
  }
  std::vector<uint32_t> Chain(uint32_t parent) { return Chain(base, parent); }

  uint32_t Flags(uint32_t id) {
    uint32_t const flags = Get(id)->GetFlags();
    base.Unlock();
    return flags;
  }
  void Change(uint32_t id, uint32_t mask, bool on) {
    Get(id)->SetFlag(mask, on);
    base.Unlock();
  }

  BaseDD base;
};

}  // namespace zun::test
