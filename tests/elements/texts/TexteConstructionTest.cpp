// Rebuilding texts from their construction records: plane and size, the attach point chosen by
// the direction point, paragraph width and offset, and room labels that follow their room.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "elements/contours/Contour.h"
#include "elements/texts/Texte.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/StyleTexte.h"
#include "prefs/PreferenceApp.h"
#include "support/FixedTextLayout.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;

// Replays construction records through ExecuteHistos and checks the geometry and wording the texts
// end up with. AddText stores a text with its record, Replay runs the record and returns its code,
// and the tests then fetch the text again by id. Every Get is paired with an Unlock on the base.
// The fixture puts its own preferences in the global gPref for the length of each test.
class TexteConstructionTest : public ElementBase {
 protected:
  // Character height 100, width ratio 2.
  TexteConstructionTest() {
    fSaved = gPref;
    // fPref is already constructed when this body runs, and the destructor restores the old
    // pointer before fPref is destroyed, so gPref does not outlive what it points to.
    gPref = &fPref;
    fStyle = base.GetListeStyleTxt()->AddStyleTexte(0, "essai", 100.0, 150.0, 2.0, 0, 1, 1, "Times", "Arial");
    base.GetListeStyleTxt()->Unlock();
  }
  ~TexteConstructionTest() override { gPref = fSaved; }

  // A text "label" of tool `tool`: point 1 the normal (0, 0, 1), then `points`; point 3 names
  // element `reference` when it is not 0.
  uint32_t AddText(uint32_t tool, std::vector<XPoint3> const& points, std::vector<double> const& params,
                   uint32_t flags = 0, uint32_t reference = 0) {
    // The extra point is the normal: an origin and a direction point make n = 3.
    uint32_t const n = static_cast<uint32_t>(points.size()) + 1;
    return Add<Texte>(
        [&](Texte& t) {
          t.IElemBase(&base, nullptr);
          t.SetStyleIndex(fStyle);
          t.SetTexte(CUniString_AC::FromMacRoman("label"));
          t.FlagON(flags | kElemDrawnOnScreen);
        },
        tool, n, static_cast<uint32_t>(params.size()), [&](Historique& h) {
          PntC normal;
          XVecteur3 up(0, 0, 1);
          normal.Init(&up);
          h.SetPntC(normal, 1);
          for (uint32_t k = 0; k < points.size(); ++k) {
            XPoint3 p = points[k];
            PntC point;
            // Index k = 1 is the second entry of `points` and lands in the record as point 3. It
            // keeps its coordinates as well as the element reference.
            if (k == 1 && reference != 0) {
              point.Init(ePntCOnElement, &p, reference, 0, 0, 0, nullptr, 0, 0);
            } else {
              point.Init(&p);
            }
            // Record points count from 1 and the normal holds the first place, so k = 0 goes to
            // point 2. Parameters have no such leading entry and start at k + 1.
            h.SetPntC(point, k + 2);
          }
          for (uint32_t k = 0; k < params.size(); ++k) h.SetParam(params[k], k + 1);
        });
  }

  short Replay(uint32_t id) {
    short const code = Get(id)->ExecuteHistos();
    base.Unlock();
    return code;
  }

  zun::test::FixedTextLayout fLayout;
  PreferenceApp fPref;
  PreferenceApp* fSaved = nullptr;
  uint32_t fStyle = 0;
};

TEST_F(TexteConstructionTest, DirectionPointChoosesTheAttachPoint) {
  struct Case {
    XPoint3 towards;
    short attach;
  };
  // The frame lies on the side of the direction point, seen from the origin at (0, 0).
  std::vector<Case> const cases = {
      {{100, 0, 0}, 4},   {{100, -80, 0}, 1},   {{0, -100, 0}, 2},   {{-60, -100, 0}, 3},
      {{-100, -100, 0}, 3}, {{-100, 0, 0}, 6},  {{-100, 80, 0}, 6},  {{-100, 100, 0}, 9},
      {{0, 100, 0}, 8},   {{60, 100, 0}, 8},    {{100, 100, 0}, 7},  {{0, 0, 0}, 8},
  };
  // With code 7 the frame's bottom left corner sits on the origin, so a direction of (100, 100)
  // puts the frame up and to the right. The limits are not symmetric: (-60, -100) gives corner 3,
  // while (60, 100) still gives 8. A direction point on the origin itself also gives 8.
  for (auto const& c : cases) {
    uint32_t const id = AddText(1401, {XPoint3(0, 0, 0), c.towards}, {});
    EXPECT_EQ(Replay(id), 0);
    EXPECT_EQ(Get<Texte>(id)->GetAttachPt(), c.attach) << c.towards.x << ", " << c.towards.y;
    base.Unlock();
  }
}

