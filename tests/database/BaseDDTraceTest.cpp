// Drawing the database through a recording context: the face and line passes, the clip test
// after a clip rebuild, the extra clip, the user's stop, the boxes, and the switches that decide
// what a saved drawing shows. Screen clipping of the on-screen flags for a view's clip.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "database/BaseDD.h"
#include "database/KbArret.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Segment3.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/points/PntB.h"
#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "model/ElemD.h"
#include "model/ElementTestSupport.h"
#include "model/LCalque.h"
#include "platform/KeyState.h"
#include "platform/gl/RecordingGL.h"
#include "platform/Ticks.h"

namespace pf = zun::platform;

namespace {

// Which element traced itself, in which pass.
std::vector<std::pair<uint32_t, short>> gTraced;
// Called after an element traced itself (a key pressed while drawing).
std::function<void()> gOnTrace;

// An element kind whose own drawing only records itself, with a fixed extent (or none).
template <class Kind>
class Traced : public Kind {
 public:
  // The wrapper is larger than Kind by its two box corners and flag, so the room is given as the
  // size of the whole object.
  Traced() { this->SetRoom(sizeof(Traced)); }

  void SetBox(XPoint3 const& lo, XPoint3 const& hi) {
    fLo = lo;
    fHi = hi;
    fHasBox = true;
  }
  void SetNoBox() { fHasBox = false; }

  // Records the element before calling the hook, so a key pressed by the hook takes effect with
  // this element already in gTraced.
  unsigned char Trace(TDessin* d) override {
    gTraced.emplace_back(this->GetID(), d->GetPasseTrace());
    if (gOnTrace) gOnTrace();
    return 1;
  }
  // Answers 0 for an element without extent and then leaves both output points untouched.
  short GetEncombrement(XPoint3* min, XPoint3* max) const override {
    if (!fHasBox) return 0;
    *min = fLo;
    *max = fHi;
    return 1;
  }

 private:
  XPoint3 fLo;
  XPoint3 fHi{1, 1, 1};
  bool fHasBox = true;
};

using Wall = Traced<Bloc>;
using Room = Traced<ContourPiece>;
using Piece = Traced<Segment3>;
using Opening = Traced<Ouv>;

// Reduces the recorded calls to their operation names in call order, so a test can compare whole
// sequences; the arguments are checked separately through Calls().
std::vector<std::string> Ops(TDessin const& d) {
  std::vector<std::string> ops;
  for (auto const& call : d.Calls()) ops.push_back(call.op);
  return ops;
}

// Fixture that gives each test a recording context, zones for clip lists and a clock under its
// control. The trace log, the hook, the keys and the stop variables are globals, so they are reset
// both before and after a test; otherwise a key left down in one test would stop the trace of the
// next.
class TraceTest : public zun::test::ElementBase {
 protected:
  void SetUp() override {
    gTraced.clear();
    gOnTrace = nullptr;
    gBilanPers.RAZGenerale();
    pf::ReleaseAllKeys();
    gKbArretStop = 0;
    gKbDown = 0;
    gKbArretStartCount = 0;
    // Every poll of the user's stop reads the keys: the clock runs a second per reading.
    pf::SetClockForTests([this] { return fMicroseconds += 1000000; });
  }
  void TearDown() override {
    gOnTrace = nullptr;
    // The clock function captures this fixture, so it must be removed before the fixture is
    // destroyed.
    pf::SetClockForTests({});
    pf::ReleaseAllKeys();
    gKbArretStop = 0;
    gKbDown = 0;
    gBilanPers.RAZGenerale();
  }

  // A top-level element of kind K with the box lo-hi.
  template <class K>
  uint32_t AddKind(XPoint3 lo = XPoint3(0, 0, 0), XPoint3 hi = XPoint3(10, 10, 10)) {
    return Add<K>([&](K& e) {
      e.IElemBase(&base, nullptr);
      e.SetBox(lo, hi);
    });
  }
  // A child of `father`, linked into its family.
  template <class K = Piece>
  uint32_t AddChild(uint32_t father) {
    uint32_t const id = AddKind<K>();
    // The child must name its father before the father's family is brought up to date; only then
    // is the lock released.
    Get(id)->SetIDPere(father);
    Get(father)->MiseAJourFamille(0);
    base.Unlock();
    return id;
  }
  bool OnScreen(uint32_t id) { return (Flags(id) & kElemOnScreen) != 0; }

