// The point, circle, contour and room dialogs with scripted users: the point's record value per
// tool and its rebuild, the contour out of its plane, the room's label regenerated and its base
// text bounded, the circle's radius line.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>

#include "base/FourCC.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "model/ELBDD.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "platform/UniString.h"
#include "prefs/dialogs/DialogScript.h"

namespace zun::test {
namespace {

constexpr uint32_t kNonPlan = 0x8000000u;

// A length as the user types it, and as a length field shows it, in the current unit.
double Typed(const char* text) {
  ELBDD v;
  std::string copy(text);
  v.SetStr(copy.data());
  return v.Get();
}
std::string Shown(double length) {
  ELBDD v(length);
  char text[EVStr::kBufferSize] = {};
  v.Get(text);
  return text;
}

class ShapeDialogsTest : public ElementBase {
 protected:
  ShapeDialogsTest() : ElementBase(1) { document.base = &base; }

  // A point of tool `tool` between (0, 0, 0) and (1000, 0, 0) with value v2; 0: no record.
  uint32_t AddPoint(uint32_t tool, double v2) {
    auto withBase = [&](PntB& p) {
      XPoint3 at(0, 0, 0);
      p.IPntB(&at, &base, nullptr, 50);
    };
    if (tool == 0) return Add<PntB>(withBase);
    return Add<PntB>(withBase, tool, 2, 2, RecordFiller({XPoint3(0, 0, 0), XPoint3(1000, 0, 0)}, {80, v2}));
  }
  template <class Kind>
  uint32_t AddContour(uint32_t flags) {
    constexpr uint32_t kRoomBytes = 4000;
    void* place = base.GetNouveau(kRoomBytes);
    auto* c = new (place) Kind;
    c->SetTailleMax(kRoomBytes);
    c->IElemBase(&base, nullptr);
    c->AddNewType(Contour::kPolyligne, 4);
    for (XPoint3 const& p : {XPoint3(0, 0, 0), XPoint3(4000, 0, 0), XPoint3(4000, 2000, 0), XPoint3(0, 2000, 0)})
      c->AddPt(&p);
    c->FlagON(flags | Contour::kFerme);
    c->CalculNormal();
    c->SetTaille(kRoomBytes);
    EXPECT_EQ(base.AjouterElement(c, 0, 0), 0);
    uint32_t const id = c->GetID();
    base.Unlock();
    return id;
  }
  template <class Kind>
  short Edit(uint32_t id) {
    short const answer = Get<Kind>(id)->Edit(document.Doc());
    base.Unlock();
    return answer;
  }
  XPoint3 PointAt(uint32_t id) {
    XPoint3 const p = Get<PntB>(id)->GetPnt();
    base.Unlock();
    return p;
  }

