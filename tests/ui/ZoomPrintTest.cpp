// The document window as the zoom, typed-point and print roads use it: wheel zoom and layout,
// closing one of two windows, the typed-point dialog with a real tool, the zoom commands and
// tools, the print frame, and printing over pages to a PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStatusBar>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNPrintHandler.h"
#include "app/ui/TZuNScrollBar.h"
#include "app/ui/TZuNView.h"
#include "app/ui/TZuNWin.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinPrinter.h"
#include "elements/curves/Segment3.h"
#include "platform/framework/FileDocument.h"
#include "model/ELBDD.h"
#include "platform/Dialogs.h"
#include "platform/Pdf.h"
#include "platform/print/PostScriptWriter.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/TDialogView.h"
#include "platform/framework/TWindow.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/PrintingParam.h"
#include "prefs/Trame.h"
#include "support/CoreApplication.h"
#include "support/PixelChecks.h"
#include "support/PlanSource.h"
#include "support/TempFolder.h"
#include "support/TestDocument.h"
#include "tools/base/Fonction.h"
#include "tools/edit/FoncZoom.h"

namespace fw = zun::framework;

namespace {

struct Scale {
  XPoint2 centre;
  int32_t p = 0;
  int32_t u = 0;
};

class DocumentWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zun::test::EnsureGuiApplication();
    application = std::make_unique<TApplicationZuN>();
    ASSERT_EQ(application->DoInitialState(), 0);
    doc = application->NewDocument(fw::kCmdNew);
    ASSERT_NE(doc, nullptr);
    fw::RunPendingCommands(nullptr);
    view = doc->GetZuNView();
    ASSERT_NE(view, nullptr);
    view->BecomeTarget();
    d = view->GetDessin();
    // Points land where they are given: no grid, no snapping.
    doc->GetPrefDoc()->fTrame->calage = 0;
    doc->GetPrefDoc()->fPrefSnap->IPrefSnap(0);
    zun::platform::SetDialogService(&dialogs);
  }
  void TearDown() override {
    fw::SetModifiers({});
    zun::platform::ScriptedDialogs leaving;
    for (int i = 0; i < 4; ++i) leaving.Push(zun::FourCC("dont"));
    zun::platform::SetDialogService(&leaving);
    application->Quit();
    application->DoAtExit();
    zun::platform::SetDialogService(nullptr);
  }

  void SetScale(XPoint2 centre, int32_t p, int32_t u) { ASSERT_EQ(d->SetScale(&centre, p, u, 0), 0); }
  Scale GetScale() const {
    Scale s;
    d->GetScale(&s.centre, &s.p, &s.u);
    return s;
  }
  // A capture of the active tool at plane point p (seen at p), then a press and a release there.
  void Press(XPoint2 p) {
    Fonction* const tool = doc->FonctionActive();
    ASSERT_NE(tool, nullptr);
    XPoint3 const p3(p.x, p.y, 0);
    tool->SetLastPntS(&p, nullptr, &p3, &p);
    doc->DoTrackMouseBegin(p3);
  }
  void Release(XPoint2 p) {
    XPoint3 const p3(p.x, p.y, 0);
    doc->DoTrackMouseEnd(p3);
  }
  void Click(XPoint2 p) {
    Press(p);
    Release(p);
  }
  TWindow* WindowOf(TZuNView* v) const { return dynamic_cast<TWindow*>(v->GetWidget()->window()); }

  std::unique_ptr<TApplicationZuN> application;
  zun::platform::ScriptedDialogs dialogs;
  TZunDoc* doc = nullptr;
  TZuNView* view = nullptr;
  TDessin* d = nullptr;
};

