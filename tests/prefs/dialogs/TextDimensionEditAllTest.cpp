// The text, dimension and edit-all dialogs run headless with scripted users.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <string>

#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/dimensions/Cotation.h"
#include "elements/objects/Accessoire.h"
#include "elements/texts/Texte.h"
#include "geometry/XPoint3.h"
#include "model/ELBDD.h"
#include "model/ElemD.h"
#include "model/Historique.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"
#include "prefs/CotaParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"
#include "prefs/dialogs/DialogScript.h"
#include "support/TestDocument.h"

namespace zun::test {
namespace {

// The view of the text dialog that the tests below type the element's characters into.
constexpr uint32_t kMlte = FourCC("MLTE");

// The item of a pop-up that shows the text (with or without the mark's space before it).
short ItemNamed(TDialogView& menu, const std::string& text) {
  // Items are numbered from 1, as UserChoose takes them, while GetItems is indexed from 0, hence k
  // - 1 below.
  for (short k = 1; k <= menu.GetNumberOfItems(); ++k) {
    const std::string& shown = menu.GetItems()[static_cast<std::size_t>(k - 1)].text;
    if (shown == text || shown == " " + text) return k;
  }
  // This marks the test as failed without ending it. The 0 returned next cannot be a real item,
  // since those start at 1.
  ADD_FAILURE() << "no item " << text;
  return 0;
}

// A length as a length field shows it (and reads it back), in the unit of the moment.
std::string LengthText(double v) {
  ELBDD value(v);
  // Zeroed first, so the result is a terminated string even where Get writes little or nothing.
  char text[256] = {};
  value.Get(text);
  return text;
}

// The dialogs' document, whose active tool's last click may be set.
class ClickDocument : public FakeDocument {
 public:
  bool LastClickPoint(TZunDoc*, XPoint3* point) override {
    // Without a click the caller's point stays unwritten; the return value alone tells whether it
    // was filled.
    if (!hasClick) return false;
    *point = click;
    return true;
  }
  // Off by default, so the dialogs run as if nothing had been clicked. A test that turns it on
  // must set click as well.
  bool hasClick = false;
  XPoint3 click;
};

// The fixture holds a real document, d, and a fake one wired to d's base and preferences; the fake
// one is what the dialogs receive. A test adds elements, queues the user's actions in user, calls
// Edit or EditAll, then reads the elements back. Tests keep ids between steps: a pointer from Get
// is used up to the next base()->Unlock() and fetched again afterwards.
class DialogsTest : public ::testing::Test {
 protected:
  DialogsTest() {
    document.base = base();
    document.params = params();
    styleA = base()->GetListeStyleTxt()->AddStyleTexte(0, "A text", 100.0, 150.0, 1.0, 0, 1, 1, "Times", "Arial");
    styleB = base()->GetListeStyleTxt()->AddStyleTexte(0, "B text", 200.0, 300.0, 1.0, 0, 1, 1, "Times", "Arial");
    base()->GetListeStyleTxt()->Unlock();
    // Colour 3 and styleA differ on purpose from the colour 9 and styleB that AddText gives a
    // text, so a test can tell the parameters' values from the element's.
    params()->fTexteParam->Couleur.Set(3);
    params()->fTexteParam->Style.Set(styleA);
  }
  // Runs even when an ASSERT has ended a test early, so a lock taken just before that is released
  // while d still exists.
  ~DialogsTest() override { base()->Unlock(); }

  BaseDD* base() { return d.doc.GetBase(); }
  PreferenceDoc* params() { return d.doc.GetPrefDoc(); }