  FakeDocument document;
  DialogScript user;
};

// What each tool's record shows and takes back: a distance, a real percentage, a count held to
// 2-100; the point is rebuilt from the record, its force with it.
TEST_F(ShapeDialogsTest, PointTakesItsRecordValueAndIsRebuilt) {
  struct Case {
    uint32_t tool;
    double stored;
    const char* typed;
    double written;
    double x;
  } const cases[] = {
      {1901, 300, "250", Typed("250"), Typed("250")},   {1902, 50, "12.5", 12.5, 125},  {1903, 2, "4", 4, 250},
      {1903, 3, "0", 2, 500},         {1903, 3, "1", 2, 500},         {1903, 3, "5000", 100, 10},
      {1900, 0, nullptr, 0, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tool << " " << (c.typed ? c.typed : ""));
    uint32_t const id = AddPoint(c.tool, c.stored);
    bool shown = false;
    std::string force;
    user.Then(
        [&](TDialogWindow& w) {
          shown = View(w, FourCC("DISH")).IsShown();
          force = View(w, FourCC("forc")).GetText();
          if (c.typed != nullptr) View(w, FourCC("posi")).UserType(c.typed);
          View(w, FourCC("forc")).UserType("70");
        },
        kOk);
    EXPECT_EQ(Edit<PntB>(id), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(force, Shown(80));  // the record's force, not the element's
    auto* p = Get<PntB>(id);
    Historique* h = nullptr;
    ASSERT_EQ(p->GetHistorique(&h), 0);
    double v = 0;
    h->GetParam(&v, 1);
    EXPECT_EQ(v, Typed("70"));
    if (c.tool != 1900) {
      h->GetParam(&v, 2);
      EXPECT_EQ(v, c.written);
    }
    EXPECT_EQ(p->GetForce(), Typed("70"));
    base.Unlock();
    EXPECT_NEAR(PointAt(id).x, c.x, 1e-9);
  }
}

// Without a record the record part is hidden and the point stays; cancel changes nothing.
TEST_F(ShapeDialogsTest, PointWithoutRecordAndCancel) {
  uint32_t const id = AddPoint(0, 0);
  bool shown[2] = {true, true};
  user.Then(
      [&](TDialogWindow& w) {
        shown[0] = View(w, FourCC("DISH")).IsShown();
        shown[1] = View(w, FourCC("DISI")).IsShown();
        View(w, FourCC("forc")).UserType("20");
      },
      kOk);
  EXPECT_EQ(Edit<PntB>(id), 1);
  EXPECT_FALSE(shown[0]);
  EXPECT_FALSE(shown[1]);
  EXPECT_EQ(Get<PntB>(id)->GetForce(), Typed("20"));
  base.Unlock();
  int32_t const undos = base.GetUndoCount();
  uint32_t const recorded = AddPoint(1901, 300);
  user.Then([](TDialogWindow& w) { View(w, FourCC("posi")).UserType("10"); }, kCancel);
  EXPECT_EQ(Edit<PntB>(recorded), 0);
  EXPECT_EQ(base.GetUndoCount(), undos);
  Historique* h = nullptr;
  ASSERT_EQ(Get(recorded)->GetHistorique(&h), 0);
  double v = 0;
  h->GetParam(&v, 2);
  EXPECT_EQ(v, 300);
  base.Unlock();
}

// A contour out of its plane shows its perimeter alone, offers no fill box and keeps its filled
// flag; a plane one shows its area and takes the box.
TEST_F(ShapeDialogsTest, ContourOutOfPlane) {
  for (bool flat : {false, true}) {
    SCOPED_TRACE(flat);
    uint32_t const id = AddContour<Contour>(Contour::kRempli | (flat ? 0u : kNonPlan));
    std::string surface;
    bool fill = false, plan = false;
    user.Then(
        [&](TDialogWindow& w) {
          surface = View(w, FourCC("surf")).GetText();
          fill = View(w, FourCC("fill")).IsShown();
          plan = View(w, FourCC("plan")).IsShown();
          View(w, FourCC("fill")).UserClick();
        },
        kOk);
    EXPECT_EQ(Edit<Contour>(id), 1);
    EXPECT_EQ(surface.rfind("( ", 0), 0u);
    EXPECT_EQ(surface.ends_with(" / ---- )"), !flat) << surface;
    EXPECT_TRUE(surface.ends_with(" )")) << surface;
    EXPECT_EQ(fill, flat);
    EXPECT_EQ(plan, !flat);
    // Unticked when offered; kept when not.
    EXPECT_EQ(Get(id)->Is(Contour::kRempli), !flat);
    base.Unlock();
  }
}

// The room's label child follows a new base text at once; a base text past 255 characters is cut.
TEST_F(ShapeDialogsTest, RoomLabelIsRegeneratedAndItsTextBounded) {
  uint32_t const room = AddContour<ContourPiece>(0);
  uint32_t const label = Add<Texte>([&](Texte& t) {
    t.IElemBase(&base, nullptr);
    XVecteur3 const up(0, 100, 0), along(100, 0, 0);
    XPoint3 const at(0, 0, 0);
    t.SetOrigine(&at);
    t.SetVecHauteur(&up);
    t.SetVecLargeur(&along);
    t.SetStyleIndex(1);
    t.SetTexte(CUniString_AC("old"));
  });
  Get(label)->SetIDPere(room);
  Get(room)->SetIDFils(label);
  base.Unlock();

  user.Then([](TDialogWindow& w) { View(w, FourCC("text")).UserType("Hall ^S"); }, kOk);
  EXPECT_EQ(Edit<ContourPiece>(room), 1);
  char expected[ContourPiece::kTexteBaseSize] = {};
  Get<ContourPiece>(room)->GenererTexte(expected);
  EXPECT_STREQ(Get<ContourPiece>(room)->GetTexteBase(), "Hall ^S");
  base.Unlock();
  EXPECT_EQ(Get<Texte>(label)->GetTexte().ToMacRoman(), expected);
  EXPECT_EQ(std::string(expected).rfind("Hall ", 0), 0u);
  EXPECT_NE(std::string(expected), "Hall ^S");
  base.Unlock();

  std::string const longText(600, 'x');
  user.Then([&](TDialogWindow& w) { View(w, FourCC("text")).UserType(longText); }, kOk);
  EXPECT_EQ(Edit<ContourPiece>(room), 1);
  EXPECT_EQ(std::string(Get<ContourPiece>(room)->GetTexteBase()), std::string(255, 'x'));
  base.Unlock();
}

// A full circle shows its radius alone; a quarter arc its two angles a quarter turn apart.
TEST_F(ShapeDialogsTest, CircleShowsItsRadiusAndAngles) {
  auto add = [&](XPoint3 start, XPoint3 middle, XPoint3 end, bool whole) {
    return Add<Cercle>([&](Cercle& c) {
      c.ICercle(&start, &end, &middle, &base, nullptr);
      if (whole) c.FlagON(Cercle::kCercleEntier);
    });
  };
  double const r = 100000, h = r / std::sqrt(2.0);
  uint32_t const circle = add(XPoint3(r, 0, 0), XPoint3(0, r, 0), XPoint3(-r, 0, 0), true);
  uint32_t const arc = add(XPoint3(r, 0, 0), XPoint3(h, h, 0), XPoint3(0, r, 0), false);
  std::string shown;
  user.Then([&](TDialogWindow& w) { shown = View(w, FourCC("rayo")).GetText(); }, kCancel);
  EXPECT_EQ(Edit<Cercle>(circle), 0);
  EXPECT_EQ(shown.find('/'), std::string::npos) << shown;
  EXPECT_EQ(shown.rfind("( ", 0), 0u);
  user.Then([&](TDialogWindow& w) { shown = View(w, FourCC("rayo")).GetText(); }, kCancel);
  EXPECT_EQ(Edit<Cercle>(arc), 0);
  double a0 = 0, a1 = 0;
  std::size_t const slash = shown.find(" / ");
  ASSERT_NE(slash, std::string::npos) << shown;
  ASSERT_EQ(std::sscanf(shown.c_str() + slash, " / %lf / %lf )", &a0, &a1), 2) << shown;
  EXPECT_NEAR(std::fabs(a1 - a0), 1.6, 0.051) << shown;
  // OK takes the typed colour and reference.
  user.Then([](TDialogWindow& w) { View(w, FourCC("refe")).UserType("77"); }, kOk);
  EXPECT_EQ(Edit<Cercle>(arc), 1);
  EXPECT_EQ(Get(arc)->GetReference(), 77);
  base.Unlock();
}

}  // namespace
}  // namespace zun::test
