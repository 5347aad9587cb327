// A document database for element tests, and the way tools put elements into it: room at the end
// of the element list, the kind built in place, initialised, given its construction record, and
// committed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "model/Historique.h"
#include "model/RecordFile.h"

namespace zun::test {

// Points equal within rounding.
inline void ExpectNear(XPoint3 const& got, XPoint3 const& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

// Reads one element record the way the element chunk reader does: the 12-byte header, then the kind
// of its type code built in place, in room of `room` bytes (the kind's usual room when 0). Answers
// the reader's code; the element is left in `read`, the list locked, not yet committed.
inline short ReadElementRecord(RecordFile& file, BaseDD& base, std::string const& bytes, uint32_t room,
                               ElemBase** read) {
  short code = 0;
  file.ReadFrom(bytes, [&](TZunFile& f) {
    uint32_t type = 0, length = 0, memory = 0;
    f.Read(&type);
    f.Read(&length);
    f.Read(&memory);
    void* place = base.GetNouveau(room != 0 ? room : zun::ElementRoom(type));
    code = base.InitElem(place, type, &f, room);
    *read = static_cast<ElemBase*>(place);
    return code;
  });
  return code;
}

// Fills a construction record with free points and parameters in order; with `reference` not 0
// the first point is a point on that element.
inline std::function<void(Historique&)> RecordFiller(std::vector<XPoint3> points, std::vector<double> params,
                                                     uint32_t reference = 0) {
  return [=](Historique& h) {
    for (uint32_t k = 0; k < points.size(); ++k) {
      XPoint3 p = points[k];
      PntC point;
      point.Init(&p);
      if (k == 0 && reference != 0) point.Init(ePntCOnElement, &p, reference, 0, 0, 0, nullptr, 0, 0);
      h.SetPntC(point, k + 1);
    }
    for (uint32_t k = 0; k < params.size(); ++k) h.SetParam(params[k], k + 1);
  };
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