  // Builds an element in memory lent by the base, stores it and returns its id. Init fills in the
  // element before it is stored. A non-zero tool also gives it a construction record, for which
  // room is reserved from the start.
  template <class Kind>
  uint32_t Add(std::function<void(Kind&)> const& init, uint32_t extra = 0, uint32_t tool = 0) {
    base()->Unlock();
    // The full size is settled before the memory is asked for, because the record goes into the
    // same block as the element. With tool 0 the size is sizeof(Kind) + extra.
    uint32_t const room = static_cast<uint32_t>(sizeof(Kind)) + extra + (tool != 0 ? Historique::Taille(1, 0) : 0u);
    auto* element = new (base()->GetNouveau(room)) Kind;
    element->SetTailleMax(room);
    element->SetTaille(room);
    init(*element);
    if (tool != 0) {
      Historique* record = nullptr;
      // The size set above already covers the record, so this must succeed; 0 means no error.
      EXPECT_EQ(element->GetNewHistorique(&record, tool, 1, 0), 0);
    }
    EXPECT_EQ(base()->AjouterElement(element, 0, 0), 0);
    // Read after the element has been stored and before the Unlock, since the element pointer is
    // not used past that point.
    uint32_t const id = element->GetID();
    base()->Unlock();
    return id;
  }
  template <class Kind = ElemBase>
  Kind* Get(uint32_t id) {
    // The cast is unchecked: the caller must name the kind the element was created with.
    return static_cast<Kind*>(base()->ElementAt(id));
  }
  short Edit(uint32_t id) {
    // The dialog opens and closes inside this call, so its script must be queued beforehand. The
    // answer is 1 after OK and 0 after Cancel.
    short const answer = Get(id)->Edit(document.Doc());
    base()->Unlock();
    return answer;
  }

  uint32_t AddText(std::string const& chars, uint32_t tool = 0) {
    return Add<Texte>(
        [&](Texte& t) {
          t.IElemBase(base(), nullptr);
          XPoint3 const origin(0, 0, 0);
          // The height vector is 100 long, the length the own-height test expects to find again.
          XVecteur3 const up(0, 100, 0), along(100, 0, 0);
          t.SetOrigine(&origin);
          t.SetVecHauteur(&up);
          t.SetVecLargeur(&along);
          t.SetStyleIndex(styleB);
          t.SetCouleur(9);
          EXPECT_EQ(t.SetTexte(CUniString_AC::FromMacRoman(chars)), 0);
          t.FlagON(kElemDrawnOnScreen | kElemIndependent);
        },
        0, tool);
  }
  std::string TextOf(uint32_t id) {
    // Copied into a string of its own before the base is unlocked.
    std::string const text = Get<Texte>(id)->GetTexte().Utf8();
    base()->Unlock();
    return text;
  }

