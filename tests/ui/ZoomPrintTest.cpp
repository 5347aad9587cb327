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
#include "elements/curves/Segment3.h"
#include "model/ELBDD.h"
#include "platform/Dialogs.h"
#include "platform/Pdf.h"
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

}  // namespace
