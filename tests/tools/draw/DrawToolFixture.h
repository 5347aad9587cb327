// A document with a recording drawing context, driven by clicks as the view delivers them, for the
// tests of the drawing tools; and the elements of a kind it holds afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "prefs/Messages.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/TestDocument.h"
#include "tools/base/Fonction.h"

namespace zun::test {

class DrawToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    prefs()->fPrefSnap->History = 1;
    SetMessageLineTarget([this](char const* line) { printed.emplace_back(line); });
  }
  void TearDown() override {
    SetMessageLineTarget(nullptr);
    base()->Unlock();
  }

  PreferenceDoc* prefs() { return d.doc.GetPrefDoc(); }
  BaseDD* base() { return d.doc.GetBase(); }
  Fonction* tool() { return d.doc.FonctionActive(); }

  void Choose(short command) {
    ASSERT_TRUE(d.doc.DoMenuCommand(command));
    ASSERT_NE(tool(), nullptr);
    ASSERT_EQ(tool()->GetNumFonction(), static_cast<uint32_t>(command));
  }

  // A click as the view delivers it: the capture of `p`, then the press and the release at its
  // pixel (one pixel per centimetre unless given).
  short ClickC(PntC const& p, CLongPoint_AC pixel) {
    Fonction* const active = tool();
    EXPECT_NE(active, nullptr);
    if (active == nullptr) return -1;
    XPoint3 point = p.GetStoredPoint();
    p.GetPt(&point, base());
    active->SetCapturePixel(pixel);
    active->SetLastPntS(XPoint2(pixel.h, pixel.v), p, base(), nullptr);
    short const answer = d.doc.DoTrackMouseBegin(point);
    d.doc.DoTrackMouseEnd(point);
    base()->Unlock();
    return answer;
  }
  short Click(double x, double y, double z = 0.0) {
    XPoint3 p(x, y, z);
    PntC free;
    free.Init(&p);
    return ClickC(free, Pixel(x, y));
  }
  static CLongPoint_AC Pixel(double x, double y) {
    return CLongPoint_AC{static_cast<int32_t>(x / 1000), static_cast<int32_t>(y / 1000)};
  }

  // The live elements of type code `kind`, in id order.
  std::vector<uint32_t> Ids(uint32_t kind) {
    base()->Unlock();
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* const e = base()->ElementAt(id);
      if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kind) ids.push_back(id);
      base()->Unlock();
    }
    return ids;
  }
  // Element `id` as a T, locked until the next Unlock.
  template <typename T = ElemBase>
  T* Get(uint32_t id) {
    return static_cast<T*>(base()->ElementAt(id));
  }
  void Undo() { ASSERT_TRUE(d.doc.DoMenuCommand(10101)); }
  // Whether message 5 was the last thing the message line showed.
  bool Refused() const {
    return !d.line.texts.empty() && d.line.texts.back() == FormatMessage(Fonction::kMsgActionFailed);
  }

  DocumentWithView<> d;
  std::vector<std::string> printed;
};

}  // namespace zun::test