void Wheel(QWidget* widget, int notches) {
  QPointF const at(widget->width() / 2.0, widget->height() / 2.0);
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

void MouseWith(QWidget* widget, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers) {
  Qt::MouseButton const button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons const held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
  QApplication::sendEvent(widget, &event);
}

std::string LengthText(double length) {
  ELBDD value(length);
  char text[64] = {};
  value.Get(text);
  return text;
}

// ---------------------------------------------------------------- wheel, layout, windows

TEST_F(DocumentWindowTest, TheWheelZoomsByATenthAboutTheToolsLastPoint) {
  QWidget* const widget = view->GetWidget();
  XPoint2 const last(1000, -500);
  doc->FonctionActive()->SetLastPntS(&last, nullptr, nullptr, nullptr);
  SetScale(XPoint2(0, 0), 1, 1);
  struct Step {
    int32_t p, u;
  } const up[] = {{11, 10}, {12, 10}, {13, 10}, {14, 10}, {15, 10}};
  for (Step const& step : up) {
    Wheel(widget, 1);
    EXPECT_EQ(GetScale().p, step.p);
    EXPECT_EQ(GetScale().u, step.u);
  }
  SetScale(XPoint2(0, 0), 1, 1);
  Wheel(widget, 1);
  // A tenth of the way to the last point.
  EXPECT_DOUBLE_EQ(GetScale().centre.x, 100);
  EXPECT_DOUBLE_EQ(GetScale().centre.y, -50);
  SetScale(XPoint2(0, 0), 1, 1);
  Wheel(widget, -1);
  EXPECT_EQ(GetScale().p, 10);
  EXPECT_EQ(GetScale().u, 11);
  EXPECT_DOUBLE_EQ(GetScale().centre.x, -100);
  EXPECT_DOUBLE_EQ(GetScale().centre.y, 50);
}

TEST_F(DocumentWindowTest, EnlargingTheWindowGrowsTheViewAndMovesTheBarsBesideIt) {
  TWindow* const window = WindowOf(view);
  ASSERT_NE(window, nullptr);
  window->show();
  zun::test::ProcessEventsUntil([] { return false; }, 30);
  QWidget* const across = window->GetScrollBar(TZuNScrollBar::kHorizontal)->GetWidget();
  QWidget* const down = window->GetScrollBar(TZuNScrollBar::kVertical)->GetWidget();
  auto frame = [window](QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
  QRect const viewBefore = frame(view->GetWidget());
  QRect const acrossBefore = frame(across);
  QRect const downBefore = frame(down);
  int const messageBefore = window->statusBar()->width();
  window->resize(window->width() + 100, window->height() + 50);
  zun::test::ProcessEventsUntil([&] { return view->GetWidth() == viewBefore.width() + 100; }, 500);
  QRect const viewAfter = frame(view->GetWidget());
  EXPECT_EQ(viewAfter.topLeft(), viewBefore.topLeft());
  EXPECT_EQ(viewAfter.size(), viewBefore.size() + QSize(100, 50));
  // The view's drawing area follows its size.
  EXPECT_EQ(view->GetWidth(), viewAfter.width());
  EXPECT_EQ(frame(across).topLeft(), acrossBefore.topLeft() + QPoint(0, 50));
  EXPECT_EQ(frame(across).width(), acrossBefore.width() + 100);
  EXPECT_EQ(frame(down).topLeft(), downBefore.topLeft() + QPoint(100, 0));
  EXPECT_EQ(frame(down).height(), downBefore.height() + 50);
  EXPECT_EQ(window->statusBar()->width(), messageBefore + 100);
}

TEST(WindowFit, TemplatesDrawnForTheSmallScreenGrowWithTheScreenWithinTheirLimits) {
  struct Row {
    CLongPoint_AC size, corner, screen, min, max, expected;
  } const rows[] = {
      {{500, 300}, {500, 300}, {1024, 768}, {200, 150}, {32767, 32767}, {1012, 726}},
      // The screen the template was drawn for: nothing to do unless the corner is off it.
      {{500, 300}, {500, 300}, {512, 342}, {200, 150}, {32767, 32767}, {500, 300}},
      {{500, 300}, {600, 300}, {512, 342}, {600, 150}, {32767, 32767}, {600, 300}},
      // A smaller screen shrinks the window down to its limits; a huge one up to them.
      {{500, 300}, {500, 300}, {400, 300}, {450, 150}, {32767, 32767}, {450, 258}},
      {{500, 300}, {500, 300}, {4000, 3000}, {200, 150}, {2000, 2000}, {2000, 2000}},
  };
  for (Row const& r : rows) {
    EXPECT_EQ(TZuNWin::AdaptToScreen(r.size, r.corner, r.screen, r.min, r.max), r.expected) << r.screen.h;
  }
}

TEST_F(DocumentWindowTest, TheCloseBoxOfOneOfTwoWindowsClosesOnlyThatWindow) {
  TWindow* const first = WindowOf(view);
  ASSERT_TRUE(doc->OpenSecondWindow());
  TZuNView* const second = doc->GetZuNView();
  ASSERT_NE(second, view);
  EXPECT_EQ(doc->GetNbZuNWin(), 2);
  // The first window, the one with the document's message line, goes; the document stays.
  EXPECT_TRUE(first->close());
  EXPECT_EQ(doc->GetNbZuNWin(), 1);
  ASSERT_EQ(application->GetDocuments().size(), 1u);
  EXPECT_EQ(doc->GetViews(), std::vector<TZuNView*>{second});
  EXPECT_EQ(doc->GetZuNView(), second);
  doc->AfficheMessage("%s", "still here");
  EXPECT_EQ(WindowOf(second)->MessageText().toStdString(), "still here");
  doc->Tracer(short{1});
  EXPECT_TRUE(dialogs.GetAsked().empty());
  // The last window closes the document.
  WindowOf(second)->close();
  EXPECT_TRUE(application->GetDocuments().empty());
}

// ---------------------------------------------------------------- typed points

TEST_F(DocumentWindowTest, AMetaClickWithTheSegmentToolTypesTheSegmentsEnd) {
  gEditClickType = 1;
  ASSERT_EQ(doc->DoMenuChoice(1200), TZunDoc::kBlockHandled);
  SetScale(XPoint2(0, 0), 1, 100);
  QWidget* const widget = view->GetWidget();
  QPoint const a(widget->width() / 2 - 40, widget->height() / 2);
  QPoint const b(widget->width() / 2 + 70, widget->height() / 2 + 30);
  for (auto type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    MouseWith(widget, type, a, Qt::NoModifier);
  }
  XPoint3 const first = doc->FonctionActive()->LastClickPt();
  // The dialog opens relative to the last click; the user types 1000 along x and nothing else.
  dialogs.Push({zun::FourCC("okok"),
                {{zun::FourCC("xxxx"), LengthText(1000)}, {zun::FourCC("yyyy"), LengthText(0)},
                 {zun::FourCC("zzzz"), LengthText(0)}}});
  MouseWith(widget, QEvent::MouseMove, b, Qt::NoModifier);
  MouseWith(widget, QEvent::MouseButtonPress, b, Qt::MetaModifier);
  MouseWith(widget, QEvent::MouseButtonRelease, b, Qt::MetaModifier);
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(dialogs.GetAsked()[0].number, 1028);
  // As shown: the clicked point relative to the first (110 pixels of 100 units, 30 down).
  EXPECT_EQ(dialogs.GetAsked()[0].fields.at(zun::FourCC("xxxx")), LengthText(11000));
  EXPECT_EQ(dialogs.GetAsked()[0].fields.at(zun::FourCC("yyyy")), LengthText(-3000));
  BaseDD* const base = doc->GetBase();
  base->Unlock();
  std::vector<Segment3*> segments;
  for (uint32_t id = 1; id <= base->GetNbElem(); ++id) {
    ElemBase* const e = base->ElementAt(id);
    if (e != nullptr && e->GetType() == kTypeSegment3) segments.push_back(static_cast<Segment3*>(e));
  }
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_NEAR(segments[0]->GetPt1().x, first.x, 1e-6);
  EXPECT_NEAR(segments[0]->GetPt1().y, first.y, 1e-6);
  EXPECT_NEAR(segments[0]->GetPt2().x, first.x + 1000, 1e-6);
  EXPECT_NEAR(segments[0]->GetPt2().y, first.y, 1e-6);
  base->Unlock();
}

TEST_F(DocumentWindowTest, TheTypedPointDialogsFormsRevertAndCancel) {
  fw::SetModifiers({});
  Click(XPoint2(10000, 20000));
  fw::SetModifiers({.control = true});
  // In the window: the distance form, a new distance along the direction of the click, then
  // the check box and Revert before typing along x.
  zun::platform::ScriptedDialogs::Answer answer{zun::FourCC("okok"), {}, 0, 0};
  std::vector<std::string> shown;
  dialogs.Push(answer, [&](TDialogWindow& window) {
    window.FindSubView(zun::FourCC("rbdi"))->UserClick();
    EXPECT_FALSE(window.FindSubView(zun::FourCC("xxxx"))->IsEnabled());
    window.FindSubView(zun::FourCC("rrrr"))->UserType(LengthText(1000));
    shown.push_back(window.FindSubView(zun::FourCC("xxxx"))->GetText());
    window.FindSubView(zun::FourCC("abso"))->UserClick();
    shown.push_back(window.FindSubView(zun::FourCC("xxxx"))->GetText());
    window.FindSubView(zun::FourCC("rvrt"))->UserClick();
    shown.push_back(window.FindSubView(zun::FourCC("xxxx"))->GetText());
    window.FindSubView(zun::FourCC("rbdi"))->UserClick();
    window.FindSubView(zun::FourCC("rrrr"))->UserType(LengthText(500));
  });
  Press(XPoint2(13000, 24000));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], LengthText(600));    // 1000 along (3000, 4000)
  EXPECT_EQ(shown[1], LengthText(10600));  // absolute
  EXPECT_EQ(shown[2], LengthText(3000));   // as it opened
  // Accepted in relative mode: the absolute point, 500 from the last click towards the click.
  XPoint3 const typed = doc->FonctionActive()->GetLastPnt3();
  EXPECT_NEAR(typed.x, 10300, 1e-6);
  EXPECT_NEAR(typed.y, 20400, 1e-6);
  // The capture sees the typed point where it projects, in plan at its own x and y.
  EXPECT_NEAR(doc->FonctionActive()->GetLastPntP().x, 10300, 1e-6);
  EXPECT_NEAR(doc->FonctionActive()->GetLastPntP().y, 20400, 1e-6);
  EXPECT_EQ(doc->FonctionActive()->GetLastPntC().GetType(), ePntCFree);
  // The form stays chosen for the next dialog; cancel keeps the clicked point.
  dialogs.Push(zun::FourCC("cncl"));
  Press(XPoint2(50000, 50000));
  EXPECT_NEAR(doc->FonctionActive()->GetLastPnt3().x, 50000, 1e-6);
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  fw::SetModifiers({});
  gEditClickType = 1;
}

