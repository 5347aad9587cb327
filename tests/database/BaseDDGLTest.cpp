/*
 * Runs BaseDD's display-list code against a RecordingGL, which logs GL operations and numbers
 * lists without a graphics device. The fixture adds segments to a database, builds through CreerGL
 * or draws a frame through FlushGL, then reads two logs: gl for list and state operations, and
 * drawing for the segments traced and the projection given. The tests compare list names, list
 * contents and compilation counts to tell a reused list from a rebuilt one. Others follow a list
 * name to its deletion when an element is erased, compacted, assigned over or destroyed. A log
 * keeps growing until it is cleared, so a test clears it just before the step it measures.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/curves/Segment3.h"
#include "model/ElementTestSupport.h"
#include "model/ProcDessin.h"
#include "platform/gl/RecordingGL.h"
#include "prefs/OpenGLParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"

namespace {

using zun::platform::GL;
using zun::platform::RecordingGL;
using zun::test::ElementBase;

// A drawing context on an OpenGL context, with the drawing visitor the elements trace through.
class GLDessin : public TDessin {
 public:
  // The TDessin part is fully constructed before fVisitor, so the visitor receives a pointer to a
  // usable drawing context.
  GLDessin() : fVisitor(this, 3) {}
  ProcDessin* GetProcDessin() override { return &fVisitor; }

  // Counts over the whole log since ClearCalls. For "DrawSeg" the result is the number of segments
  // really traced, which tells compiling an element from merely calling its list.
  int Count(std::string const& op) const {
    int n = 0;
    for (auto const& call : Calls()) n += call.op == op ? 1 : 0;
    return n;
  }
  // Searches from the newest call backwards and answers null when the op was not recorded. The
  // pointer goes into the drawing's own log, so read it before that log is cleared or grows.
  zun::DrawCall const* Last(std::string const& op) const {
    for (auto it = Calls().rbegin(); it != Calls().rend(); ++it) {
      if (it->op == op) return &*it;
    }
    return nullptr;
  }

 private:
  ProcDessin fVisitor;
};

// Picks the called list names out of a log or a list's content, keeping their order and
// repetitions, so one vector comparison checks both which lists are called and in what sequence.
std::vector<uint32_t> CalledIn(std::vector<RecordingGL::Call> const& calls) {
  std::vector<uint32_t> names;
  for (auto const& call : calls) {
    if (call.op == "CallList") names.push_back(static_cast<uint32_t>(call.args[0]));
  }
  return names;
}

// Whether list `name` was deleted since the calls were last cleared.
bool WasDeleted(RecordingGL const& gl, uint32_t name) {
  for (auto const& call : gl.Calls()) {
    if (call.op == "DeleteLists" && static_cast<uint32_t>(call.args[0]) == name) return true;
  }
  return false;
}

// Answers the first position of op, or -1 when it is absent. Tests use -1 as proof that an
// operation was not issued, and compare two positions to check order.
int IndexOf(std::vector<RecordingGL::Call> const& calls, std::string const& op) {
  for (size_t k = 0; k < calls.size(); ++k) {
    if (calls[k].op == op) return static_cast<int>(k);
  }
  return -1;
}

// Joins the database inherited from ElementBase to a recording context and an 800 by 600 drawing.
// Members of a derived class are destroyed before its base class, so gl would be gone by the time
// base is destroyed; the destructor therefore empties base while gl still exists.
class BaseDDGLTest : public ElementBase {
 protected:
  explicit BaseDDGLTest(unsigned char withUndo = 0) : ElementBase(withUndo) {
    drawing.SetGL(&gl);
    drawing.SetGLWidthHeight(800, 600);
    // Making a context current also deletes list names still waiting from earlier releases.
    // Clearing the log afterwards keeps such deletions out of the test's own record.
    gl.MakeCurrent();
    gl.ClearCalls();
  }
  // The elements go while their context is still there.
  ~BaseDDGLTest() override { base.Vider(); }

  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  // Runs f on the element between the lock taken by Get and the matching Unlock. The result is
  // stored before unlocking, so f must return a value, and that value should not point into the
  // element.
  template <class F>
  auto With(uint32_t id, F&& f) {
    ElemBase* element = Get(id);
    auto result = f(*element);
    base.Unlock();
    return result;
  }
  uint32_t ListOf(uint32_t id) {
    return With(id, [](ElemBase& e) { return e.GetIndexGL(); });
  }
  uint32_t GreenListOf(uint32_t id) {
    return With(id, [](ElemBase& e) { return e.GetIndexGreenGL(); });
  }
  // Sets or clears flag bits directly on the element. This does not mark the database as changed,
  // so a following FlushGL may reuse the database list. The lambda returns 0 because With needs a
  // result to store.
  void Change(uint32_t id, uint32_t mask, bool on) {
    With(id, [&](ElemBase& e) {
      e.SetFlag(mask, on);
      return 0;
    });
  }

  RecordingGL gl;
  GLDessin drawing;
};

TEST_F(BaseDDGLTest, WithoutAnOpenGLContextNothingIsBuiltOrDrawn) {
  AddSegment(XPoint3(0, 0, 0), XPoint3(1, 0, 0));
  // No SetGL call is made on this context, so both entry points must answer 0, just as they do for
  // a null drawing.
  TDessin plain;
  EXPECT_EQ(base.CreerGL(&plain), 0);
  EXPECT_EQ(base.FlushGL(&plain, nullptr), 0);
  EXPECT_EQ(base.CreerGL(nullptr), 0);
  EXPECT_EQ(base.FlushGL(nullptr, nullptr), 0);
  // The failed attempts must leave the changed mark set; otherwise the first frame on a real
  // context would take the database list as up to date and skip building it.
  EXPECT_TRUE(base.IsChangedSinceGL());

  // A context that cannot be made current draws nothing either.
  gl.fRefuseCurrent = true;
  gl.ClearCalls();
  EXPECT_EQ(base.FlushGL(&drawing, nullptr), 0);
  EXPECT_TRUE(gl.Calls().empty());
  gl.fRefuseCurrent = false;

  // While the view compiles a tool's feedback, a frame is skipped but answers drawn.
  drawing.fCompilingFeedback = 1;
  gl.ClearCalls();
  EXPECT_EQ(base.FlushGL(&drawing, nullptr), 1);
  EXPECT_TRUE(gl.Calls().empty());
  // Buffer swaps are recorded by the drawing and not by gl, so the empty GL log above does not
  // cover them.
  EXPECT_EQ(drawing.Count("SwapBuffers"), 0);
}

// Five segments are added and three are given a reason to be left out: one is hidden, one has a
// father, one is a junction face. They are still compiled, but the database list must call just
// the first and the last.
TEST_F(BaseDDGLTest, RebuildCompilesEveryElementAndCallsTheDisplayedTopLevelOnes) {
  uint32_t const first = AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  uint32_t const hidden = AddSegment(XPoint3(0, 0, 0), XPoint3(0, 10, 0));
  uint32_t const child = AddSegment(XPoint3(0, 0, 0), XPoint3(0, 0, 10));
  uint32_t const face = AddSegment(XPoint3(1, 1, 1), XPoint3(2, 2, 2));
  uint32_t const last = AddSegment(XPoint3(5, 5, 5), XPoint3(6, 6, 6));
  Change(hidden, kElemNotHidden, false);
  With(child, [&](ElemBase& e) {
    e.SetIDPere(first);
    return 0;
  });
  Change(face, kElemJunctionFace, true);
  base.Annex().backgroundColour = 51;
  drawing.fRebuildAllGL = 1;

  EXPECT_EQ(base.CreerGL(&drawing), 1);
  // The build walks the element list under a lock and has to release it before returning.
  EXPECT_FALSE(base.IsLocked());

  // Every element has its own list, compiled through the drawing visitor.
  std::vector<uint32_t> lists;
  for (uint32_t id : {first, hidden, child, face, last}) {
    lists.push_back(ListOf(id));
    // Zero is not a valid display list name in OpenGL, so it can stand for "no list yet".
    EXPECT_NE(lists.back(), 0u) << id;
    EXPECT_EQ(gl.Compilations(lists.back()), 1) << id;
    EXPECT_FALSE(With(id, [](ElemBase& e) { return e.Is(kElemDisplayListStale); })) << id;
  }
  EXPECT_EQ(drawing.Count("DrawSeg"), 5);

  // The database list calls the lists of the displayed top-level elements, in list order.
  uint32_t const database = base.GetGLLists().database;
  ASSERT_NE(database, 0u);
  // The calls come in two runs: the ordinary lists of both displayed elements first, then their
  // working-plane lists, rather than two lists per element in turn.
  EXPECT_EQ(CalledIn(gl.Content(database)),
            (std::vector<uint32_t>{lists[0], lists[4], GreenListOf(first), GreenListOf(last)}));
  EXPECT_EQ(gDebug130598ObjetsDessines, 2u);
  // The two counters together cover the five elements: 2 drawn and 3 left out.
  EXPECT_EQ(gDebug130598ObjetsNonDessines, 3u);

  // Clear colour from the background index as 16-bit components; depth test on; flags cleared.
  int const clear = IndexOf(gl.Calls(), "ClearColor");
  ASSERT_GE(clear, 0);
  // Worked through, 51 * 257 = 13107, and 13107 / 65535 = 0.2, the red component expected. The
  // fourth argument is alpha, which stays fully opaque.
  EXPECT_FLOAT_EQ(static_cast<float>(gl.Calls()[clear].args[0]), 51 * 257 / 65535.0F);
  EXPECT_FLOAT_EQ(static_cast<float>(gl.Calls()[clear].args[3]), 1.0F);
  EXPECT_GE(IndexOf(gl.Calls(), "Enable DepthTest"), 0);
  EXPECT_FALSE(base.IsChangedSinceGL());
  EXPECT_EQ(drawing.fRebuildAllGL, 0);
  // After a build the stamp equals the list's modification count; a later change of the list moves
  // the count on and the two differ again.
  EXPECT_EQ(base.GetGLStamp(), base.ModifiedCount());
}

// With clip type 0 the element lists are called unclipped, with 2 they are called between enabling
// and disabling a clip plane, and with 3 they are left out. The working-plane list is called in
// the three cases.
TEST_F(BaseDDGLTest, ClipTypeDecidesBetweenElementListsAndWorkingPlaneLists) {
  uint32_t const id = AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  XPoint3 origin(1, 2, 3);
  XVecteur3 normal(0, 0, 1000);
  drawing.SetPlanTravail(origin, normal);
  XPoint3 planeOrigin;
  XVecteur3 planeNormal;
  // The plane is read back from the drawing, so the expected equation uses the normal as the
  // drawing holds it, whatever became of the length 1000 passed in.
  drawing.GetPlanTravail(planeOrigin, planeNormal);

  struct Case {
    short clip;
    bool elementList;
    bool clipPlane;
  };
  for (Case const c : {Case{0, true, false}, Case{2, true, true}, Case{3, false, false}}) {
    SCOPED_TRACE(c.clip);
    drawing.SetTypeClip(c.clip);
    // Nothing in the model changes between the cases, yet a direct call to CreerGL records the
    // database list again for the new clip type.
    base.CreerGL(&drawing);
    auto const& content = gl.Content(base.GetGLLists().database);
    std::vector<uint32_t> expected;
    if (c.elementList) expected.push_back(ListOf(id));
    expected.push_back(GreenListOf(id));
    EXPECT_EQ(CalledIn(content), expected);

    int const plane = IndexOf(content, "ClipPlane0");
    EXPECT_EQ(plane >= 0, c.clipPlane);
    if (c.clipPlane) {
      // The half-space opposite the normal is kept, and only around the element lists.
      auto const& args = content[plane].args;
      // OpenGL keeps the points where a*x + b*y + c*z + d is not negative. If the held normal is
      // (0, 0, 1) and the origin (1, 2, 3), the arguments are (0, 0, -1, 3): a point at z = 2
      // gives 1 and stays, one at z = 4 gives -1 and is cut.
      EXPECT_DOUBLE_EQ(args[0], -planeNormal.x);
      EXPECT_DOUBLE_EQ(args[1], -planeNormal.y);
      EXPECT_DOUBLE_EQ(args[2], -planeNormal.z);
      EXPECT_DOUBLE_EQ(args[3], planeNormal.x * planeOrigin.x + planeNormal.y * planeOrigin.y +
                                    planeNormal.z * planeOrigin.z);
      int const enable = IndexOf(content, "Enable ClipPlane0");
      int const disable = IndexOf(content, "Disable ClipPlane0");
      // The first CallList in the content is the element's own list, because the working-plane
      // lists follow it.
      int const elementCall = IndexOf(content, "CallList");
      EXPECT_LT(enable, elementCall);
      EXPECT_GT(disable, elementCall);
      // Disabling must come before the last operation, so that the working-plane list called after
      // it is not cut.
      EXPECT_LT(disable, static_cast<int>(content.size()) - 1);
    } else {
      EXPECT_EQ(IndexOf(content, "Enable ClipPlane0"), -1);
    }
  }
}

// The first frame builds everything. A second frame on the same model has to trace no segment and
// open no list, and adding a segment afterwards costs one element compilation plus a new database
// list.
TEST_F(BaseDDGLTest, FramesWithoutModelChangesOnlyCallLists) {
  uint32_t const a = AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  AddSegment(XPoint3(0, 0, 0), XPoint3(0, 10, 0));
  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  EXPECT_EQ(drawing.Count("DrawSeg"), 2);
  uint32_t const database = base.GetGLLists().database;
  uint32_t const list = ListOf(a);

  drawing.ClearCalls();
  gl.ClearCalls();
  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  EXPECT_EQ(drawing.Count("DrawSeg"), 0);
  EXPECT_EQ(IndexOf(gl.Calls(), "NewList"), -1);
  // Compilations keeps its totals across ClearCalls, so 1 here means the first frame's compilation
  // is still the sole one.
  EXPECT_EQ(gl.Compilations(database), 1);
  EXPECT_EQ(gl.Compilations(list), 1);
  EXPECT_EQ(gl.CalledLists().back(), database);
  EXPECT_EQ(drawing.Count("SwapBuffers"), 1);

  // An element added marks the database: the next frame compiles the new element only.
  uint32_t const added = AddSegment(XPoint3(3, 3, 3), XPoint3(4, 4, 4));
  EXPECT_TRUE(base.IsChangedSinceGL());
  drawing.ClearCalls();
  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  EXPECT_EQ(drawing.Count("DrawSeg"), 1);
  // The database list needs recording again because it has to call the new element's list; the
  // older element's list is reused by name.
  EXPECT_EQ(gl.Compilations(database), 2);
  EXPECT_EQ(gl.Compilations(list), 1);
  EXPECT_NE(ListOf(added), 0u);
}

// Flags one of two elements stale and builds again. Its list is recompiled, the other's is left
// alone, and both working-plane lists go from one compilation to two.
TEST_F(BaseDDGLTest, OnlyTheStaleElementIsCompiledAgainButEveryWorkingPlaneList) {
  uint32_t const a = AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  uint32_t const b = AddSegment(XPoint3(0, 0, 0), XPoint3(0, 10, 0));
  base.CreerGL(&drawing);
  uint32_t const listA = ListOf(a);
  uint32_t const listB = ListOf(b);

  Change(b, kElemDisplayListStale, true);
  drawing.ClearCalls();
  base.CreerGL(&drawing);
  EXPECT_EQ(ListOf(a), listA);
  EXPECT_EQ(ListOf(b), listB);  // compiled again under the same name
  EXPECT_EQ(gl.Compilations(listA), 1);
  EXPECT_EQ(gl.Compilations(listB), 2);
  // The one DrawSeg belongs to b. Both working-plane lists were compiled in the same pass without
  // recording a segment.
  EXPECT_EQ(drawing.Count("DrawSeg"), 1);
  EXPECT_EQ(gl.Compilations(GreenListOf(a)), 2);
  EXPECT_EQ(gl.Compilations(GreenListOf(b)), 2);

  // MAJDisplayList reports whether it compiled.
  zun::DisplayListUpdate update;
  update.visitor = drawing.GetProcDessin();
  MAJDisplayList(base.ElementAt(a), &update);
  // The build just above left a's list current, so there is nothing to compile. Raising the stale
  // flag makes the same call compile and report it.
  EXPECT_FALSE(update.changed);
  base.ElementAt(a)->FlagON(kElemDisplayListStale);
  MAJDisplayList(base.ElementAt(a), &update);
  EXPECT_TRUE(update.changed);
  base.Unlock();
}

// Erasing before a change leaves the database's list as it was, calling the element's list by
// name: that list is emptied under its name, so the old drawing goes at once.
TEST_F(BaseDDGLTest, ErasingEmptiesTheElementsListUnderItsName) {
  uint32_t const drawn = AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  uint32_t const other = AddSegment(XPoint3(0, 0, 0), XPoint3(0, 10, 0));
  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  uint32_t const list = ListOf(drawn);
  auto erase = [&](uint32_t id) {
    With(id, [&](ElemBase& e) {
      e.EffaceFamille(&drawing);
      return 0;
    });
  };
  uint32_t const database = base.GetGLLists().database;
  ASSERT_EQ(CalledIn(gl.Content(database)).front(), list);

  drawing.ClearCalls();
  Change(drawn, kElemDisplayListStale, true);
  erase(drawn);
  EXPECT_EQ(ListOf(drawn), list);
  // One compilation came from the first frame and the second from the erase, which recorded
  // nothing into the same name.
  EXPECT_EQ(gl.Compilations(list), 2);
  EXPECT_TRUE(gl.Content(list).empty());
  EXPECT_EQ(drawing.Count("DrawSeg"), 0);
  // Emptying counts as bringing the list up to date, so the flag raised before the erase is
  // cleared by it.
  EXPECT_FALSE(With(drawn, [](ElemBase& e) { return e.Is(kElemDisplayListStale); }));
  // The next frame calls the same database list, and through it the emptied one.
  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  // The count stays at 1 because the erase did not mark the database changed; the segment
  // disappears only because the list it calls by name is now empty.
  EXPECT_EQ(gl.Compilations(database), 1);
  EXPECT_EQ(CalledIn(gl.Content(database)).front(), list);

  // An element without a list yet gets an empty one.
  uint32_t const fresh = AddSegment(XPoint3(1, 1, 1), XPoint3(2, 2, 2));
  erase(fresh);
  ASSERT_NE(ListOf(fresh), 0u);
  EXPECT_EQ(gl.Compilations(ListOf(fresh)), 1);
  EXPECT_TRUE(gl.Content(ListOf(fresh)).empty());

  // When the context cannot be made current the name is released instead, and deleted once the
  // context is back.
  uint32_t const otherList = ListOf(other);
  gl.fRefuseCurrent = true;
  EXPECT_FALSE(gl.MakeCurrent());
  erase(other);
  EXPECT_EQ(ListOf(other), 0u);
  gl.fRefuseCurrent = false;
  // Cleared before the context comes back, so the deletion looked for below must come from
  // MakeCurrent itself.
  gl.ClearCalls();
  EXPECT_TRUE(gl.MakeCurrent());
  EXPECT_TRUE(WasDeleted(gl, otherList));
  // Still the single compilation of the first frame: without a context the erase did not try to
  // record an empty list.
  EXPECT_EQ(gl.Compilations(otherList), 1);
}

// The elements a compaction removes go with their display lists.
TEST_F(BaseDDGLTest, CompactionReleasesTheListsOfTheElementsItRemoves) {
  uint32_t const kept = AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  uint32_t const dead = AddSegment(XPoint3(0, 0, 0), XPoint3(0, 10, 0));
  base.CreerGL(&drawing);
  uint32_t const keptList = ListOf(kept);
  uint32_t const deadList = ListOf(dead);
  uint32_t const deadGreen = GreenListOf(dead);
  With(dead, [&](ElemBase& e) {
    e.Tuer(base.GetNOFonc());
    return 0;
  });
  // Starts a fresh log so that the deletions found below were made during Compacter.
  gl.ClearCalls();
  base.Compacter();
  ASSERT_EQ(base.GetNbElem(), 1u);
  EXPECT_TRUE(WasDeleted(gl, deadList));
  EXPECT_TRUE(WasDeleted(gl, deadGreen));
  EXPECT_FALSE(WasDeleted(gl, keptList));
  EXPECT_EQ(ListOf(kept), keptList);
}

// Asks ElementBase for a database with undo; the other fixtures here leave it at the default of 0.
class BaseDDGLUndoTest : public BaseDDGLTest {
 protected:
  BaseDDGLUndoTest() : BaseDDGLTest(1) {}
};

// Undo swaps the elements without a change of the list's count: the next frame builds the
// database's list again, for the elements swapped in.
TEST_F(BaseDDGLUndoTest, UndoAndRedoRebuildTheDatabaseList) {
  AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  // Takes the snapshot holding one segment. The segment added next is outside it, so Undo returns
  // to a single element.
  ASSERT_EQ(base.ReserveData(), 0);
  AddSegment(XPoint3(0, 0, 0), XPoint3(0, 10, 0));
  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  uint32_t const database = base.GetGLLists().database;
  ASSERT_EQ(CalledIn(gl.Content(database)).size(), 4u);  // two element lists, two working-plane lists

  base.Undo(nullptr);
  EXPECT_TRUE(base.IsChangedSinceGL());
  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  // The database list keeps its name but now calls two lists instead of four, both belonging to
  // the segment with id 1.
  EXPECT_EQ(CalledIn(gl.Content(database)), (std::vector<uint32_t>{ListOf(1), GreenListOf(1)}));
  base.Redo(nullptr);
  EXPECT_TRUE(base.IsChangedSinceGL());
  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  EXPECT_EQ(CalledIn(gl.Content(database)).size(), 4u);
}

// In direct drawing CreerGL traces the segment once and creates no list for it.
TEST_F(BaseDDGLTest, DirectDrawingTracesWithoutCompiling) {
  uint32_t const a = AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  drawing.fDirectDrawing = 1;
  base.CreerGL(&drawing);
  EXPECT_EQ(ListOf(a), 0u);
  EXPECT_EQ(drawing.Count("DrawSeg"), 1);
  // The element stays flagged as stale because nothing was compiled, so a later build without
  // direct drawing still knows it has work to do.
  EXPECT_TRUE(With(a, [](ElemBase& e) { return e.Is(kElemDisplayListStale); }));
}

// Checks the call order of a frame while the grid and the work box are switched on and off. The
// tool list is called in the three cases, and the spare list is created but not called.
TEST_F(BaseDDGLTest, FrameCallsGridToolBoxThenDatabase) {
  PreferenceDoc prefs;
  ASSERT_EQ(prefs.InitPreference(nullptr), 0);
  base.SetDocumentParams(&prefs);
  AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));

  struct Case {
    unsigned char gridShown;
    unsigned char boxShown;
  };
  for (Case const c : {Case{1, 1}, Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(testing::Message() << int(c.gridShown) << int(c.boxShown));
    prefs.fTrame->affiche = c.gridShown;
    base.Annex().workBoxShown = c.boxShown;
    gl.ClearCalls();
    ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
    auto const& lists = base.GetGLLists();
    EXPECT_NE(lists.spare, 0u);
    std::vector<uint32_t> expected;
    if (c.gridShown) expected.push_back(lists.grid);
    expected.push_back(lists.tool);
    if (c.boxShown) expected.push_back(lists.box);
    expected.push_back(lists.database);
    EXPECT_EQ(gl.CalledLists(), expected);
    // The buffers are cleared before any list is called.
    EXPECT_LT(IndexOf(gl.Calls(), "Clear"), IndexOf(gl.Calls(), "CallList"));
  }
  // The grid list was compiled once, from the grid, and its flag cleared.
  EXPECT_FALSE(base.IsTrameChangedGL());
  // The total is still 2 after three frames, the second with the grid hidden: hiding and showing
  // the grid selects whether its list is called and does not recompile it.
  EXPECT_EQ(gl.Compilations(base.GetGLLists().grid), 2);  // made empty, then compiled
  base.SetTrameChangedGL();
  base.FlushGL(&drawing, nullptr);
  EXPECT_EQ(gl.Compilations(base.GetGLLists().grid), 3);
  // The preferences are local to the test while base belongs to the fixture and outlives them, so
  // they are detached before they go out of scope.
  base.SetDocumentParams(nullptr);
}

// Draws one lit frame and one wire-frame frame with the same camera, and checks the light's
// arguments against the preferences.
TEST_F(BaseDDGLTest, LightsOrWireFrame) {
  PreferenceDoc prefs;
  ASSERT_EQ(prefs.InitPreference(nullptr), 0);
  base.SetDocumentParams(&prefs);
  XPoint3 target;
  XPoint3 observer(0, 0, 1000);
  XPoint2 origin;
  Photo camera(target, observer, 1, 100, origin);
  drawing.SelectPhoto(0, camera);

  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  int const light = IndexOf(gl.Calls(), "SetLight");
  ASSERT_GE(light, 0);
  auto const& args = gl.Calls()[light].args;
  // With the camera's 100, f is 0.02. A diffuse setting of 50 would give 1.0, and a linear
  // attenuation of 1000 would give 1000 / 0.02 / 100000 = 0.5.
  double const f = 2.0 / 100.0;
  OpenGLParam const& p = *prefs.fOpenGLParam;
  EXPECT_FLOAT_EQ(static_cast<float>(args[0]), static_cast<float>(p.lumiereX.Get()));
  // The fourth position component follows the OpenGL convention: 0 makes the light directional, 1
  // places it at a point.
  EXPECT_FLOAT_EQ(static_cast<float>(args[3]), p.lumiereInfini ? 0.0F : 1.0F);
  EXPECT_FLOAT_EQ(static_cast<float>(args[5]), static_cast<float>(p.diffuse.Get() * f));
  EXPECT_FLOAT_EQ(static_cast<float>(args[9]), static_cast<float>(p.attenuationLineaire.Get() / f / 100000.0));
  EXPECT_GE(IndexOf(gl.Calls(), "Enable Lighting"), 0);

  drawing.fRenderMode = 1;
  gl.ClearCalls();
  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  EXPECT_EQ(IndexOf(gl.Calls(), "SetLight"), -1);
  int const mode = IndexOf(gl.Calls(), "PolygonMode");
  ASSERT_GE(mode, 0);
  EXPECT_EQ(gl.Calls()[mode].args[0], 1.0);
  // OpenGL state lasts from one frame to the next, so the wire-frame path has to switch these off
  // explicitly after a lit frame.
  for (char const* off : {"Disable Light0", "Disable Lighting", "Disable ColorMaterial", "Disable LineStipple"}) {
    EXPECT_GE(IndexOf(gl.Calls(), off), 0) << off;
  }
  base.SetDocumentParams(nullptr);
}

class BaseDDGLVolumeTest : public BaseDDGLTest {
 protected:
  // The box the last frame's projection was given.
  void Volume(XPoint3* min, XPoint3* max) {
    zun::DrawCall const* call = drawing.Last("GL_MatrixProjection");
    // ASSERT_NE leaves this helper alone, not the calling test, so after a failure min and max
    // keep the values they came with.
    ASSERT_NE(call, nullptr);
    *min = call->points[0];
    *max = call->points[1];
    // 800 and 600 are the width and height the fixture gave the drawing.
    EXPECT_EQ(call->values, (std::vector<int64_t>{0, 800, 600}));
  }
};

TEST_F(BaseDDGLVolumeTest, SinglePointExtentsAreRecomputedThenGrownByTheirDiagonal) {
  uint32_t const id = AddSegment(XPoint3(1, 2, 3), XPoint3(4, 6, 8));
  // Hidden while the box is cached, the element leaves the cached box a single point; shown again
  // by a flag (not a change of the list), the cache still says a point.
  Change(id, kElemNotHidden, false);
  base.Modified(1);
  XPoint3 min;
  XPoint3 max;
  base.GetEncombrement(&min, &max);
  // Confirms the starting state the test needs: the cached box has collapsed to one point, so a
  // frame relying on it would have no volume.
  ASSERT_EQ(min, max);
  Change(id, kElemNotHidden, true);

  ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
  Volume(&min, &max);
  // The segment's box runs from (1, 2, 3) to (4, 6, 8), so its diagonal is (3, 4, 5). Taking that
  // from the minimum gives (-2, -2, -2), and adding it to the maximum gives (7, 10, 13).
  zun::test::ExpectNear(min, XPoint3(-2, -2, -2));
  zun::test::ExpectNear(max, XPoint3(7, 10, 13));
  EXPECT_NE(drawing.Last("GL_MatrixView"), nullptr);
}

// The box from 0 to 10 grows by its diagonal to -10..20. The tool point's coordinates are limited
// to 1e20 either way and then stretch the volume: 1e30 becomes a maximum x of 1e20, while a point
// at (5, 5, 5) changes nothing. Stretching comes after growing, since 1e20 is not enlarged
// further.
TEST_F(BaseDDGLVolumeTest, ToolPointIsClampedThenHeldByTheVolume) {
  AddSegment(XPoint3(0, 0, 0), XPoint3(10, 10, 10));
  struct Case {
    XPoint3 tool;
    XPoint3 min;
    XPoint3 max;
  };
  Case const cases[] = {
      {XPoint3(1e30, 5, 5), XPoint3(-10, -10, -10), XPoint3(1e20, 20, 20)},
      {XPoint3(-1e30, -1e25, 0), XPoint3(-1e20, -1e20, -10), XPoint3(20, 20, 20)},
      {XPoint3(5, 5, 5), XPoint3(-10, -10, -10), XPoint3(20, 20, 20)},
  };
  for (Case const& c : cases) {
    base.SetToolPointGL(&c.tool);
    ASSERT_EQ(base.FlushGL(&drawing, nullptr), 1);
    XPoint3 min;
    XPoint3 max;
    Volume(&min, &max);
    EXPECT_EQ(min, c.min);
    // The second case has its maximum x back at 20, which shows that the first case's far point
    // does not accumulate.
    EXPECT_EQ(max, c.max);
  }
  base.SetToolPointGL(nullptr);
  base.FlushGL(&drawing, nullptr);
  XPoint3 min;
  XPoint3 max;
  Volume(&min, &max);
  EXPECT_EQ(max, XPoint3(20, 20, 20));
}

// Identifies the drawn segments by their corner numbers. Corners 1 to 4 form the face at x = 0 and
// 5 to 8 the face at x = 1, with corner k + 4 facing corner k.
TEST_F(BaseDDGLTest, BoxListHoldsTheTwelveEdges) {
  XPoint3 corners[8] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}};
  base.TraceBoiteGL(&drawing, corners);
  uint32_t const box = base.GetGLLists().box;
  ASSERT_NE(box, 0u);
  std::vector<std::pair<int, int>> edges;
  for (auto const& call : drawing.Calls()) {
    if (call.op != "DrawSeg") continue;
    int a = -1;
    int b = -1;
    for (int k = 0; k < 8; ++k) {
      // The corners are distinct, so an end matches one at most. An end matching none leaves -1 in
      // the pair and fails the comparison below.
      if (call.points[0] == corners[k]) a = k + 1;
      if (call.points[1] == corners[k]) b = k + 1;
    }
    edges.emplace_back(a, b);
  }
  // Four edges go round the first face, four round the second, and four join the facing corners.
  EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5},
                                                      {1, 5}, {2, 6}, {3, 7}, {4, 8}}));
  // Compiled again into the same list.
  base.TraceBoiteGL(&drawing, corners);
  EXPECT_EQ(base.GetGLLists().box, box);
  EXPECT_EQ(gl.Compilations(box), 2);
  TDessin plain;
  base.TraceBoiteGL(&plain, corners);
  EXPECT_TRUE(plain.Calls().empty());
}

TEST_F(BaseDDGLTest, ListsReleasedWithoutAContextWaitForTheNextOne) {
  uint32_t const id = AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  base.CreerGL(&drawing);
  uint32_t const list = ListOf(id);
  uint32_t const green = GreenListOf(id);

  {
    // Another context was current and is gone: nothing is current any more.
    RecordingGL other;
    other.MakeCurrent();
  }
  ASSERT_EQ(GL::Current(), nullptr);
  // The waiting names are counted across the process and not per database, so the test compares
  // with the count taken beforehand. The segment adds two: its ordinary list and its working-plane
  // list.
  std::size_t const before = zun::platform::PendingDisplayListCount();
  base.Vider();
  EXPECT_EQ(zun::platform::PendingDisplayListCount(), before + 2);
  EXPECT_FALSE(WasDeleted(gl, list));

  gl.MakeCurrent();
  EXPECT_EQ(zun::platform::PendingDisplayListCount(), 0u);
  EXPECT_TRUE(WasDeleted(gl, list));
  EXPECT_TRUE(WasDeleted(gl, green));
}

TEST_F(BaseDDGLTest, ACopyOfAnElementNeverReleasesTheOriginalsLists) {
  uint32_t const id = AddSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  base.CreerGL(&drawing);
  uint32_t const list = ListOf(id);
  {
    Segment3 copy(*static_cast<Segment3*>(Get(id)));
    base.Unlock();
    // The copy constructor does not take over the list name, so destroying the copy at the end of
    // the block has nothing to delete.
    EXPECT_EQ(copy.GetIndexGL(), 0u);
  }
  EXPECT_FALSE(WasDeleted(gl, list));
  EXPECT_EQ(ListOf(id), list);

  // An element assigned another's drawing gives up its own lists.
  Segment3 other;
  auto* element = static_cast<Segment3*>(Get(id));
  *element = other;
  // The assigned element had no lists, so the target ends with 0; its previous list is deleted
  // rather than left without an owner.
  EXPECT_EQ(element->GetIndexGL(), 0u);
  base.Unlock();
  EXPECT_TRUE(WasDeleted(gl, list));
}

TEST(BaseDDGLLifetimeTest, TheDatabaseReleasesItsListsDatabaseListFirst) {
  RecordingGL gl;
  GLDessin drawing;
  drawing.SetGL(&gl);
  {
    // The inner block ends the database while gl and drawing are still alive. The log is cleared
    // at its end, leaving just the deletions made by the destructor.
    BaseDD base;
    base.IBaseDD(nullptr, 0, 0);
    base.FlushGL(&drawing, nullptr);
    gl.ClearCalls();
  }
  std::vector<double> deleted;
  for (auto const& call : gl.Calls()) {
    if (call.op == "DeleteLists") deleted.push_back(call.args[0]);
  }
  // grid, spare, box and tool were made first (1 to 4), the database list last (5).
  EXPECT_EQ(deleted, (std::vector<double>{5, 1, 2, 3, 4}));
}

}  // namespace