  // A view's clip list: hidden outside the square lo..hi in x and y.
  static EqListe* SquareClip(unsigned char* zone, uint32_t size, double lo, double hi) {
    // Builds the list inside the caller's zone, which must therefore outlive its use; size is the
    // byte limit the list may grow to. The result has two members: the fixed partial answer and
    // the clip of four planes.
    EqListe* list = EqPers::Construit<EqListe>(zone);
    list->Init(size, zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    // Each normal points into the square. With lo 0 and hi 1000 the plane at x = 1000 faces
    // towards smaller x, so a box from x = 2000 to 2100 lies behind it and is hidden.
    XPlan const planes[4] = {XPlan(XPoint3(lo, 0, 0), XVecteur3(1, 0, 0)), XPlan(XPoint3(hi, 0, 0), XVecteur3(-1, 0, 0)),
                             XPlan(XPoint3(0, lo, 0), XVecteur3(0, 1, 0)), XPlan(XPoint3(0, hi, 0), XVecteur3(0, -1, 0))};
    list->AjouteClip(4, planes);
    return list;
  }

  // Advanced before it is returned, so the first reading gives 2000000 and each later one is a
  // full second further on.
  uint64_t fMicroseconds = 1000000;
  TDessin d;
  // The clip lists are constructed in place in these bytes, hence the alignment. As fixture
  // members they last as long as the context that is handed a pointer to them.
  alignas(16) unsigned char fClipZone[1024] = {};
  alignas(16) unsigned char fExtraZone[512] = {};
};

TEST_F(TraceTest, EmptyDatabaseOnlyFlushes) {
  d.SetPasseTrace(0);
  base.Trace(&d, nullptr, 1);
  EXPECT_EQ(Ops(d), (std::vector<std::string>{"InitPrmPers", "FlushPixMap", "FlushPixMap"}));
  // The two flushes differ in their argument: 0 for the first, 1 for the last.
  EXPECT_EQ(d.Calls()[1].values, (std::vector<int64_t>{0}));
  EXPECT_EQ(d.Calls()[2].values, (std::vector<int64_t>{1}));
  EXPECT_EQ(d.GetPasseTrace(), 0);
  EXPECT_FALSE(base.IsLocked());
  EXPECT_EQ(gKbArretStartCount, 0u);
}

TEST_F(TraceTest, FaceKindsInPassTwoMultifacesAgainInPassOneOtherKindsOnlyThere) {
  uint32_t const contour = AddKind<Traced<Contour>>();
  uint32_t const room = AddKind<Room>();
  uint32_t const multiface = AddKind<Traced<MultiFace>>();
  uint32_t const wall = AddKind<Wall>();
  // A wall draws its openings with itself.
  uint32_t const child = AddChild<Opening>(wall);
  // This wall and the next are each missing one flag, on screen or not hidden, and either one is
  // enough to keep an element out of both passes.
  uint32_t const offScreen = AddKind<Wall>();
  Change(offScreen, kElemOnScreen, false);
  uint32_t const hidden = AddKind<Wall>();
  Change(hidden, kElemNotHidden, false);
  d.SetPers(true);

  base.Trace(&d, nullptr, 0);
  // The child is drawn by its father's family, never on its own.
  std::vector<std::pair<uint32_t, short>> const expected = {
      {contour, 2}, {room, 2}, {multiface, 2}, {multiface, 1}, {wall, 1}, {child, 1}};
  EXPECT_EQ(gTraced, expected);
  // Perspective was switched on before the trace, and the trace leaves it off.
  EXPECT_FALSE(d.IsPers());
  EXPECT_EQ(d.GetPasseTrace(), 1);
  // Without a clip rebuild nothing is counted.
  EXPECT_EQ(gDebug130598ObjetsDessines, 0u);
  EXPECT_EQ(gDebug130598ObjetsNonDessines, 0u);
  EXPECT_FALSE(base.IsLocked());
}

TEST_F(TraceTest, ClipRebuildRetestsEveryElementAndAnUnchangedClipKeepsTheAnswer) {
  // The square runs from 0 to 1000 in x and y. The boxes below are chosen against it: 100 to 200
  // lies inside, 900 to 1100 crosses the edge at 1000, and 2000 to 2100 lies beyond it.
  d.SetClipVolume(SquareClip(fClipZone, sizeof fClipZone, 0, 1000));
  uint32_t const inside = AddKind<Wall>(XPoint3(100, 100, 0), XPoint3(200, 200, 10));
  uint32_t const across = AddKind<Traced<MultiFace>>(XPoint3(900, 100, 0), XPoint3(1100, 200, 10));
  uint32_t const outside = AddKind<Wall>(XPoint3(2000, 100, 0), XPoint3(2100, 200, 10));
  uint32_t const child = AddChild(outside);
  // Cleared beforehand so that the flag found on after the trace must have been set by the retest.
  // The child's own box, 0 to 10, lies in the square although its father's does not.
  Change(child, kElemOnScreen, false);
  uint32_t const noBox = AddKind<Wall>();
  // The wall starts with the default box and loses it here. An element that reports no extent ends
  // up off screen after the retest.
  Get<Wall>(noBox)->SetNoBox();
  base.Unlock();
  uint32_t const hidden = AddKind<Wall>(XPoint3(100, 100, 0), XPoint3(200, 200, 10));
  Change(hidden, kElemNotHidden, false);

  // The view's clip brought up to date marks it rebuilt.
  base.TraceBDD(&d);
  EXPECT_EQ(Ops(d).front(), "MiseAJourClipVol");
  EXPECT_EQ(d.Calls().back().values, (std::vector<int64_t>{1}));
  // The trace uses up the rebuilt mark, which is why the second trace below does not test the
  // boxes again.
  EXPECT_FALSE(d.IsNewClip());
  std::vector<std::pair<uint32_t, short>> const expected = {{across, 2}, {inside, 1}, {across, 1}};
  EXPECT_EQ(gTraced, expected);
  // Counts elements, not drawings: the multiface is traced in both passes but adds one.
  EXPECT_EQ(gDebug130598ObjetsDessines, 2u);
  // Three walls end off screen here (outside, without a box, hidden), yet the count is 1.
  EXPECT_EQ(gDebug130598ObjetsNonDessines, 1u);
  EXPECT_TRUE(OnScreen(inside));
  EXPECT_TRUE(OnScreen(across));
  EXPECT_FALSE(OnScreen(outside));
  EXPECT_TRUE(OnScreen(child));
  EXPECT_FALSE(OnScreen(noBox));
  EXPECT_FALSE(OnScreen(hidden));

  // A wider clip that was not marked rebuilt changes nothing: the outside wall stays undrawn.
  d.SetClipVolume(SquareClip(fClipZone, sizeof fClipZone, -10000, 10000));
  gTraced.clear();
  base.Trace(&d, nullptr, 1);
  EXPECT_EQ(gTraced, expected);
  // The box from 2000 to 2100 fits in the wider square, so the flag still being off is the answer
  // kept from the first trace.
  EXPECT_FALSE(OnScreen(outside));
}

TEST_F(TraceTest, ExtraClipJoinsForTheTraceOnlyAndAFullClipListKeepsItsOwnMembers) {
  // The extra clip hides everything right of x = 500.
  EqListe* extra = EqPers::Construit<EqListe>(fExtraZone);
  extra->Init(sizeof fExtraZone, zun::kHidden);
  extra->AjouteFixe(zun::kPartial);
  XPlan const left(XPoint3(500, 0, 0), XVecteur3(-1, 0, 0));
  // A single plane at x = 500 facing left: the near wall (100 to 200) is in front of it, the far
  // wall (600 to 700) behind it, and both are inside the view's own square.
  extra->AjouteClip(1, &left);
  uint32_t const near = AddKind<Wall>(XPoint3(100, 100, 0), XPoint3(200, 200, 10));
  uint32_t const far = AddKind<Wall>(XPoint3(600, 100, 0), XPoint3(700, 200, 10));

  // Lies outside the square of the view's clip, so it is a probe for whether that clip still hides
  // by its own planes after the extra one has been taken out again.
  Envelope beyond;
  beyond.InitMinMax(XPoint3(2000, 0, 0), XPoint3(2100, 10, 0));
  struct Case {
    const char* what;
    uint32_t limit;  // of the view's clip list
    bool farShown;
  } const cases[] = {
      {"room for the extra clip", sizeof fClipZone, false},
      {"no room left", EqListe::EvalueTaille() + EqFixe::EvalueTaille() + Faclip::EvalueTaille(4), true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // The same zone is reused in each turn with the limit of that case. The second limit is
    // exactly the size of the list, the fixed member and the four-plane clip, so the extra plane
    // no longer fits and the far wall stays shown.
    EqListe* clip = SquareClip(fClipZone, c.limit, 0, 1000);
    ASSERT_EQ(clip->GetNb(), 2);
    uint32_t const size = clip->GetTaille();
    d.SetClipVolume(clip);
    // Forces a retest in each turn. Without it the far wall would keep the off-screen flag from
    // the first case and the second case could not see it shown.
    d.MakeNewClip();
    base.Trace(&d, extra, 1);
    EXPECT_TRUE(OnScreen(near));
    EXPECT_EQ(OnScreen(far), c.farShown);
    // The view's own clip is intact afterwards.
    EXPECT_EQ(clip->GetNb(), 2);
    EXPECT_EQ(clip->GetTaille(), size);
    EXPECT_EQ(clip->ExactVoir(beyond), zun::kHidden);
  }
}

TEST_F(TraceTest, ArrowKeyStopEndsTheTraceAndDrawsTheDatabaseBox) {
  uint32_t const contour = AddKind<Traced<Contour>>(XPoint3(0, 0, 0), XPoint3(10, 20, 30));
  AddKind<Traced<Contour>>(XPoint3(-5, 0, 0), XPoint3(1, 1, 1));
  AddKind<Wall>(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  // The key goes down once the first contour has recorded itself, so the second contour and the
  // wall must not appear in the log.
  gOnTrace = [] { pf::SetKeyDown(pf::kKeyRightArrow, true); };
  d.SetPasseTrace(0);

  base.Trace(&d, nullptr, 0);
  std::vector<std::pair<uint32_t, short>> const expected = {{contour, 2}};
  EXPECT_EQ(gTraced, expected);
  std::vector<std::string> const ops = Ops(d);
  ASSERT_GE(ops.size(), 3u);
  // After the last flush, the box of the database around everything.
  std::vector<std::string> const tail(ops.end() - 6, ops.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"SelectPen", "DrawOptBlocTrav", "StartPath", "DrawMarker", "DrawMarker",
                                            "EndPath"}));
  // Five from the end is DrawOptBlocTrav, whose points are the eight box corners. Corner 0 is the
  // minimum and corner 6 the maximum: the smallest x, -5, comes from the second contour and 10,
  // 20, 30 from the first, so elements the stop left undrawn still count.
  auto const& box = d.Calls()[ops.size() - 5].points;
  EXPECT_EQ(box.front(), XPoint3(-5, 0, 0));
  EXPECT_EQ(box[6], XPoint3(10, 20, 30));
  // The pass set before the call is back even though the trace was stopped during pass 2.
  EXPECT_EQ(d.GetPasseTrace(), 0);
  EXPECT_EQ(gKbArretStartCount, 0u);
  EXPECT_FALSE(base.IsLocked());
}

TEST_F(TraceTest, EscapeStopsWithoutTheBoxAndAStopBeforeTheStartDrawsNothing) {
  AddKind<Wall>();
  gOnTrace = [] { pf::SetKeyDown(pf::kKeyEscape, true); };
  base.Trace(&d, nullptr, 0);
  EXPECT_EQ(gTraced.size(), 1u);
  // Ending on a flush shows that Escape, unlike the arrow key, does not add the box of the
  // database.
  EXPECT_EQ(Ops(d).back(), "FlushPixMap");

  // The key still down: the trace stops at its first poll.
  gTraced.clear();
  // The context keeps its calls from trace to trace, so they are cleared to see what the second
  // one does alone.
  d.ClearCalls();
  base.Trace(&d, nullptr, 1);
  EXPECT_TRUE(gTraced.empty());
  // Even InitPrmPers is missing, which an empty database still records: the stop comes before that
  // step and leaves a single flush.
  EXPECT_EQ(Ops(d), (std::vector<std::string>{"FlushPixMap"}));
}

TEST_F(TraceTest, OpenGLContextBuildsItsListsInsteadOfTracing) {
  AddKind<Wall>();
  AddKind<Traced<MultiFace>>();
  pf::RecordingGL gl;
  d.SetGL(&gl);
  d.SetPasseTrace(0);
  // Switched on so that the missing outline comes from the OpenGL context and not from a box that
  // was not to be shown.
  base.Annex().workBoxShown = 1;
  base.Trace(&d, nullptr, 1);
  base.TraceBoite(&d);
  base.TraceEncombrement(&d);
  EXPECT_TRUE(gTraced.empty());
  // Neither the passes nor the flushes nor the 2D box outline of an ordinary context: only the
  // perspective parameters the element-list calls prepare.
  for (auto const& call : d.Calls()) EXPECT_EQ(call.op, "InitPrmPers");
  EXPECT_EQ(d.GetPasseTrace(), 0);
  // The recorder is local to this test while the context belongs to the fixture, so the pointer is
  // taken out before the recorder goes away.
  d.SetGL(nullptr);
}

TEST_F(TraceTest, WorkingBoxWhenShownAndItsCornersInOrder) {
  base.Annex().workBox[0] = XPoint3(1, 2, 3);
  base.Annex().workBox[1] = XPoint3(4, 5, 6);
  base.TraceBoite(&d);
  // While workBoxShown is not set, setting the corners alone draws nothing.
  EXPECT_TRUE(d.Calls().empty());

  base.Annex().workBoxShown = 1;
  base.TraceBoite(&d);
  ASSERT_EQ(Ops(d), (std::vector<std::string>{"SelectPen", "DrawOptBlocTrav", "StartPath", "DrawMarker",
                                               "DrawMarker", "EndPath"}));
  // The four corners at the low x come first, going round the face in y and z, then the same four
  // at the high x. This puts the minimum at index 0 and the maximum at index 6.
  std::vector<XPoint3> const corners = {{1, 2, 3}, {1, 2, 6}, {1, 5, 6}, {1, 5, 3},
                                        {4, 2, 3}, {4, 2, 6}, {4, 5, 6}, {4, 5, 3}};
  EXPECT_EQ(d.Calls()[1].points, corners);
  // The third value of SelectPen is the pen colour; both markers must carry the same one.
  int64_t const colour = d.Calls()[0].values[2];
  EXPECT_EQ(d.Calls()[3].points.front(), XPoint3(1, 2, 3));
  EXPECT_EQ(d.Calls()[4].points.front(), XPoint3(4, 5, 6));
  EXPECT_EQ(d.Calls()[3].values, (std::vector<int64_t>{7, colour}));
  EXPECT_EQ(d.Calls()[4].values, (std::vector<int64_t>{7, colour}));
}

TEST_F(TraceTest, ScreenClippingTestsEveryBoxAgainstTheViewsClip) {
  EqListe* clip = SquareClip(fClipZone, sizeof fClipZone, 0, 1000);
  d.SetClipVolume(clip);
  // Runs from x = 500 to 1500 across the edge at 1000; a partly visible box stays on screen.
  uint32_t const half = AddKind<Wall>(XPoint3(500, 100, 0), XPoint3(1500, 200, 10));
  uint32_t const outside = AddKind<Wall>(XPoint3(2000, 100, 0), XPoint3(2100, 200, 10));
  // Its box is well inside the square, so it can be off screen only because of its hidden flag.
  uint32_t const hidden = AddKind<Wall>(XPoint3(100, 100, 0), XPoint3(200, 200, 10));
  Change(hidden, kElemNotHidden, false);

  base.UpdateScreenClipping(&d, 0);
  EXPECT_TRUE(OnScreen(half));
  EXPECT_FALSE(OnScreen(outside));
  EXPECT_FALSE(OnScreen(hidden));
  // The clip was rebuilt and the elements tested: the next trace need not test them again.
  EXPECT_FALSE(d.IsNewClip());
  EXPECT_FALSE(base.IsLocked());
}

// Adds helpers for layers and saved layer settings. Layers are numbered from 1, and each helper
// releases the list it reached into, because the tests check that no lock is left.
class DrawingSwitchTest : public TraceTest {
 protected:
  uint32_t AddPlain(uint32_t layer) {
    uint32_t const id = AddKind<Wall>();
    Get(id)->SetCalque(layer);
    base.Unlock();
    return id;
  }
  void SetLayerState(uint32_t k, short state) {
    static_cast<ECalque*>(base.GetListeCalque()->GetElement(k))->SetState(state);
    base.GetListeCalque()->Unlock();
  }
  short LayerState(uint32_t k) {
    // The state is copied out before the unlock, since the layer is reached through a pointer into
    // the list.
    short const state = static_cast<ECalque*>(base.GetListeCalque()->GetElement(k))->GetState();
    base.GetListeCalque()->Unlock();
    return state;
  }
  // Saves the present state of the layers as a setting and returns its number. The room depends on
  // the number of layers, so it is computed first; the setting must know that room before it is
  // filled, and it gets its number only when it is added.
  uint32_t TakeSetting() {
    LCalque* layers = base.GetListeCalque();
    LReglageCalque* settings = base.GetReglageCalque();
    uint32_t const room = EReglageCalque::TailleAvec(layers->GetNbElem());
    auto* setting = new (settings->GetNouveau(room)) EReglageCalque;
    setting->SetTailleMax(room);
    EXPECT_EQ(setting->IEReglageCalque("setting", layers), 0);
    uint32_t const id = settings->AjouterNouveau();
    settings->Unlock();
    return id;
  }
};

TEST_F(DrawingSwitchTest, ShowOnlyDrawingAndLayerWithAndWithoutItsSetting) {
  ASSERT_GE(base.GetListeCalque()->GetNbElem(), 2u);
  uint32_t const first = AddPlain(1);
  uint32_t const second = AddPlain(2);
  uint32_t const point = Add<PntB>([&](PntB& e) { e.IElemBase(&base, nullptr); });
  Get(first)->SetDrawingFlag(2, 1);
  Get(first)->FlagON(kElemSelected);
  // Takes away three flags that the call has to give back, while the selection set on the first
  // wall is one it has to clear.
  Get(second)->FlagOFF(kElemAlive | kElemOnScreen | kElemNotHidden);
  base.Unlock();
  SetLayerState(1, ECalque::kCache);
  SetLayerState(2, ECalque::kVisible);
  uint32_t const setting = TakeSetting();
  // The setting was taken while layer 1 was hidden. Making the layer active now means that kCache
  // can come back only from the setting.
  SetLayerState(1, ECalque::kActif);

  struct Case {
    const char* what;
    uint32_t setting;
    bool firstLayerShown;
    short firstLayerState;
  } const cases[] = {
      {"with the setting", setting, false, ECalque::kCache},
      {"setting missing", 99, true, ECalque::kActif},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    base.ShowOnlyDrawingAndLayer(2, c.setting);
    // The second turn starts with layer 1 hidden by the first, so kActif there is set by the call
    // itself when the setting is missing, not left over.
    EXPECT_EQ(LayerState(1), c.firstLayerState);
    // In drawing 2; its layer shown or not.
    uint32_t const firstFlags = c.firstLayerShown ? kElemDrawnOnScreen : kElemDrawnOnScreen & ~kElemLayerVisible;
    EXPECT_EQ(Flags(first) & kElemDrawnOnScreen, firstFlags);
    // Not in drawing 2, but alive, shown and on screen again.
    EXPECT_EQ(Flags(second) & kElemDrawnOnScreen, kElemDrawnOnScreen & ~kElemInShownDrawing);
    // Points lose their kind flag, whatever their drawing or layer.
    EXPECT_EQ(Flags(point) & kElemKindShown, 0u);
    for (uint32_t id : {first, second, point}) EXPECT_EQ(Flags(id) & kElemSelected, 0u);
    EXPECT_FALSE(base.IsLocked());
    EXPECT_FALSE(base.GetListeCalque()->IsLocked());
    EXPECT_FALSE(base.GetReglageCalque()->IsLocked());
  }
}

TEST_F(DrawingSwitchTest, InverserCacherTwiceRestoresEveryFlag) {
  uint32_t const shown = AddKind<Wall>();
  uint32_t const hiddenOne = AddKind<Wall>();
  Change(hiddenOne, kElemNotHidden, false);
  uint32_t const child = AddChild(shown);
  uint32_t const motherChild = AddKind<Piece>();
  // Linked to a mother only, with no father, to show that this link too keeps an element out of
  // the inversion.
  Get(motherChild)->SetIDMere(hiddenOne);
  base.Unlock();
  std::vector<uint32_t> const ids = {shown, hiddenOne, child, motherChild};
  std::vector<uint32_t> before;
  for (uint32_t id : ids) before.push_back(Flags(id));

  base.InverserCacher();
  EXPECT_EQ(Flags(shown) & kElemNotHidden, 0u);
  EXPECT_NE(Flags(hiddenOne) & kElemNotHidden, 0u);
  // The father has just been hidden, but the child's own flags stay as they were; only the two
  // top-level walls change.
  EXPECT_EQ(Flags(child), before[2]);
  EXPECT_EQ(Flags(motherChild), before[3]);

  base.InverserCacher();
  std::vector<uint32_t> after;
  for (uint32_t id : ids) after.push_back(Flags(id));
  EXPECT_EQ(after, before);
}

TEST_F(DrawingSwitchTest, LayersHideTheirElements) {
  uint32_t const onFirst = AddPlain(1);
  uint32_t const onSecond = AddPlain(2);
  SetLayerState(2, ECalque::kCache);
  // Copies the layer state into the elements: the wall on hidden layer 2 loses kElemLayerVisible,
  // the one on layer 1 keeps it.
  base.CacherParCalque();
  EXPECT_NE(Flags(onFirst) & kElemLayerVisible, 0u);
  EXPECT_EQ(Flags(onSecond) & kElemLayerVisible, 0u);
}

TEST_F(DrawingSwitchTest, DrawingSizesCountsAndShownFlagsFollowMembership) {
  DListe* drawings = base.GetDrawingListe();
  ASSERT_NE(drawings, nullptr);
  while (drawings->GetNbElem() < 3) {
    ElemD drawing;
    drawing.IElemD(const_cast<char*>("view"));
    // A failed addition ends the test here; otherwise the loop would wait forever for a third
    // drawing.
    ASSERT_NE(drawings->Ajouter(&drawing), 0u);
  }
  uint32_t const both = AddKind<Wall>();  // drawing 1 by default
  uint32_t const second = AddKind<Traced<MultiFace>>();
  Get(both)->SetDrawingFlag(2, 1);
  // The multiface leaves its default drawing 1 and joins drawing 2, while the wall is in both.
  // Drawing 3 stays empty.
  Get(second)->SetDrawingFlag(1, 0);
  Get(second)->SetDrawingFlag(2, 1);
  uint32_t const sizeBoth = Get(both)->GetTaille();
  uint32_t const sizeSecond = Get(second)->GetTaille();
  base.Unlock();
  // A wrong value in the drawing without elements shows that the update resets old totals instead
  // of adding to them.
  static_cast<ElemD*>(drawings->GetElement(3))->SetNbElem(777);
  drawings->Unlock();

  base.MAJListeElemD();
  std::vector<uint32_t> sizes;
  for (uint32_t k = 1; k <= 3; ++k) sizes.push_back(static_cast<ElemD*>(drawings->GetElement(k))->GetNbElem());
  drawings->Unlock();
  // Despite the accessor's name, the figures are sums of element sizes: drawing 2 holds the wall
  // and the multiface, so it gets both sizes.
  EXPECT_EQ(sizes, (std::vector<uint32_t>{sizeBoth, sizeBoth + sizeSecond, 0}));
  EXPECT_FALSE(drawings->IsLocked());

  // One slot more than there are drawings, so that a drawing's number is its index; slot 0 is not
  // checked.
  uint32_t counts[DFlag::kNbDessins + 1] = {};
  base.DoToAll(ActionCompterDrawing, counts);
  EXPECT_EQ(counts[1], 1u);
  EXPECT_EQ(counts[2], 2u);
  EXPECT_EQ(counts[3], 0u);

  uint32_t const k = 1;
  // The action receives the drawing number through an untyped pointer, hence the cast that drops
  // const. With drawing 1 chosen, the multiface loses its flag because it is only in drawing 2.
  base.DoToAll(ShowOnlyDrawing, const_cast<uint32_t*>(&k));
  EXPECT_NE(Flags(both) & kElemInShownDrawing, 0u);
  EXPECT_EQ(Flags(second) & kElemInShownDrawing, 0u);
  // Needs no drawing number, and sets the flag again without regard to membership.
  base.DoToAll(ShowAllDrawing, nullptr);
  EXPECT_NE(Flags(second) & kElemInShownDrawing, 0u);
}

}  // namespace