// ---------------------------------------------------------------- zoom commands

TEST_F(DocumentWindowTest, ZoomCommandsChangeTheScaleWithSmallNumbers) {
  struct Row {
    short command;
    int32_t p, u;
    int32_t p2, u2;
  } const rows[] = {
      {31009, 1, 5000, 1, 2500},  {31009, 1, 5001, 2, 5001},  {31010, 1, 5000, 1, 10000},
      {31010, 2, 5000, 1, 5000},  {31019, 1, 5000, 1, 25000}, {31019, 5, 5000, 1, 5000},
      {31018, 1, 5000, 1, 10000}, {31013, 3, 7000, 3, 7000},
      // Doubling beyond 32 bits is no scale: the view stays.
      {31009, 2000000001, 4000001, 2000000001, 4000001},
      // The database limits do not fit a 32-bit scale: the view stays.
      {31020, 1, 5000, 1, 5000},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.command);
    SetScale(XPoint2(0, 0), r.p, r.u);
    EXPECT_EQ(doc->DoCmdZoom(r.command), TZunDoc::kBlockHandled);
    EXPECT_EQ(GetScale().p, r.p2);
    EXPECT_EQ(GetScale().u, r.u2);
  }
  EXPECT_EQ(doc->DoCmdZoom(31021), TZunDoc::kBlockNotMine);
  EXPECT_EQ(doc->DoCmdZoom(31006), TZunDoc::kBlockNotMine);
}

TEST_F(DocumentWindowTest, CentringFollowsTheKeysAndTheOldScaleComesBackExactly) {
  // The active tool's current point.
  doc->FonctionActive()->SetLastPntS(XPoint2(30000, -40000), XPoint3(30000, -40000, 0), doc->GetBase(), nullptr);
  struct Row {
    fw::Modifiers keys;
    bool moves;
  } const rows[] = {{{}, true}, {{.option = true}, false}, {{.control = true}, false}};
  for (Row const& r : rows) {
    SetScale(XPoint2(100, 200), 1, 5000);
    fw::SetModifiers(r.keys);
    doc->DoCmdZoom(31008);
    EXPECT_EQ(GetScale().centre.x, r.moves ? 30000 : 100);
    EXPECT_EQ(GetScale().u, 5000);
  }
  fw::SetModifiers({});
  XPoint2 before(100, 200);
  d->SetScale(&before, 1, 5000, 1);
  doc->DoCmdZoom(31009);
  EXPECT_EQ(GetScale().u, 2500);
  EXPECT_EQ(GetScale().centre.x, 30000);
  doc->DoCmdZoom(31007);
  EXPECT_EQ(GetScale().centre.x, 100);
  EXPECT_EQ(GetScale().centre.y, 200);
  EXPECT_EQ(GetScale().p, 1);
  EXPECT_EQ(GetScale().u, 5000);
  // The initial scale around the origin, whatever was shown.
  doc->DoCmdZoom(31011);
  EXPECT_EQ(GetScale().p, doc->GetPrefDoc()->fEchelleNum);
  EXPECT_EQ(GetScale().u, doc->GetPrefDoc()->fEchelleDen);
  EXPECT_EQ(GetScale().centre.x, 0);
  EXPECT_EQ(GetScale().centre.y, 0);
  // The camera slot keeps what the view shows.
  Photo photo;
  d->GetPhoto(d->GetIndexPhoto(), &photo);
  EXPECT_EQ(photo.fDenom, doc->GetPrefDoc()->fEchelleDen);
}