TEST_F(TexteConstructionTest, OnePointTextTakesTheStyleOrItsOwnHeight) {
  struct Case {
    uint32_t flags;
    std::vector<double> params;
    double height;
  };
  std::vector<Case> const cases = {
      {0, {40}, 100},
      {Texte::kHauteurPropre, {40}, 40},
      // A free-height text without its height keeps the style's.
      {Texte::kHauteurPropre, {}, 100},
  };
  for (auto const& c : cases) {
    uint32_t const id = AddText(1400, {XPoint3(10, 20, 0)}, c.params, c.flags);
    EXPECT_EQ(Replay(id), 0);
    auto* text = Get<Texte>(id);
    XPoint3 origin;
    text->GetOrigine(&origin);
    ExpectNear(origin, XPoint3(10, 20, 0));
    // The stored vectors, before any layout brings them to the style's height.
    XVecteur3 up, along;
    text->GetVecHauteur(&up);
    text->GetVecLargeur(&along);
    // The product with the unit y vector yields the signed y component, so an upside-down text
    // would fail. The width is checked by length alone: ratio 2 makes it 200 for height 100 and 80
    // for height 40.
    EXPECT_NEAR(up * XVecteur3(0, 1, 0), c.height, 1e-9);
    EXPECT_NEAR(along.Norme(), 2.0 * c.height, 1e-9);
    base.Unlock();
  }
}

TEST_F(TexteConstructionTest, TwoPointTextsParagraphWidthAndOffset) {
  struct Case {
    uint32_t tool;
    XPoint3 end;
    std::vector<double> params;
    short code;
    double paragraph;
    XPoint3 origin;
  };
  // Tool 1405 takes the distance between its points as paragraph width: (300, 400) gives 500. Tool
  // 1404 leaves the width at 0. The second parameter shifts the origin across the reading
  // direction, so -50 on a text reading along x gives (0, -50).
  std::vector<Case> const cases = {
      {1404, {300, 0, 0}, {40, 500}, 0, 0, {0, 500, 0}},
      {1405, {300, 400, 0}, {40}, 0, 500, {0, 0, 0}},
      {1405, {300, 0, 0}, {40, -50}, 0, 300, {0, -50, 0}},
      // No reading direction: incoherent.
      {1404, {0, 0, 0}, {40}, -1, 0, {0, 0, 0}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.tool);
    uint32_t const id = AddText(c.tool, {XPoint3(0, 0, 0), c.end}, c.params);
    // The row expecting -1 goes through the remaining checks too: after the failure the origin is
    // still expected at the first point and the width at 0.
    EXPECT_EQ(Replay(id), c.code);
    auto* text = Get<Texte>(id);
    EXPECT_NEAR(text->GetLargeurParagraphe(), c.paragraph, 1e-9);
    XPoint3 origin;
    text->GetOrigine(&origin);
    ExpectNear(origin, c.origin);
    base.Unlock();
  }
  // These tools answer -1 to a record of a normal, two distinct points and no parameters.
  for (uint32_t tool : {1402u, 1403u, 1406u}) {
    uint32_t const id = AddText(tool, {XPoint3(0, 0, 0), XPoint3(100, 0, 0)}, {});
    EXPECT_EQ(Replay(id), -1) << tool;
  }
}

TEST_F(TexteConstructionTest, RoomLabelFollowsItsRoom) {
  uint32_t constexpr kRoom = 4096;
  auto* room = new (base.GetNouveau(kRoom)) ContourPiece;
  // The contour's points are added after construction, so the block is reserved with room to spare
  // and its capacity set before the first AddPt.
  room->SetTailleMax(kRoom);
  room->IElemBase(&base, nullptr);
  room->AddNewType(Contour::kPolyligne, 4);
  for (XPoint3 const& p : {XPoint3(0, 0, 0), XPoint3(4000, 0, 0), XPoint3(4000, 3000, 0), XPoint3(0, 3000, 0)}) {
    room->AddPt(&p);
  }
  room->FlagON(Contour::kFerme);
  room->CalculNormal();
  room->SetTexteBase("Room ^L");
  room->SetTaille(kRoom);
  ASSERT_EQ(base.AjouterElement(room, 0, 0), 0);
  // The id is read while the room is still locked; from here on the room is reached only through
  // Get.
  uint32_t const roomId = room->GetID();
  base.Unlock();

  // Asks the room for its current wording, giving the tests a reference that does not pass through
  // the text element.
  auto label = [&] {
    char text[256] = {};
    static_cast<ContourPiece*>(Get(roomId))->GenererTexte(text);
    base.Unlock();
    return std::string(text);
  };
  uint32_t const id = AddText(1607, {XPoint3(100, 100, 0), XPoint3(0, 0, 0)}, {}, 0, roomId);
  ASSERT_EQ(Replay(id), 0);
  std::string const first = label();
  // An empty label would make the comparisons below prove little.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Get<Texte>(id)->GetTexte().ToMacRoman(), first);
  base.Unlock();

  XPoint3 const wider(9000, 0, 0);
  Get<ContourPiece>(roomId)->SetPt(&wider, 1);
  base.Unlock();
  ASSERT_EQ(Replay(id), 0);
  // Without a changed label, the next check would also pass for a text that kept its old wording.
  EXPECT_NE(label(), first);
  EXPECT_EQ(Get<Texte>(id)->GetTexte().ToMacRoman(), label());
  base.Unlock();

  // A reference to an element that is no room, or to no element, keeps the text.
  uint32_t const other = AddText(1400, {XPoint3(0, 0, 0)}, {});
  // One id belongs to a text, the other to no element. Replay still returns 0, and the wording set
  // by AddText shows that nothing replaced it.
  for (uint32_t reference : {other, 999u}) {
    uint32_t const plain = AddText(1607, {XPoint3(100, 100, 0), XPoint3(0, 0, 0)}, {}, 0, reference);
    EXPECT_EQ(Replay(plain), 0);
    EXPECT_EQ(Get<Texte>(plain)->GetTexte().ToMacRoman(), "label");
    base.Unlock();
  }
}

}  // namespace
