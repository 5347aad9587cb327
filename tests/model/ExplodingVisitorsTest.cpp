// The exploding visitors and the explode command's two passes, on a database of test elements
// that emit a fixed set of primitives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "hidden/EqListe.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/texts/Texte.h"
#include "model/Element3D.h"
#include "model/ElementTestSupport.h"
#include "model/ProcExplose.h"
#include "model/ProcExploseTaille.h"
#include "model/StyleTexte.h"

namespace {

using zun::test::ExpectNear;

// A test kind that explodes into what it is told: a pen, then segments, an arc, a circle, a
// facet and a text as asked.
class Exploding : public Element3D {
 public:
  static constexpr uint32_t kType = 0x7F01;

  // Held per element so that a test can make the same class pass for a segment, a group or another
  // kind.
  uint32_t type = kType;
  // A static text, when the element also explodes into one (elements move in memory: no owner).
  char const* text = nullptr;

  uint32_t GetType() const override { return type; }
  char* GetName(char* name) override { return zun::CopyName(name, "Exploding"); }
  // The construction record follows this class's own fields, so the offset must be the size of
  // this class and not that of its base.
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Exploding)); }
  // Emits four pieces that become elements, two segments, an arc and a circle, plus a text when
  // `text` is set. The facet creates nothing. The answers of the calls are ignored and 0 is
  // returned, so a refused piece can be noticed only by the visitor itself.
  short DoExplosion(ProcAction& pa) const override {
    // The visitor decides which of the element's two colours is used: index 1 when the pieces are
    // for editing, index 0 otherwise.
    pa.ActionPlume(5, 2, GetCouleur(pa.IsForEdit() ? 1 : 0), 3);
    pa.ActionSeg({0, 0, 0}, {100, 0, 0});
    pa.ActionSeg({100, 0, 0}, {100, 100, 0});
    pa.ActionArc({100, 0, 0}, {-100, 0, 0}, {0, 100, 0});
    pa.ActionCer({100, 0, 0}, {0, 100, 0}, {-100, 0, 0});
    pa.ActionFac3({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    if (text != nullptr) pa.ActionTxt({0, 0, 0}, XVecteur3(0, 10, 0), XVecteur3(10, 0, 0), 12, 0, text);
    return 0;
  }
};

class ExplodingVisitorsTest : public zun::test::ElementBase {
 protected:
  uint32_t AddExploding(bool selected, uint32_t type = Exploding::kType, uint32_t extraFlags = 0,
                        char const* text = nullptr) {
    // The initialiser runs inside Add before the element is committed, so capturing the arguments
    // by reference holds, and type and flags are in place when the database receives the element.
    return Add<Exploding>([&](Exploding& e) {
      e.IElement3D(&base, nullptr);
      e.type = type;
      e.text = text;
      if (selected) e.FlagON(kElemSelected);
      e.FlagON(extraFlags);
    });
  }

  bool IsDead(uint32_t id) {
    // The flag is copied before the unlock because elements can move in memory once the list is
    // free.
    bool const dead = Get(id)->Is(kElemDead);
    base.Unlock();
    return dead;
  }
};

// The counting pass answers 0 as the creating pass would, but only adds up rooms. An arc takes the
// room of a circle, while facets and points add neither an element nor a byte.
TEST_F(ExplodingVisitorsTest, CounterAddsTheRoomOfEachCreatedKind) {
  ProcExploseTaille taille;
  XVecteur3 const h(0, 10, 0), w(10, 0, 0);
  EXPECT_EQ(taille.ActionSeg({0, 0, 0}, {1, 0, 0}), 0);
  EXPECT_EQ(taille.ActionArc({1, 0, 0}, {-1, 0, 0}, {0, 1, 0}), 0);
  EXPECT_EQ(taille.ActionTxt({0, 0, 0}, h, w, 12, 0, "abc"), 0);
  taille.ActionFac3({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  taille.ActionFac4({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  taille.ActionPnt({0, 0, 0});
  EXPECT_EQ(taille.GetNbNewElem(), 3u);
  EXPECT_EQ(taille.GetTaille(),
            ProcExplose::TailleSegment() + ProcExplose::TailleCercle() + ProcExplose::TailleTexte());
  // The room must hold at least the object itself, since elements are built in place in it.
  EXPECT_GE(ProcExplose::TailleSegment(), sizeof(Segment3));
  // Counting creates nothing, even with a database around.
  EXPECT_EQ(base.GetNbElem(), 0u);
}

// A visitor without a database refuses each primitive it would have to store, yet still keeps the
// pen it is given.
TEST_F(ExplodingVisitorsTest, WithoutDatabaseNothingIsCreated) {
  ProcExplose pe;
  EXPECT_TRUE(pe.IsForEdit());
  EXPECT_EQ(pe.ActionSeg({0, 0, 0}, {1, 0, 0}), -1);
  EXPECT_EQ(pe.ActionCer({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}), -1);
  StyleTexte style;
  EXPECT_EQ(pe.ActionStyleTxt(style), -1);
  EXPECT_EQ(pe.ActionTxt({0, 0, 0}, XVecteur3(0, 1, 0), XVecteur3(1, 0, 0), 1, 0, "a"), -1);
  // This call fixes the order of the pen's arguments: style, thickness, colour, pattern.
  pe.ActionPlume(1, 2, 3, 4);
  EXPECT_EQ(pe.GetStyle(), 1u);
  EXPECT_EQ(pe.GetEpaisseur(), 2u);
  EXPECT_EQ(pe.GetCouleur(), 3u);
  EXPECT_EQ(pe.GetPattern(), 4u);
}

TEST_F(ExplodingVisitorsTest, PrimitivesBecomeSelectedElementsWithTheOriginsParametersAndPen) {
  uint32_t const origin = Add<Segment3>([&](Segment3& s) {
    s.IElement3D(&base, nullptr);
    // 77 is a value the visitor can only get by copying it from the origin element.
    s.SetReference(77);
  });
  ProcExplose pe(&base);
  // The origin and the pen have to be set before the primitives, which take their parameters from
  // both.
  pe.SetOrigine(origin);
  pe.ActionPlume(5, 2, 9, 3);
  ASSERT_EQ(pe.ActionSeg({1, 2, 3}, {4, 5, 6}), 0);
  ASSERT_EQ(pe.ActionArc({100, 0, 0}, {-100, 0, 0}, {0, 100, 0}), 0);
  ASSERT_EQ(pe.ActionCer({100, 0, 0}, {0, 100, 0}, {-100, 0, 0}), 0);
  // A facet is accepted with 0 but makes no element, so the count below is the origin plus three.
  EXPECT_EQ(pe.ActionFac4({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}), 0);
  EXPECT_FALSE(base.IsLocked());
  ASSERT_EQ(base.GetNbElem(), 4u);

  // The origin has id 1, so the pieces are 2, 3 and 4 in the order they were sent. The list stays
  // locked across these reads until the Unlock at the end.
  auto* segment = Get<Segment3>(2);
  EXPECT_EQ(segment->GetType(), kTypeSegment3);
  EXPECT_TRUE(segment->Is(kElemSelected));
  EXPECT_EQ(segment->GetPt1(), XPoint3(1, 2, 3));
  EXPECT_EQ(segment->GetPt2(), XPoint3(4, 5, 6));
  EXPECT_EQ(segment->GetReference(), 77);
  // The pen's style arrives as the element's texture.
  EXPECT_EQ(segment->GetTexture(), 5);
  EXPECT_EQ(segment->GetEpaisseur(), 2);
  EXPECT_EQ(segment->GetCouleur(1), 9u);

  auto* arc = Get<Cercle>(3);
  XPoint3 p;
  EXPECT_EQ(arc->GetType(), kTypeCercle);
  EXPECT_FALSE(arc->Is(Cercle::kCercleEntier));
  // ActionArc takes start, end and then the point between, whereas ActionCer takes the point
  // between as its second argument; the checks on both curves hold that difference.
  EXPECT_EQ(*arc->GetPDep(&p), XPoint3(100, 0, 0));
  EXPECT_EQ(*arc->GetPInter(&p), XPoint3(0, 100, 0));
  EXPECT_EQ(*arc->GetPFin(&p), XPoint3(-100, 0, 0));
  // The pen's pattern arrives as the curve's brush.
  EXPECT_EQ(arc->GetBrosse(), 3u);

  auto* circle = Get<Cercle>(4);
  EXPECT_TRUE(circle->Is(Cercle::kCercleEntier));
  EXPECT_TRUE(circle->Is(kElemSelected));
  EXPECT_EQ(*circle->GetPInter(&p), XPoint3(0, 100, 0));
  base.Unlock();
}

TEST_F(ExplodingVisitorsTest, TextStylesAreFoundOrAddedOnce) {
  STxtListe* styles = base.GetListeStyleTxt();
  ASSERT_NE(styles, nullptr);
  uint32_t const before = styles->GetNbElem();
  StyleTexte style;
  style.IStyleTexte("Exploded", 250, 300, 1, 0, 0, 0, "Helvetica", "Arial");
  ProcExplose pe(&base);
  ASSERT_EQ(pe.ActionStyleTxt(style), 0);
  uint32_t const index = pe.GetStyleTexteIndex();
  // Style ids count from 1, so a style added at the end has the old count plus one.
  EXPECT_EQ(index, before + 1);
  // Sending an equal style again must find the first one instead of adding a copy.
  ASSERT_EQ(pe.ActionStyleTxt(style), 0);
  EXPECT_EQ(pe.GetStyleTexteIndex(), index);
  EXPECT_EQ(styles->GetNbElem(), before + 1);
}

// Each case stands alone in an emptied database and goes through both passes, which must agree: an
// element counted by one and skipped by the other would upset the room reserved for the pieces.
// The class is the same throughout, so only its flags and reported type decide.
TEST_F(ExplodingVisitorsTest, PassesTakeOnlySelectedElementsOfExplodableKinds) {
  struct Case {
    std::string name;
    bool selected;
    uint32_t type;
    uint32_t flags;
    bool taken;
  };
  std::vector<Case> const cases = {
      {"selected", true, Exploding::kType, 0, true},
      {"not selected", false, Exploding::kType, 0, false},
      {"segment", true, kTypeSegment3, 0, false},
      {"circle", true, kTypeCercle, 0, false},
      {"opening", true, kTypeOuv, 0, false},
      {"group", true, kTypeGroupe, 0, false},
      {"junction face", true, Exploding::kType, kElemJunctionFace, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t const id = AddExploding(c.selected, c.type, c.flags);
    ProcExploseTaille taille;
    ActionExploseTaille(Get(id), &taille);
    base.Unlock();
    // No text is set, so a taken element gives two segments, an arc and a circle.
    EXPECT_EQ(taille.GetNbNewElem(), c.taken ? 4u : 0u);
    EXPECT_EQ(taille.GetOrigine(), c.taken ? id : 0u);
    ASSERT_EQ(zun::ExploseSelection(base), 0);
    EXPECT_EQ(IsDead(id), c.taken);
    // The dead original still counts as an element, hence its id plus four.
    EXPECT_EQ(base.GetNbElem(), id + (c.taken ? 4u : 0u));
    base.Vider();
  }
}

// Compares what the counting pass predicts with what the command really adds, both in elements and
// in bytes. The data grows by exactly the predicted room, so a size used by only one of the passes
// would show up here.
TEST_F(ExplodingVisitorsTest, ExplodeCommandUsesExactlyTheRoomItReserved) {
  uint32_t const first = AddExploding(true);
  uint32_t const unselected = AddExploding(false);
  uint32_t const segment = Add<Segment3>([&](Segment3& s) {
    s.IElement3D(&base, nullptr);
    s.FlagON(kElemSelected);
  });
  uint32_t const second = AddExploding(true, Exploding::kType, 0, "abc");

  ProcExploseTaille taille;
  // Counted before the command runs, as the command marks the originals dead and adds pieces to
  // the list.
  base.DoToAll(ActionExploseTaille, &taille);
  base.Unlock();
  uint32_t const count = base.GetNbElem();
  uint32_t const used = base.GetTailleData();

  ASSERT_EQ(zun::ExploseSelection(base), 0);
  EXPECT_FALSE(base.IsLocked());
  // Four pieces from the first element and five from the second, which also has a text; the
  // unselected element and the plain segment add none.
  EXPECT_EQ(taille.GetNbNewElem(), 9u);
  EXPECT_EQ(base.GetNbElem(), count + taille.GetNbNewElem());
  EXPECT_EQ(base.GetTailleData(), used + taille.GetTaille());

  EXPECT_TRUE(IsDead(first));
  EXPECT_TRUE(IsDead(second));
  EXPECT_FALSE(IsDead(unselected));
  EXPECT_FALSE(IsDead(segment));
  // The pieces follow in the order the elements emitted them, the first element's first.
  std::vector<uint32_t> types;
  // The loop reads the count again at each turn, and Get keeps the list locked until the Unlock
  // after it.
  for (uint32_t id = count + 1; id <= base.GetNbElem(); ++id) types.push_back(Get(id)->GetType());
  base.Unlock();
  EXPECT_EQ(types, (std::vector<uint32_t>{kTypeSegment3, kTypeSegment3, kTypeCercle, kTypeCercle,
                                          kTypeSegment3, kTypeSegment3, kTypeCercle, kTypeCercle, kTypeTexte}));
  // The second piece of the first element, the segment from (100, 0, 0) to (100, 100, 0).
  auto* piece = Get<Segment3>(count + 2);
  EXPECT_EQ(piece->GetPt1(), XPoint3(100, 0, 0));
  EXPECT_EQ(piece->GetTexture(), 5);
  base.Unlock();
}

TEST_F(ExplodingVisitorsTest, ElementWhosePiecesCannotAllBeCreatedIsKept) {
  // An empty text is refused by the text kind.
  uint32_t const id = AddExploding(true, Exploding::kType, 0, "");
  ASSERT_EQ(zun::ExploseSelection(base), 0);
  // The original outlives a partial explosion so that its text is not lost. Its DoExplosion
  // answers 0 all the same, so the command has to go by the failures noted in the visitor.
  EXPECT_FALSE(IsDead(id));
  // The pieces that could be made are there; the text is not.
  EXPECT_EQ(base.GetNbElem(), id + 4);
  EXPECT_FALSE(base.IsLocked());
}

TEST_F(ExplodingVisitorsTest, TextPieceKeepsItsSizeStyleAndCharacters) {
  STxtListe* styles = base.GetListeStyleTxt();
  ASSERT_NE(styles, nullptr);
  ProcExplose pe(&base);
  StyleTexte style;
  style.IStyleTexte("Exploded", 250, 300, 1, 0, 0, 0, "Helvetica", "Arial");
  // The style comes before the text, because ActionTxt gives the new text the style index current
  // at that moment.
  ASSERT_EQ(pe.ActionStyleTxt(style), 0);
  pe.ActionPlume(4, 1, 7, 0);
  // Characters of the 8-bit encoding beyond ASCII survive ("\x8e" is an e with an acute accent).
  ASSERT_EQ(pe.ActionTxt({1, 2, 0}, XVecteur3(0, 40, 0), XVecteur3(40, 0, 0), 12, 0, "caf\x8e"), 0);
  EXPECT_FALSE(base.IsLocked());
  // Only the text counts here: the style went to its own list.
  ASSERT_EQ(base.GetNbElem(), 1u);
  auto* text = Get<Texte>(1);
  ASSERT_EQ(text->GetType(), uint32_t{kTypeTexte});
  EXPECT_TRUE(text->Is(kElemSelected));
  EXPECT_TRUE(text->Is(Texte::kHauteurPropre));
  EXPECT_STREQ(text->GetChars(), "caf\x8e");
  EXPECT_EQ(text->GetStyleIndex(), pe.GetStyleTexteIndex());
  EXPECT_EQ(text->GetAttachPt(), 0);
  EXPECT_EQ(text->GetCouleur(1), 7u);
  XPoint3 o;
  XVecteur3 h, w;
  text->GetOrigine(&o);
  text->GetVecHauteur(&h);
  text->GetVecLargeur(&w);
  EXPECT_EQ(o, XPoint3(1, 2, 0));
  EXPECT_EQ(h, XVecteur3(0, 40, 0));
  EXPECT_EQ(w, XVecteur3(40, 0, 0));
  base.Unlock();
  // Refused characters add nothing and leave the list unlocked.
  EXPECT_EQ(pe.ActionTxt({0, 0, 0}, XVecteur3(0, 1, 0), XVecteur3(1, 0, 0), 1, 0, ""), -1);
  EXPECT_EQ(base.GetNbElem(), 1u);
  EXPECT_FALSE(base.IsLocked());
  // The refusal is counted in the visitor as well as answered, which is how a caller that ignores
  // answers can learn of it.
  EXPECT_EQ(pe.GetNbEchecs(), 1u);
}

TEST_F(ExplodingVisitorsTest, NothingSelectedChangesNothing) {
  AddExploding(false);
  uint32_t const used = base.GetTailleData();
  EXPECT_EQ(zun::ExploseSelection(base), 0);
  EXPECT_EQ(base.GetNbElem(), 1u);
  // The size must match as well as the count, so room reserved for no pieces may not stay behind.
  EXPECT_EQ(base.GetTailleData(), used);
}

TEST_F(ExplodingVisitorsTest, CopyThroughAProjectionKeepsWhatTheMasksLeave) {
  uint32_t const source = Add<Texte>([&](Texte& t) {
    t.IElemBase(&base, nullptr);
    // The copying visitor starts from this style index and colour, both checked on its side below.
    t.SetStyleIndex(1);
    t.SetCouleur(11);
  });
  // The copies go to another document; the source stays locked while it is read.
  BaseDD into;
  into.IBaseDD(nullptr, 0, 1);
  // Locks the source's list, so `element` stays valid until base.Unlock() near the end; pieces go
  // to the other database, whose lock is separate.
  ElemBase* const element = Get(source);
  ProjZ plan;
  // A face hiding the band x in [-5, 5]: what lies behind both its planes.
  alignas(16) unsigned char zone[4096] = {};
  // The list of masks is built inside this buffer and keeps its entries there, so the buffer must
  // outlive `band`.
  EqListe* band = EqPers::Construit<EqListe>(zone);
  band->Init(sizeof zone, zun::kVisible);
  band->AjouteFixe(zun::kPartial);
  // The normals point outwards, to -x at -5 and to +x at 5. A point behind both planes has x
  // between -5 and 5, which makes the hidden band.
  XPlan const sides[2] = {XPlan(XPoint3(-5, 0, 0), XVecteur3(-1, 0, 0)), XPlan(XPoint3(5, 0, 0), XVecteur3(1, 0, 0))};
  band->AjouteFac(2, sides);

  struct Case {
    char const* what;
    EqListe* masks;
    // The expected start and end x of the pieces: the segment from -10 to 10 loses its middle and
    // leaves two.
    std::vector<std::pair<double, double>> pieces;
  } const cases[] = {
      {"no masks", nullptr, {{-10, 10}}},
      {"the middle hidden", band, {{-10, -5}, {5, 10}}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // The target is not emptied between cases, so the ids are counted from here: the first case
    // makes element 1, the second 2 and 3.
    uint32_t const before = into.GetNbElem();
    ProcExploseElem copy(element, &into, &plan, c.masks);
    EXPECT_FALSE(copy.IsForEdit());
    // At z = 7 the segment lies off the drawing plane, so the z of 0 checked below can only come
    // from the projection.
    EXPECT_EQ(copy.ActionSeg({-10, 0, 7}, {10, 0, 7}), 0);
    EXPECT_FALSE(into.IsLocked());
    ASSERT_EQ(into.GetNbElem(), before + c.pieces.size());
    for (std::size_t k = 0; k < c.pieces.size(); ++k) {
      auto* piece = static_cast<Segment3*>(into.ElementAt(before + 1 + static_cast<uint32_t>(k)));
      EXPECT_NEAR(piece->GetPt1().x, c.pieces[k].first, 1e-3);
      EXPECT_NEAR(piece->GetPt2().x, c.pieces[k].second, 1e-3);
      // Flattened into the drawing plane, in the source's colour, not selected.
      EXPECT_EQ(piece->GetPt1().z, 0.0);
      // Colour index 0 goes with IsForEdit being false.
      EXPECT_EQ(piece->GetCouleur(0), 11u);
      EXPECT_FALSE(piece->Is(kElemSelected));
      // ElementAt locks the target, and the next case needs it free to add its pieces.
      into.Unlock();
    }
  }

  // Circles keep the full-circle flag they were sent with; a text of no height makes nothing.
  uint32_t const before = into.GetNbElem();
  ProcExploseElem copy(element, &into, &plan, nullptr);
  EXPECT_EQ(copy.GetStyleTexteIndex(), 1u);
  copy.ActionArc({100, 0, 0}, {-100, 0, 0}, {0, 100, 0});
  copy.ActionCer({100, 0, 0}, {0, 100, 0}, {-100, 0, 0});
  // Zero height answers 0, so it counts as nothing to draw and not as a failure, unlike the empty
  // text above.
  EXPECT_EQ(copy.ActionTxt({0, 0, 0}, XVecteur3(0, 0, 0), XVecteur3(10, 0, 0), 1, 0, "x"), 0);
  // The last use of `element` is behind this point, so the source can be released.
  base.Unlock();
  ASSERT_EQ(into.GetNbElem(), before + 2);
  // The arc and the circle pass through the same three points; only the flag tells them apart in
  // the copy.
  EXPECT_FALSE(into.ElementAt(before + 1)->Is(Cercle::kCercleEntier));
  EXPECT_TRUE(into.ElementAt(before + 2)->Is(Cercle::kCercleEntier));
  into.Unlock();
}

}  // namespace