// ---------------------------------------------------------------- zoom tools

TEST(ZoomRect, TheRectangleTakesTheViewsProportionsAroundItsMiddle) {
  struct Row {
    XPoint2 p1, p2;
    double w, h;
    unsigned char ok;
    Rect2 expected;
  };
  auto rect = [](double x0, double y0, double x1, double y1) {
    Rect2 r;
    r.xMin = x0;
    r.yMin = y0;
    r.xMax = x1;
    r.yMax = y1;
    return r;
  };
  Row const rows[] = {
      {{0, 0}, {200, 50}, 100, 100, 1, rect(0, -75, 200, 125)},
      {{50, 200}, {0, 0}, 100, 100, 1, rect(-75, 0, 125, 200)},
      {{10, 10}, {10, 10}, 100, 100, 0, rect(0, 0, 0, 0)},
      // A view with no width or no height gives no proportions, and no division by zero.
      {{0, 0}, {200, 50}, 0, 100, 1, rect(0, 0, 200, 50)},
      {{0, 0}, {200, 50}, 100, 0, 1, rect(0, 0, 200, 50)},
  };
  for (Row const& r : rows) {
    Rect2 out;
    EXPECT_EQ(FoncZoom::RectZoom(&out, r.p1, r.p2, r.w, r.h), r.ok);
    EXPECT_DOUBLE_EQ(out.xMin, r.expected.xMin);
    EXPECT_DOUBLE_EQ(out.yMin, r.expected.yMin);
    EXPECT_DOUBLE_EQ(out.xMax, r.expected.xMax);
    EXPECT_DOUBLE_EQ(out.yMax, r.expected.yMax);
  }
}

TEST_F(DocumentWindowTest, TheZoomWindowToolShowsTheRectangleWholeAndTheOldScaleComesBack) {
  SetScale(XPoint2(0, 0), 1, 5000);
  ASSERT_EQ(doc->DoCmdZoom(31012), 0);
  auto* const tool = dynamic_cast<FoncZoom*>(doc->FonctionActive());
  ASSERT_NE(tool, nullptr);
  double const w = view->GetWidth();
  double const h = view->GetHeight();
  // A press and a release on one point give one corner, not a zoom.
  Click(XPoint2(0, 0));
  EXPECT_EQ(GetScale().u, 5000);
  EXPECT_EQ(tool->GetNbClic(), 1);
  // A rectangle twice as wide as the view's proportions fills the view's width.
  Click(XPoint2(w * 1000, h * 500));
  EXPECT_EQ(GetScale().u, 1000 * GetScale().p);
  EXPECT_DOUBLE_EQ(GetScale().centre.x, w * 500);
  EXPECT_DOUBLE_EQ(GetScale().centre.y, h * 250);
  EXPECT_NE(doc->FonctionActive(), tool);
  doc->DoCmdZoom(31007);
  EXPECT_EQ(GetScale().p, 1);
  EXPECT_EQ(GetScale().u, 5000);
  EXPECT_DOUBLE_EQ(GetScale().centre.x, 0);
}

TEST_F(DocumentWindowTest, TheClickZoomCentresOnTheClickAndScalesByItsFactor) {
  struct Row {
    short command;
    int32_t p, u, p2, u2;
    bool centred;
  } const rows[] = {
      {31016, 1, 5000, 1, 2500, true}, {31016, 1, 5001, 2, 5001, true}, {31015, 1, 5000, 1, 1000, true},
      {31015, 1, 5001, 5, 5001, true}, {31017, 1, 5000, 1, 5000, true}, {31014, 3, 7000, 1, 1, true},
      // A product beyond 32 bits is refused like any scale SetScale refuses.
      {31016, 2000000001, 4000001, 2000000001, 4000001, false},
  };
  XPoint2 const c(12000, -7000);
  for (Row const& r : rows) {
    SCOPED_TRACE(r.command);
    SetScale(XPoint2(0, 0), r.p, r.u);
    ASSERT_EQ(doc->DoCmdZoom(r.command), 0);
    ASSERT_NE(dynamic_cast<FoncZoomP*>(doc->FonctionActive()), nullptr);
    Click(c);
    EXPECT_EQ(GetScale().p, r.p2);
    EXPECT_EQ(GetScale().u, r.u2);
    EXPECT_DOUBLE_EQ(GetScale().centre.x, r.centred ? c.x : 0);
    EXPECT_DOUBLE_EQ(GetScale().centre.y, r.centred ? c.y : 0);
  }
}

