// The main road as a person walks it in the document window: a segment tool chosen from the Draw
// menu, clicks in the drawing view, undo from the Edit menu, then save, close and open again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "model/Historique.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/TWindow.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/RaccordParam.h"
#include "prefs/Trame.h"
#include "support/CoreApplication.h"
#include "support/TempFolder.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"
#include "tools/base/Fonction.h"

namespace fw = zun::framework;
using zun::test::ElementsOfKind;
using zun::test::MenuAction;
using zun::test::window::Mouse;

namespace {

class MenuRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zun::test::EnsureGuiApplication();
    application = std::make_unique<TApplicationZuN>();
    ASSERT_EQ(application->DoInitialState(), 0);
  }
  void TearDown() override {
    zun::platform::SetSaveDialog(nullptr);
    application->Quit();
    application->DoAtExit();
  }
  TZunDoc* Ready(TZunDoc* doc) {
    EXPECT_NE(doc, nullptr);
    if (doc == nullptr) return nullptr;
    fw::RunPendingCommands(nullptr);
    // Clicks land on grid nodes, nothing else snaps, and the chain keeps its joins.
    Trame* const grid = doc->GetPrefDoc()->fTrame;
    grid->type = Trame::kRectangulaire;
    grid->pasX.Set(10000);
    grid->pasY.Set(10000);
    grid->angle.Set(0);
    grid->calage = 1;
    doc->GetPrefDoc()->fPrefSnap->IPrefSnap(0);
    doc->GetPrefDoc()->fPrefSnap->History = 1;
    doc->GetPrefDoc()->fRaccordParam->AvecHistorique = 1;
    doc->GetZuNView()->BecomeTarget();
    return doc;
  }
  // Chooses a command from its menu action, as a person does.
  void Choose(int32_t command) {
    QAction* const action = MenuAction(application->FrontWindow(), command);
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
    zun::test::ProcessEventsUntil([] { return false; }, 20);
  }
  // A click `dx`, `dy` pixels from the view's centre (y up): the pointer moves there first.
  void Click(TZunDoc* doc, int dx, int dy) {
    QWidget* const widget = doc->GetZuNView()->GetWidget();
    QPoint const at(widget->width() / 2 + dx, widget->height() / 2 - dy);
    Mouse(widget, QEvent::MouseMove, at);
    Mouse(widget, QEvent::MouseButtonPress, at);
    Mouse(widget, QEvent::MouseButtonRelease, at);
  }
  // The model point under a pixel offset, as the view's scale gives it (grid nodes 10000 apart).
  XPoint3 At(TZunDoc* doc, int dx, int dy) {
    QWidget* const widget = doc->GetZuNView()->GetWidget();
    CLongPoint_AC const pixel{widget->width() / 2 + dx, widget->height() / 2 - dy};
    return doc->GetZuNView()->Saisie(pixel, 0);
  }
  std::unique_ptr<TApplicationZuN> application;
};

void ExpectSegment(BaseDD& base, uint32_t id, XPoint3 a, XPoint3 b) {
  auto* segment = static_cast<Segment3*>(base.ElementAt(id));
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->GetPt1(), a);
  EXPECT_EQ(segment->GetPt2(), b);
  base.Unlock();
}

TEST_F(MenuRoadTest, SegmentsDrawnFromTheMenusUndoInOneStepAndComeBackFromTheirFile) {
  TZunDoc* doc = Ready(application->NewDocument(fw::kCmdNew));
  ASSERT_NE(doc, nullptr);
  BaseDD* base = doc->GetBase();

  // Segment: two clicks, one segment whose record keeps the clicks' constrained points.
  Choose(1200);
  ASSERT_NE(doc->FonctionActive(), nullptr);
  EXPECT_EQ(doc->FonctionActive()->GetNumFonction(), 1200u);
  XPoint3 const a = At(doc, -20, -10);
  XPoint3 const b = At(doc, 30, 20);
  Click(doc, -20, -10);
  Click(doc, 30, 20);
  std::vector<uint32_t> segments = ElementsOfKind(*base, kTypeSegment3);
  ASSERT_EQ(segments.size(), 1u);
  ExpectSegment(*base, segments[0], a, b);
  {
    ElemBase* element = base->ElementAt(segments[0]);
    Historique* record = nullptr;
    ASSERT_EQ(element->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), 1200u);
    XPoint3 p1, p2;
    record->GetPt(&p1, 1, base);
    record->GetPt(&p2, 2, base);
    EXPECT_EQ(p1, a);
    EXPECT_EQ(p2, b);
    base->Unlock();
  }

  // Chain: four points and the fourth again, three segments and two corner joins.
  Choose(1201);
  int const corners[4][2] = {{-40, -30}, {0, -30}, {0, 10}, {-40, 10}};
  for (auto const& c : corners) Click(doc, c[0], c[1]);
  Click(doc, corners[3][0], corners[3][1]);
  segments = ElementsOfKind(*base, kTypeSegment3);
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(ElementsOfKind(*base, kTypeAction).size(), 2u);
  for (int i = 0; i < 3; ++i) {
    ExpectSegment(*base, segments[1 + i], At(doc, corners[i][0], corners[i][1]),
                  At(doc, corners[i + 1][0], corners[i + 1][1]));
  }

  // Undo from the Edit menu takes the chain away in one step, and leaves the first segment.
  Choose(10101);
  EXPECT_EQ(ElementsOfKind(*base, kTypeSegment3).size(), 1u);
  EXPECT_TRUE(ElementsOfKind(*base, kTypeAction).empty());
  Choose(10102);
  ASSERT_EQ(ElementsOfKind(*base, kTypeSegment3).size(), 4u);

  // Save, close, open again: the same segments.
  std::vector<std::pair<XPoint3, XPoint3>> before;
  for (uint32_t id : ElementsOfKind(*base, kTypeSegment3)) {
    auto* segment = static_cast<Segment3*>(base->ElementAt(id));
    before.emplace_back(segment->GetPt1(), segment->GetPt2());
    base->Unlock();
  }
  zun::test::TempFolder folder;
  std::string const path = folder.File("road.zun");
  zun::platform::SetSaveDialog([&](const SaveDialogParams&, std::string& chosen) {
    chosen = path;
    return true;
  });
  ASSERT_EQ(doc->DoSave(kCmdSaveAs), 0);
  ASSERT_TRUE(application->CloseDocument(doc, false));
  doc = application->OpenDocument(path);
  ASSERT_NE(doc, nullptr);
  fw::RunPendingCommands(nullptr);
  base = doc->GetBase();
  std::vector<uint32_t> const reopened = ElementsOfKind(*base, kTypeSegment3);
  ASSERT_EQ(reopened.size(), before.size());
  for (std::size_t i = 0; i < reopened.size(); ++i) ExpectSegment(*base, reopened[i], before[i].first, before[i].second);
  EXPECT_EQ(ElementsOfKind(*base, kTypeAction).size(), 2u);
}

}  // namespace