  // Declared before document and user, so it is built first and destroyed last: document keeps
  // pointers to its base and preferences.
  DocumentWithView<> d;
  ClickDocument document;
  DialogScript user;
  uint32_t styleA = 0;
  uint32_t styleB = 0;
};

// ---------------------------------------------------------------- the text dialog

TEST_F(DialogsTest, TheTextDialogRewritesTheTextAndGivesTheTextParametersBack) {
  uint32_t const text = AddText("Old");
  // Both captures start at 0, which is neither the parameters' colour nor the text's, so a script
  // that never ran would show up as a failure.
  uint32_t seenColour = 0;
  uint32_t seenStyle = 0;
  user.Then(
      [&](TDialogWindow& w) {
        // While open, the parameters hold the text's colour and style.
        seenColour = params()->fTexteParam->Couleur.Get();
        seenStyle = params()->fTexteParam->Style.Get();
        View(w, kMlte).UserType("Ground floor\rplan");
      },
      kOk);
  EXPECT_EQ(Edit(text), 1);
  EXPECT_EQ(seenColour, 9u);
  EXPECT_EQ(seenStyle, styleB);
  EXPECT_EQ(TextOf(text), "Ground floor\rplan");
  // Back to 3 and styleA, although the dialog held 9 and styleB while it was open.
  EXPECT_EQ(params()->fTexteParam->Couleur.Get(), 3u);
  EXPECT_EQ(params()->fTexteParam->Style.Get(), styleA);
  // Cancel: nothing of the text changes, and the parameters come back all the same.
  user.Then([&](TDialogWindow& w) { View(w, kMlte).UserType("Never"); }, kCancel);
  EXPECT_EQ(Edit(text), 0);
  EXPECT_EQ(TextOf(text), "Ground floor\rplan");
  EXPECT_EQ(params()->fTexteParam->Couleur.Get(), 3u);
  EXPECT_EQ(params()->fTexteParam->Style.Get(), styleA);
}

TEST_F(DialogsTest, TheTextAreaKeepsAnEmptyTextAndCutsALongOne) {
  uint32_t const text = AddText("Kept");
  // OK on an empty area still answers 1, but the old characters stay.
  user.Then([&](TDialogWindow& w) { View(w, kMlte).UserType(""); }, kOk);
  EXPECT_EQ(Edit(text), 1);
  EXPECT_EQ(TextOf(text), "Kept");
  std::string const long3000(3000, 'x');
  user.Then([&](TDialogWindow& w) { View(w, kMlte).UserType(long3000); }, kOk);
  EXPECT_EQ(Edit(text), 1);
  // Of the 3000 characters typed, the first 2047 are stored. The cut is not an error: the answer
  // is still 1.
  EXPECT_EQ(TextOf(text), std::string(2047, 'x'));
}

TEST_F(DialogsTest, ATextWithARecordShowsNoOrientationWidthOrHeight) {
  // The non-zero tool makes Add attach a record to the text.
  uint32_t const recorded = AddText("Built", 1400);
  bool hidden = false;
  user.Then(
      [&](TDialogWindow& w) {
        // Set to true here and then combined over the four controls, so one visible control makes
        // it false, and so does a dialog that never opened.
        hidden = true;
        for (uint32_t id : {FourCC("orie"), FourCC("lart"), FourCC("hauf"), FourCC("haut")})
          hidden = hidden && !View(w, id).IsShown();
      },
      kOk);
  EXPECT_EQ(Edit(recorded), 1);
  EXPECT_TRUE(hidden);
  // Accepting the text dialog leaves the record in place.
  EXPECT_TRUE(Get(recorded)->HasHistorique());
  base()->Unlock();
}

TEST_F(DialogsTest, OwnHeightTickedWithZeroSetsTheFlagAndKeepsTheHeight) {
  uint32_t const text = AddText("Tall");
  bool shownAtFirst = true;
  bool shownAfterTick = false;
  user.Then(
      [&](TDialogWindow& w) {
        // Read before and after the click in the same dialog, to show that the height field
        // appears as soon as the box is ticked.
        shownAtFirst = View(w, FourCC("haut")).IsShown();
        View(w, FourCC("hauf")).UserClick();
        shownAfterTick = View(w, FourCC("haut")).IsShown();
        View(w, FourCC("haut")).UserType("0");
      },
      kOk);
  EXPECT_EQ(Edit(text), 1);
  EXPECT_FALSE(shownAtFirst);
  EXPECT_TRUE(shownAfterTick);
  auto* t = Get<Texte>(text);
  EXPECT_TRUE(t->Is(Texte::kHauteurPropre));
  XVecteur3 up;
  t->GetVecHauteur(&up);
  // The typed 0 was not taken as a height: the vector keeps the length 100 given by AddText,
  // though the flag is now set.
  EXPECT_NEAR(up.Norme(), 100.0, 1e-9);
  base()->Unlock();
}

// ---------------------------------------------------------------- dimension dialogs

class DimensionDialogsTest : public DialogsTest {
 protected:
  // A chain from (0, 0, 0) along x of sub-dimensions 1, 2 and 3 m long.
  uint32_t AddChain(uint32_t style, bool withRecord = false) {
    uint32_t const n = 3;
    base()->Unlock();
    uint32_t const fixed = static_cast<uint32_t>(CotationL::TailleFixe(n));
    // Room for one record is reserved whether or not it is wanted; the size set further down
    // decides if it counts as part of the element.
    uint32_t const room = fixed + Historique::Taille(1, 0);
    auto* c = new (base()->GetNouveau(room)) CotationL;
    c->SetTailleMax(room);
    c->ICotationL(base(), nullptr, n);
    c->SetCotation(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XVecteur3(0, 0, 1), static_cast<short>(style));
    c->Init1(-40, 100000, 50, nullptr);
    // Init1 has set sub-dimension 1 to 100000; this gives 200000 to number 2 and 300000 to number
    // 3, so the running total at the third is 600000.
    for (uint32_t i = 2; i <= n; ++i) {
      XVecteur2 offset(0, 0);
      char text[] = "^0";
      c->Init3(i, 100000.0 * i, 10.0, &offset, text);
    }
    // Without a record the size stops at the fixed part. With one it is widened to the whole room
    // first, so that the record fits inside the element.
    c->SetTaille(fixed);
    if (withRecord) {
      c->SetTaille(room);
      Historique* record = nullptr;
      EXPECT_EQ(c->GetNewHistorique(&record, 1500, 1, 0), 0);
    }
    EXPECT_EQ(base()->AjouterElement(c, 0, 0), 0);
    uint32_t const id = c->GetID();
    base()->Unlock();
    return id;
  }
  // Adds a dimension style whose text style is styleA. The flags make it cumulative or, with 0,
  // plain.
  uint32_t DimStyle(const char* name, uint16_t flags) {
    uint32_t const id = base()->GetListeStyleCot()->AddStyleCotation(0, name, styleA, 1, 1, 100.0, flags);
    base()->GetListeStyleCot()->Unlock();
    return id;
  }
  // An angular dimension of 30 degrees about the origin.
  uint32_t AddAngle() {
    return Add<CotationA>([&](CotationA& a) {
      a.ICotationA(base(), nullptr);
      a.SetCotation(XPoint3(100, 0, 0), XPoint3(0, 100, 0), XVecteur3(0, 0, 1), 3);
      TAngle start;
      start.SetAngleDegres(30.0);
      a.Init(20, start, -30, XPoint3(0, 0, 0), XVecteur2(5, 6), 15.0);
    });
  }
  // Sub-dimensions count from 1. The value is copied before the base is unlocked.
  double Length(uint32_t id, uint32_t i) {
    double const v = Get<CotationL>(id)->GetSousCotL(i)->longueur;
    base()->Unlock();
    return v;
  }
};

TEST_F(DimensionDialogsTest, TheThirdSubDimensionOfACumulativeChainShowsAndTakesARunningTotal) {
  uint32_t const cumulative = DimStyle("Running", StyleCotation::kCumulative);
  uint32_t const plain = DimStyle("Plain", 0);
  uint32_t const chain = AddChain(cumulative);
  // The position of the third text serves as the user's last click, which is how the dialog learns
  // which sub-dimension to edit.
  XPoint3 const third = Get<CotationL>(chain)->GetTextePos(3);
  base()->Unlock();
  document.hasClick = true;
  document.click = third;
  std::string shown;
  user.Then(
      [&](TDialogWindow& w) {
        shown = View(w, FourCC("valu")).GetText();
        View(w, FourCC("valu")).UserType(LengthText(650000));
      },
      kOk);
  EXPECT_EQ(Edit(chain), 1);
  // The field shows 100000 + 200000 + 300000. Typing 650000 therefore leaves 650000 - 300000 =
  // 350000 for the third, and the first is unchanged.
  EXPECT_EQ(shown, LengthText(600000));
  EXPECT_NEAR(Length(chain, 3), 350000.0, 1e-6);
  EXPECT_NEAR(Length(chain, 1), 100000.0, 1e-6);
  // A plain style chosen: the field shows the sub-dimension's own value at once.
  std::string afterSwitch;
  user.Then(
      [&](TDialogWindow& w) {
        TDialogView& menu = View(w, FourCC("styl"));
        menu.UserChoose(ItemNamed(menu, "Plain"));
        afterSwitch = View(w, FourCC("valu")).GetText();
      },
      kOk);
  EXPECT_EQ(Edit(chain), 1);
  // No longer the total of 650000 but the third's own length, read while the dialog was still
  // open.
  EXPECT_EQ(afterSwitch, LengthText(350000));
  EXPECT_EQ(Get<CotationL>(chain)->GetStyleIndex(), static_cast<short>(plain));
  base()->Unlock();
  EXPECT_NEAR(Length(chain, 3), 350000.0, 1e-6);
}

TEST_F(DimensionDialogsTest, ARecordHidesTheMeasuredFieldsUntilItIsDropped) {
  uint32_t const plain = DimStyle("Plain", 0);
  uint32_t const kept = AddChain(plain, true);
  bool hiddenAtFirst = false;
  user.Then([&](TDialogWindow& w) { hiddenAtFirst = !View(w, FourCC("valu")).IsShown(); }, kOk);
  // Queued after the dialog's script because the message comes once the dialog has been accepted
  // with the record still there.
  user.Press(kOk);  // message 221
  EXPECT_EQ(Edit(kept), 1);
  EXPECT_TRUE(hiddenAtFirst);
  EXPECT_TRUE(Get(kept)->HasHistorique());
  base()->Unlock();
  // Two windows so far: the dimension dialog, then the message.
  ASSERT_EQ(user.GetAsked().size(), 2u);
  EXPECT_EQ(user.GetAsked()[1].text, FormatMessage(221));
  // Ticked: the fields show, the record goes, the typed value stays.
  bool shownAfterTick = false;
  user.Then(
      [&](TDialogWindow& w) {
        View(w, FourCC("nhst")).UserClick();
        shownAfterTick = View(w, FourCC("valu")).IsShown();
        View(w, FourCC("valu")).UserType(LengthText(123000));
      },
      kOk);
  EXPECT_EQ(Edit(kept), 1);
  EXPECT_TRUE(shownAfterTick);
  EXPECT_FALSE(Get(kept)->HasHistorique());
  base()->Unlock();
  // No click was set, so the edit applies to the first sub-dimension.
  EXPECT_NEAR(Length(kept, 1), 123000.0, 1e-6);
  // One more than before: with the record dropped, the dialog is not followed by the message.
  EXPECT_EQ(user.GetAsked().size(), 3u);
}

TEST_F(DimensionDialogsTest, AnAngleTypedInDegreesIsStoredInRadians) {
  uint32_t const angular = AddAngle();
  user.Then([&](TDialogWindow& w) { View(w, FourCC("valu")).UserType("90"); }, kOk);
  EXPECT_EQ(Edit(angular), 1);
  // 90 degrees typed, so about 1.5708 stored.
  EXPECT_NEAR(Get<CotationA>(angular)->GetAngle().GetAngleRadian(), M_PI / 2, 1e-9);
  base()->Unlock();
  // Cancel takes no snapshot.
  int32_t const undo = base()->GetUndoCount();
  user.Press(kCancel);
  EXPECT_EQ(Edit(angular), 0);
  EXPECT_EQ(base()->GetUndoCount(), undo);
}

// The angular pop-up selects the style in the dialog, as the linear one does; a cumulative style
// leaves the angle as it was.
TEST_F(DimensionDialogsTest, TheAngularStylePopupSelectsTheStyleForTheDimension) {
  uint32_t const cumulative = DimStyle("Running", StyleCotation::kCumulative);
  uint32_t const angular = AddAngle();
  user.Then(
      [&](TDialogWindow& w) {
        TDialogView& menu = View(w, FourCC("styl"));
        menu.UserChoose(ItemNamed(menu, "Running"));
      },
      kOk);
  EXPECT_EQ(Edit(angular), 1);
  auto* a = Get<CotationA>(angular);
  EXPECT_EQ(a->GetStyleIndex(), static_cast<short>(cumulative));
  EXPECT_NEAR(a->GetAngle().GetAngleDegres(), 30.0, 1e-9);
  base()->Unlock();
}

// ---------------------------------------------------------------- edit-all

class EditAllTest : public DialogsTest {
 protected:
  // A selected wall. The selection matters because EditAll opens no dialog and answers 0 when
  // nothing is selected.
  uint32_t AddWall(uint32_t colour) {
    return Add<Bloc>([&](Bloc& b) {
      BlockCorners c = AxisBox(XPoint3(0, 0, 0), XPoint3(600000, 40000, 250000));
      b.IBloc(c.bas, c.haut, base(), nullptr, 0);
      b.SetCouleur(colour);
      b.FlagON(kElemSelection);
    });
  }
  // An opening with its own colour 4 that is not selected itself, so EditAll reaches it through
  // its father. Flag 0x800 makes it take its father's colour.
  uint32_t AddChild(uint32_t father, bool fatherColour) {
    uint32_t const id = Add<Ouv>([&](Ouv& o) {
      BlockCorners c = AxisBox(XPoint3(100000, 0, 0), XPoint3(200000, 40000, 200000));
      o.IOuv(c.bas, c.haut, base(), nullptr, 0, father);
      o.SetCouleur(4);
      o.SetFlag(0x800, fatherColour);
    });
    // Called once the child is in the base with its father set, to bring the father's family up to
    // date.
    Get(father)->MiseAJourFamille(0);
    base()->Unlock();
    return id;
  }
  uint32_t ColourOf(uint32_t id) {
    uint32_t const c = Get(id)->GetCouleur(1);
    base()->Unlock();
    return c;
  }
  void Tick(TDialogWindow& w, uint32_t id, bool on) {
    TDialogView& box = View(w, id);
    // A click toggles the box, so it is sent only when the state differs. The result does not
    // depend on how the dialog opened.
    if (box.IsOn() != on) box.UserClick();
  }
};

TEST_F(EditAllTest, ATextStyleReachesOnlyTheText) {
  uint32_t const wall = AddWall(7);
  uint32_t const text = AddText("Room");
  Get(text)->FlagON(kElemSelection);
  base()->Unlock();
  user.Then(
      [&](TDialogWindow& w) {
        TDialogView& menu = View(w, FourCC("tsty"));
        menu.UserChoose(ItemNamed(menu, "A text"));
        // Choosing ticks the box of its own accord.
        EXPECT_TRUE(View(w, FourCC("btxt")).IsOn());
      },
      kOk);
  EXPECT_EQ(base()->EditAll(document.Doc()), 1);
  EXPECT_EQ(Get<Texte>(text)->GetStyleIndex(), styleA);
  base()->Unlock();
  // Both elements were selected and edited, but no colour was picked, so 7 and 9 stay.
  EXPECT_EQ(ColourOf(wall), 7u);
  EXPECT_EQ(ColourOf(text), 9u);
}

TEST_F(EditAllTest, WhichElementsAreEditedFollowsTheThreeBoxes) {
  struct Case {
    const char* name;
    bool elements, openings, frames;
    // The colours expected afterwards. The wall starts at 7, the opening and the frame at 4, and
    // 12 is picked; with openings only, the result is 7, 12 and 4.
    uint32_t wall, opening, frame;
  };
  Case const cases[] = {
      {"elements only", true, false, false, 12, 4, 4},
      {"openings only", false, true, false, 7, 12, 4},
      {"frames only", false, false, true, 7, 4, 12},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    base()->Unlock();
    // Empties the base so that elements of the previous case, some still selected, do not take
    // part in this one.
    base()->Vider();
    uint32_t const wall = AddWall(7);
    uint32_t const opening = AddChild(wall, false);
    // The frame is a child of the opening, so it is two levels below the selected wall.
    uint32_t const frame = Add<Accessoire3D>([&](Accessoire3D& a) {
      a.IAccessoire(base(), nullptr, 1);
      a.SetIDPere(opening);
      a.SetCouleur(4);
    });
    Get(opening)->MiseAJourFamille(0);
    base()->Unlock();
    user.Then(
        [&](TDialogWindow& w) {
          Tick(w, FourCC("celm"), c.elements);
          Tick(w, FourCC("couv"), c.openings);
          Tick(w, FourCC("chui"), c.frames);
          View(w, FourCC("coul")).UserPick(12);
          EXPECT_TRUE(View(w, FourCC("bcou")).IsOn());
        },
        kOk);
    EXPECT_EQ(base()->EditAll(document.Doc()), 1);
    EXPECT_EQ(ColourOf(wall), c.wall);
    EXPECT_EQ(ColourOf(opening), c.opening);
    EXPECT_EQ(ColourOf(frame), c.frame);
  }
}

TEST_F(EditAllTest, ChildrenColouredByTheirFatherFollowAtAnyDepthAndNoSelectionShowsNothing) {
  uint32_t const wall = AddWall(7);
  // Both descendants carry flag 0x800, unlike in the previous test, where ticking elements alone
  // left them at 4.
  uint32_t const opening = AddChild(wall, true);
  uint32_t const frame = Add<Accessoire3D>([&](Accessoire3D& a) {
    a.IAccessoire(base(), nullptr, 1);
    a.SetIDPere(opening);
    a.SetCouleur(4);
    a.FlagON(0x800);
  });
  Get(opening)->MiseAJourFamille(0);
  base()->Unlock();
  user.Then(
      [&](TDialogWindow& w) {
        // With openings and frames unticked, 12 is applied to the wall alone and reaches the other
        // two through their fathers: wall to opening, opening to frame.
        Tick(w, FourCC("couv"), false);
        Tick(w, FourCC("chui"), false);
        View(w, FourCC("coul")).UserPick(12);
      },
      kOk);
  EXPECT_EQ(base()->EditAll(document.Doc()), 1);
  EXPECT_EQ(ColourOf(wall), 12u);
  EXPECT_EQ(ColourOf(opening), 12u);
  EXPECT_EQ(ColourOf(frame), 12u);
  // Clearing the box after the pick applies no colour; cancel writes nothing.
  user.Then(
      [&](TDialogWindow& w) {
        // Picking ticks the colour box, so the click that follows unticks it and the 2 is not
        // applied.
        View(w, FourCC("coul")).UserPick(2);
        View(w, FourCC("bcou")).UserClick();
      },
      kOk);
  EXPECT_EQ(base()->EditAll(document.Doc()), 1);
  EXPECT_EQ(ColourOf(wall), 12u);
  Get(wall)->FlagOFF(kElemSelected);
  base()->Unlock();
  // The count of windows must not change, which shows that EditAll returned 0 without opening its
  // dialog. No script is queued for this call.
  size_t const asked = user.GetAsked().size();
  EXPECT_EQ(base()->EditAll(document.Doc()), 0);
  EXPECT_EQ(user.GetAsked().size(), asked);
}

TEST_F(EditAllTest, AnUntouchedDrawingRowKeepsEachMembershipAndHistDropsRecords) {
  DListe* const drawings = base()->GetDrawingListe();
  char first[] = "Ground";
  char second[] = "Roof";
  ASSERT_EQ(drawings->AddDListe(first, &d.doc), 0);
  ASSERT_EQ(drawings->AddDListe(second, &d.doc), 0);
  uint32_t const rows = drawings->GetNbElemTrier();
  ASSERT_GE(rows, 2u);
  // Sorted rows count from 1, so the last two are rows - 1 and rows.
  uint32_t ids[2] = {drawings->GetElementTrier(rows - 1)->GetID(), drawings->GetElementTrier(rows)->GetID()};
  drawings->Unlock();
  uint32_t const a = AddWall(7);
  uint32_t const b = AddWall(7);
  // The first drawing gets a mixed state, with b a member and a not, while neither wall belongs to
  // the second. A mixed row shows whether an untouched row is really left alone.
  Get(a)->SetDrawingFlag(static_cast<uint16_t>(ids[0]), 0);
  Get(b)->SetDrawingFlag(static_cast<uint16_t>(ids[0]), 1);
  Get(a)->SetDrawingFlag(static_cast<uint16_t>(ids[1]), 0);
  Get(b)->SetDrawingFlag(static_cast<uint16_t>(ids[1]), 0);
  base()->Unlock();
  uint32_t const text = AddText("Built", 1400);
  Get(text)->FlagON(kElemSelection);
  base()->Unlock();
  // A descendant of an edited element loses its record too, though it is not edited itself.
  uint32_t const hole = Add<Ouv>(
      [&](Ouv& o) {
        BlockCorners c = AxisBox(XPoint3(100000, 0, 0), XPoint3(200000, 40000, 200000));
        // The hole is a child of wall a and is not selected. Its tool gives it a record that the
        // edit must remove.
        o.IOuv(c.bas, c.haut, base(), nullptr, 0, a);
      },
      0, 1100);
  Get(a)->MiseAJourFamille(0);
  base()->Unlock();
  ASSERT_TRUE(Get(hole)->HasHistorique());
  base()->Unlock();
  user.Then(
      [&](TDialogWindow& w) {
        Tick(w, FourCC("hist"), true);
        // Keeps the hole out of the edited elements, so its record can go only because it descends
        // from wall a.
        Tick(w, FourCC("couv"), false);
        // The last row clicked once: every edited element becomes a member of it.
        View(w, FourCC("DRAF")).UserChoose(static_cast<short>(rows));
      },
      kOk);
  EXPECT_EQ(base()->EditAll(document.Doc()), 1);
  // The untouched row: each wall as it was.
  EXPECT_FALSE(Get(a)->GetDrawingFlag().IsOn(ids[0]));
  // If the row had been written to both walls, a and b would now agree.
  EXPECT_TRUE(Get(b)->GetDrawingFlag().IsOn(ids[0]));
  // The clicked row: both.
  EXPECT_TRUE(Get(a)->GetDrawingFlag().IsOn(ids[1]));
  EXPECT_TRUE(Get(b)->GetDrawingFlag().IsOn(ids[1]));
  EXPECT_FALSE(Get(text)->HasHistorique());
  EXPECT_FALSE(Get(hole)->HasHistorique());
  base()->Unlock();
}

TEST_F(EditAllTest, TransparencyReachesWallsOnly) {
  uint32_t const wall = AddWall(7);
  uint32_t const text = AddText("Hall");
  Get(text)->FlagON(kElemSelection);
  base()->Unlock();
  // A single click on the box is the only change made in the dialog.
  user.Then([&](TDialogWindow& w) { View(w, FourCC("tran")).UserClick(); }, kOk);
  EXPECT_EQ(base()->EditAll(document.Doc()), 1);
  EXPECT_TRUE(Get(wall)->Is(kElemTransparent));
  // The text was selected and went through the same edit, but the flag is set on the wall alone.
  EXPECT_FALSE(Get(text)->Is(kElemTransparent));
  base()->Unlock();
}

}  // namespace
}  // namespace zun::test