TEST_F(DocumentWindowTest, TheDynamicZoomFollowsThePointersHeightAboutTheFirstClick) {
  double const h = view->GetHeight();
  XPoint2 const c(20000, 10000);
  struct Row {
    double pixelsUp;  // how far the second click lies above the first
    bool preview;
    double ratio;     // units per pixel after the zoom
    bool moved;
  } const rows[] = {
      {h / 2, true, 2500, true},
      {0, true, 5000, true},
      {-h / 2, true, 5000, false},
      {-h, true, 5000, false},
      // A second click with no movement before it (a typed point): the scale stays, re-centred.
      {h / 2, false, 5000, true},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.pixelsUp);
    SetScale(XPoint2(0, 0), 1, 5000);
    ASSERT_EQ(doc->DoCmdZoom(31044), 0);
    Fonction* const tool = doc->FonctionActive();
    ASSERT_NE(dynamic_cast<FoncZoomD*>(tool), nullptr);
    Click(c);
    XPoint2 const q(c.x + 3000, c.y + r.pixelsUp * 5000);
    if (r.preview) {
      XPoint3 q3(q.x, q.y, 0);
      tool->SetLastPntS(&q, nullptr, &q3, &q);
      tool->SetView(view, d);
      tool->Reticule2(q3);
      // Between previews the view keeps its scale: only the picture shows the zoom.
      EXPECT_EQ(GetScale().u, 5000);
      EXPECT_DOUBLE_EQ(GetScale().centre.x, 0);
    }
    Click(q);
    EXPECT_DOUBLE_EQ(static_cast<double>(GetScale().u) / GetScale().p, r.ratio);
    EXPECT_DOUBLE_EQ(GetScale().centre.x, r.moved ? c.x : 0);
    EXPECT_DOUBLE_EQ(GetScale().centre.y, r.moved ? c.y : 0);
  }
  // The dynamic zoom is not remembered: 31007 goes back to what the context last remembered.
  XPoint2 a(5000, 5000);
  XPoint2 b(0, 0);
  d->SetScale(&a, 1, 3000, 0);
  d->SetScale(&b, 1, 5000, 1);
  doc->DoCmdZoom(31044);
  Click(c);
  Click(c);
  doc->DoCmdZoom(31007);
  EXPECT_EQ(GetScale().u, 3000);
  EXPECT_DOUBLE_EQ(GetScale().centre.x, 5000);
}

// ---------------------------------------------------------------- print frame and printing

TEST_F(DocumentWindowTest, TheFramingToolTurnsTheFrameOnAndMovesItToTheClick) {
  PrintingParam* const printing = doc->GetPrefDoc()->fPrintingParam;
  printing->cadreVisible = 0;
  printing->pagesH.Set(2);
  printing->pagesV.Set(1);
  BaseDD::AnnexState& annex = doc->GetBase()->Annex();
  annex.factor.Set(100);
  annex.length1.Set(1000);
  annex.length2.Set(2000);
  ASSERT_EQ(doc->DoCmdPrint(32305), 0);
  EXPECT_EQ(printing->cadreVisible, 1);
  ASSERT_NE(dynamic_cast<FoncCadrerPrint*>(doc->FonctionActive()), nullptr);
  d->SetRecording(true);
  d->ClearCalls();
  XPoint2 const p(50000, -30000);
  Click(p);
  d->SetRecording(false);
  EXPECT_DOUBLE_EQ(annex.length1.Get(), p.x);
  EXPECT_DOUBLE_EQ(annex.length2.Get(), p.y);
  // The frame drawn while erasing is centred on the old centre, the one drawn after on the click.
  struct Box {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void Add(XPoint3 const& q) {
      x0 = std::min(x0, q.x);
      y0 = std::min(y0, q.y);
      x1 = std::max(x1, q.x);
      y1 = std::max(y1, q.y);
    }
  } erased, drawn;
  int64_t mode = -1;
  for (zun::DrawCall const& call : d->Calls()) {
    if (call.op == "SetWrMode") mode = call.values[0];
    if (call.op == "EndDrawing") break;
    if (call.op != "DrawSeg") continue;
    for (XPoint3 const& q : call.points) (mode == TDessin::kWriteErase ? erased : drawn).Add(q);
  }
  ASSERT_LT(erased.x0, erased.x1);
  ASSERT_LT(drawn.x0, drawn.x1);
  EXPECT_NEAR((erased.x0 + erased.x1) / 2, 1000, 1e-6);
  EXPECT_NEAR((erased.y0 + erased.y1) / 2, 2000, 1e-6);
  EXPECT_NEAR((drawn.x0 + drawn.x1) / 2, p.x, 1e-6);
  EXPECT_NEAR((drawn.y0 + drawn.y1) / 2, p.y, 1e-6);
  EXPECT_EQ(printing->cadreVisible, 1);
}

TEST(PrintScale, ModelUnitsPerDotAsAFractionOfFewDigits) {
  struct Row {
    double dpi, scale;
    bool ok;
    int32_t num, den;
  } const rows[] = {
      {300, 100, true, 1000, 846666},   {2540, 1, true, 100000, 100000}, {600, 20, true, 10000, 846666},
      {2540, 5, true, 100000, 500000},  {254, 50, true, 1000, 500000},   {0, 100, false, 0, 0},
      {300, 0, false, 0, 0},           {1, 1e9, false, 0, 0},
  };
  for (Row const& r : rows) {
    int32_t num = 0;
    int32_t den = 0;
    EXPECT_EQ(TZuNPrintHandler::PrintFraction(r.dpi, r.scale, num, den), r.ok) << r.dpi << " " << r.scale;
    if (!r.ok) continue;
    EXPECT_EQ(num, r.num);
    EXPECT_EQ(den, r.den);
  }
}

// The ink of one printed page drawn from the PDF at one dot per point.
zun::platform::Image RenderPage(zun::platform::PdfDocument const& pdf, int32_t page, int w, int h) {
  zun::platform::Image image(w, h);
  zun::platform::Canvas canvas(image);
  canvas.SetFill(1, 1, 1, 1);
  canvas.FillRect(0, 0, w, h);
  double const identity[6] = {1, 0, 0, 1, 0, 0};
  pdf.Draw(page, canvas, identity, nullptr, 0, true, false);
  return image;
}

TEST_F(DocumentWindowTest, TwoAcrossAndThreeDownPrintSixPagesEachWithItsPartOfThePlan) {
  zun::test::TempFolder folder;
  std::string const path = folder.File("plan.pdf");
  TZuNPrintHandler* const handler = doc->GetPrintHandler();
  ASSERT_NE(handler, nullptr);
  // Small pages at 72 dots per inch: one dot per point.
  handler->SetPageSetup({200, 150, 72});
  handler->SetOutputFile(path);
  PrintingParam* const printing = doc->GetPrefDoc()->fPrintingParam;
  printing->pagesH.Set(2);
  printing->pagesV.Set(3);
  BaseDD::AnnexState& annex = doc->GetBase()->Annex();
  annex.factor.Set(100);
  annex.length1.Set(0);
  annex.length2.Set(0);
  int32_t num = 0;
  int32_t den = 0;
  ASSERT_TRUE(TZuNPrintHandler::PrintFraction(72, 100, num, den));
  double const k = static_cast<double>(den) / num;  // model units per dot
  // Around the print centre the pages are 400 x 450 dots: the first page (top left) spans x from
  // -200 to 0 and y from 225 down to 75; the last (bottom right) x from 0 to 200, y -75 to -225.
  auto addSegment = [&](double x0, double x1, double y) {
    BaseDD* const base = doc->GetBase();
    void* place = base->GetNouveau(sizeof(Segment3));
    auto* segment = new (place) Segment3;
    segment->SetTailleMax(sizeof(Segment3));
    segment->SetTaille(sizeof(Segment3));
    XPoint3 a(x0 * k, y * k, 0);
    XPoint3 b(x1 * k, y * k, 0);
    segment->ISegment3(&a, &b, base, nullptr);
    segment->FlagON(0x7E0);
    ASSERT_EQ(base->AjouterElement(segment, 0, 0), 0);
    base->Unlock();
  };
  addSegment(-150, -50, 150);
  addSegment(50, 150, -150);
  EXPECT_EQ(doc->DoCmdPrint(32306), 0);
  EXPECT_TRUE(dialogs.GetAsked().empty());
  ASSERT_EQ(zun::platform::PdfPageCount(path), 6);
  std::unique_ptr<zun::platform::PdfDocument> pdf = zun::platform::PdfDocument::Open(path);
  ASSERT_NE(pdf, nullptr);
  for (int32_t page = 1; page <= 6; ++page) {
    SCOPED_TRACE(page);
    zun::platform::Image const image = RenderPage(*pdf, page, 200, 150);
    zun::test::Box const ink = zun::test::FindBox(image, 0, 0, 200, 150);
    if (page != 1 && page != 6) {
      EXPECT_TRUE(ink.Empty());
      continue;
    }
    // Each line across the middle of its page, from a quarter to three quarters of its width.
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.left, 50, 2);
    EXPECT_NEAR(ink.right, 150, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 75, 2);
    EXPECT_LE(ink.Height(), 10);
    // Between its ends the line is thin and on the middle row.
    zun::test::Box const middle = zun::test::FindBox(image, 90, 0, 110, 150);
    ASSERT_FALSE(middle.Empty());
    EXPECT_NEAR((middle.top + middle.bottom) / 2.0, 75, 1.5);
    EXPECT_LE(middle.Height(), 3);
  }
}

// A plan 36 m wide printed at 1:100 on A4 portrait (21 cm across) at 300 dots per inch: the job
// dialog counts the two pages across that hold it, each wall's ink is on a page where the grid
// puts it, and a pen of 0.25 mm prints at least two dots wide.
TEST_F(DocumentWindowTest, APlanWiderThanItsPaperPrintsWholeOverThePagesTheDialogCounts) {
  zun::test::TempFolder folder;
  std::string const path = folder.File("wide.pdf");
  TZuNPrintHandler* const handler = doc->GetPrintHandler();
  ASSERT_NE(handler, nullptr);
  constexpr int kDpi = 300;
  handler->SetPageSetup({595, 842, kDpi});
  handler->SetOutputFile(path);
  PrintingParam* const printing = doc->GetPrefDoc()->fPrintingParam;
  printing->pagesH.Set(1);
  printing->pagesV.Set(1);
  for (EReel& width : printing->epaisseurs) width.Set(0.25);
  BaseDD::AnnexState& annex = doc->GetBase()->Annex();
  annex.factor.Set(100);
  annex.length1.Set(0);
  annex.length2.Set(0);
  zun::test::AddLongRoomWalls(*doc->GetBase());

  // The job dialog says how many pages the plan takes; Print writes them.
  dialogs.Push(zun::FourCC("okok"));
  EXPECT_TRUE(handler->DoPrintCommand(TZuNPrintHandler::kCmdPrint));
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(dialogs.GetAsked()[0].texts.at(zun::FourCC("page")), "Pages 1 to 2 (2 across, 1 down)");
  ASSERT_EQ(zun::platform::PdfPageCount(path), 2);
  std::unique_ptr<zun::platform::PdfDocument> pdf = zun::platform::PdfDocument::Open(path);
  ASSERT_NE(pdf, nullptr);
  // The pages at 300 dots per inch: 2480 x 3508 dots.
  double const dots = kDpi / 72.0;
  int const w = static_cast<int>(std::lround(595 * dots));
  int const h = static_cast<int>(std::lround(842 * dots));
  auto render = [&](int32_t page) {
    zun::platform::Image image(w, h);
    zun::platform::Canvas canvas(image);
    canvas.SetFill(1, 1, 1, 1);
    canvas.FillRect(0, 0, w, h);
    double const scale[6] = {dots, 0, 0, dots, 0, 0};
    pdf->Draw(page, canvas, scale, nullptr, 0, true, false);
    return image;
  };
  // Model metres to dots of a page: the two pages meet at x = 0, 21 cm of paper each.
  double const dotsPerMetre = kDpi / 2.54;  // 1 m of plan is 1 cm of paper
  auto column = [&](double x, int32_t page) { return static_cast<int>(std::lround((x + (page == 1 ? 21.0 : 0.0)) * dotsPerMetre)); };
  auto row = [&](double y) { return static_cast<int>(std::lround(h / 2.0 - y * dotsPerMetre)); };
  struct Wall {
    char const* what;
    int32_t page;
    double x, y;     // a point of the wall's axis, in metres
    bool across;     // the wall runs along x: its faces are crossed going down
  };
  for (Wall const wl : {Wall{"west", 1, -18, 0, false}, Wall{"east", 2, 18, 0, false}, Wall{"south, left", 1, -10, -4, true},
                        Wall{"south, right", 2, 10, -4, true}, Wall{"north, left", 1, -10, 4, true},
                        Wall{"north, right", 2, 10, 4, true}}) {
    SCOPED_TRACE(wl.what);
    zun::platform::Image const image = render(wl.page);
    int const cx = column(wl.x, wl.page);
    int const cy = row(wl.y);
    // Across the wall, 40 dots either side of its axis: its two faces, each a line of at least
    // two dots (of real ink: the faint edge of a smoothed line does not count).
    auto dark = [](uint32_t argb) { return ((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF)) < 3 * 200; };
    std::vector<std::pair<int, int>> runs;
    if (wl.across) {
      for (int y = cy - 40; y <= cy + 40; ++y) {
        bool const ink = dark(image.Pixel(cx, y));
        if (ink && (runs.empty() || runs.back().first + runs.back().second != y)) runs.emplace_back(y, 0);
        if (ink) ++runs.back().second;
      }
    } else {
      runs = zun::test::RunsAlongRow(image, cy, cx - 40, cx + 41, dark);
    }
    ASSERT_EQ(runs.size(), 2u) << "the wall's two faces are not both on the page";
    for (auto const& run : runs) EXPECT_GE(run.second, 2) << "a 0.25 mm pen prints thinner than two dots";
  }
}

// The job dialog's Browse button asks the system's file dialog for the PDF file: the chosen path
// replaces the field, a cancelled choice leaves it, and the path goes to the job.
TEST_F(DocumentWindowTest, TheJobDialogBrowsesForThePdfFile) {
  TZuNPrintHandler* const handler = doc->GetPrintHandler();
  ASSERT_NE(handler, nullptr);
  handler->SetOutputFile("/somewhere/kept.pdf");
  for (bool const chosen : {false, true}) {
    SCOPED_TRACE(chosen);
    std::string proposed;
    zun::platform::SetSaveDialog([&](SaveDialogParams const& params, std::string& path) {
      proposed = params.fileName;
      EXPECT_EQ(params.extension, ".pdf");
      path = "/chosen/plan.pdf";
      return chosen;
    });
    dialogs.Push(zun::platform::ScriptedDialogs::Answer{zun::FourCC("okok"), {}, 0, 0}, [](TDialogWindow& window) {
      TDialogView* const browse = window.FindSubView(zun::FourCC("brws"));
      ASSERT_NE(browse, nullptr);
      browse->UserClick();
    });
    EXPECT_EQ(handler->PoseJobDialog(), zun::FourCC("okok"));
    EXPECT_EQ(proposed, "/somewhere/kept.pdf");
    EXPECT_EQ(handler->GetOutputFile(), chosen ? "/chosen/plan.pdf" : "/somewhere/kept.pdf");
  }
  zun::platform::SetSaveDialog(nullptr);
}

// Where the desktop offers the print system's own dialogs, print and page setup ask them instead
// of the program's: the pages they keep are printed, to the PDF file or the printer they name, and
// the paper they give is kept; a printer the system does not have says so.
TEST_F(DocumentWindowTest, TheSystemsPrintAndPageSetupDialogsChooseWhereAndWhat) {
  zun::test::TempFolder folder;
  std::string const path = folder.File("second.pdf");
  TZuNPrintHandler* const handler = doc->GetPrintHandler();
  ASSERT_NE(handler, nullptr);
  handler->SetPageSetup({200, 150, 72});
  PrintingParam* const printing = doc->GetPrefDoc()->fPrintingParam;
  printing->pagesH.Set(3);
  printing->pagesV.Set(1);
  dialogs.OfferSystemPrintDialogs(true);

  // The second of three pages, to a PDF file.
  dialogs.Push({zun::FourCC("okok"), {{zun::FourCC("file"), path}, {zun::FourCC("frst"), "2"}, {zun::FourCC("last"), "2"}}});
  EXPECT_TRUE(handler->DoPrintCommand(TZuNPrintHandler::kCmdPrint));
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(dialogs.GetAsked()[0].kind, 'p');
  EXPECT_EQ(dialogs.GetAsked()[0].fields.at(zun::FourCC("maxp")), "3");
  EXPECT_EQ(zun::platform::PdfPageCount(path), 1);
  EXPECT_EQ(handler->GetOutputFile(), path);
  // Cancelled, nothing changes and nothing prints.
  dialogs.Push(zun::FourCC("canc"));
  EXPECT_TRUE(handler->DoPrintCommand(TZuNPrintHandler::kCmdPrint));
  EXPECT_EQ(handler->GetOutputFile(), path);
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  // A printer the print system does not know: the user is told.
  dialogs.Push({zun::FourCC("okok"), {{zun::FourCC("file"), ""}, {zun::FourCC("prnt"), "No Such Printer Here"}}});
  EXPECT_TRUE(handler->DoPrintCommand(TZuNPrintHandler::kCmdPrint));
  EXPECT_EQ(handler->GetPrinterName(), "No Such Printer Here");
  ASSERT_EQ(dialogs.GetAsked().size(), 4u);
  EXPECT_EQ(dialogs.GetAsked()[3].text, GetZunMessage(TZuNPrintHandler::kMsgNoPrinter));

  // The page setup: what the system gives is kept, within what a page setup accepts.
  struct Case {
    char const* width;
    char const* dpi;
    double keptWidth;
    int32_t keptDpi;
  };
  for (Case const c : {Case{"612", "600", 612, 600}, Case{"-5", "100000", 612, 2540}}) {
    SCOPED_TRACE(c.width);
    dialogs.Push({zun::FourCC("okok"), {{zun::FourCC("papw"), c.width}, {zun::FourCC("dpin"), c.dpi}}});
    EXPECT_TRUE(handler->DoPrintCommand(TZuNPrintHandler::kCmdPageSetup));
    EXPECT_EQ(dialogs.GetAsked().back().kind, 's');
    EXPECT_EQ(handler->GetPageSetup().paperWidth, c.keptWidth);
    EXPECT_EQ(handler->GetPageSetup().paperHeight, 150);
    EXPECT_EQ(handler->GetPageSetup().dotsPerInch, c.keptDpi);
  }
  dialogs.OfferSystemPrintDialogs(false);
}

TEST_F(DocumentWindowTest, PrintCommandsDialogsAndFailures) {
  TZuNPrintHandler* const handler = doc->GetPrintHandler();
  ASSERT_NE(handler, nullptr);
  // Option with page setup starts the framing tool and shows no dialog.
  fw::SetModifiers({.option = true});
  EXPECT_FALSE(handler->DoPrintCommand(TZuNPrintHandler::kCmdPageSetup));
  ASSERT_NE(dynamic_cast<FoncCadrerPrint*>(doc->FonctionActive()), nullptr);
  EXPECT_EQ(doc->FonctionActive()->GetNumFonction(), 176u);
  EXPECT_TRUE(dialogs.GetAsked().empty());
  // Shift with print shows the page set-up instead of printing; what it accepts is kept.
  fw::SetModifiers({.shift = true});
  dialogs.Push({zun::FourCC("okok"), {{zun::FourCC("dpin"), "600"}, {zun::FourCC("papw"), "no number"}}});
  EXPECT_EQ(doc->DoCmdPrint(32306), 0);
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(dialogs.GetAsked()[0].number, TZuNPrintHandler::kViewPageSetup);
  EXPECT_EQ(handler->GetPageSetup().dotsPerInch, 600);
  EXPECT_EQ(handler->GetPageSetup().paperWidth, 595.0);
  fw::SetModifiers({});
  // The job dialog counts the pages; cancelled, nothing prints.
  PrintingParam* const printing = doc->GetPrefDoc()->fPrintingParam;
  printing->pagesH.Set(2);
  printing->pagesV.Set(3);
  dialogs.Push(zun::FourCC("cncl"));
  EXPECT_TRUE(handler->DoPrintCommand(TZuNPrintHandler::kCmdPrint));
  EXPECT_EQ(handler->GetFirstPage(), 1);
  EXPECT_EQ(handler->GetLastPage(), 6);
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  EXPECT_EQ(dialogs.GetAsked()[1].number, TZuNPrintHandler::kViewPrintJob);
  // A job that cannot be written tells the user.
  handler->SetPageSetup({100, 100, 72});
  handler->SetOutputFile("/nonexistent-folder/x/plan.pdf");
  EXPECT_NE(handler->Print(TZuNPrintHandler::kCmdPrintOne), 0);
  ASSERT_EQ(dialogs.GetAsked().size(), 3u);
  EXPECT_EQ(dialogs.GetAsked()[2].text, GetZunMessage(TZuNPrintHandler::kMsgNoPrinter));
  // A document without print settings says so.
  zun::test::DocumentWithView<> bare;
  EXPECT_EQ(bare.doc.DoCmdPrint(32304), 0);
  ASSERT_EQ(dialogs.GetAsked().size(), 4u);
  EXPECT_EQ(dialogs.GetAsked()[3].text, GetZunMessage(TZuNPrintHandler::kMsgNoHandler));
}

TEST_F(DocumentWindowTest, OptionAtPrintSendsNoPostScriptForThatJobOnly) {
  struct CountingSink : zun::platform::PostScriptSink {
    void PicComment(short kind, const char*, std::size_t) override { comments += kind != 0 ? 1 : 0; }
    int comments = 0;
  } sink;
  zun::test::TempFolder folder;
  TZuNPrintHandler* const handler = doc->GetPrintHandler();
  ASSERT_NE(handler, nullptr);
  handler->SetPageSetup({100, 100, 72});
  handler->SetOutputFile(folder.File("option.pdf"));
  doc->GetBase()->Annex().factor.Set(100);
  XPoint3 a(-50000, 0, 0);
  XPoint3 b(50000, 0, 0);
  BaseDD* const base = doc->GetBase();
  auto* segment = new (base->GetNouveau(sizeof(Segment3))) Segment3;
  segment->SetTailleMax(sizeof(Segment3));
  segment->SetTaille(sizeof(Segment3));
  segment->ISegment3(&a, &b, base, nullptr);
  segment->FlagON(0x7E0);
  ASSERT_EQ(base->AjouterElement(segment, 0, 0), 0);
  base->Unlock();
  TDessinPrinter* const printer = doc->GetPrintView()->GetPrinter();
  printer->SetPostScriptSink(&sink);
  PS_USE_POSTSCRIPT = 1;
  fw::SetModifiers({.option = true});
  EXPECT_EQ(handler->Print(TZuNPrintHandler::kCmdPrintOne), 0);
  EXPECT_EQ(sink.comments, 0);
  EXPECT_EQ(PS_USE_POSTSCRIPT, 1);
  fw::SetModifiers({});
  EXPECT_EQ(handler->Print(TZuNPrintHandler::kCmdPrintOne), 0);
  EXPECT_GT(sink.comments, 0);
  printer->SetPostScriptSink(nullptr);
}

}  // namespace
