// Two commands of the tool blocks that build no tool of their own first: the text tools refuse
// without a text to place, and the contour lines are one multiface of the selection's section by
// the working plane.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/EValue.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/multifaces/MultiFace.h"
#include "prefs/BlocParam.h"
#include "prefs/Messages.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/TestDocument.h"
#include "support/ToolDriving.h"
#include "tools/base/Fonction.h"

namespace {

TEST(TextCommands, WithoutATextToPlaceSay163AndKeepTheTool) {
  zun::test::DocumentWithView<> view;
  ASSERT_EQ(view.initCode, 0);
  zun::SetMessageLineTarget([&](const char* text) { view.line.texts.emplace_back(text); });
  char saved[EVStr::kBufferSize];
  gInputTexte.Get(saved);
  char empty[] = "";
  gInputTexte.SetStr(empty);
  Fonction* const before = view.doc.FonctionActive();
  for (short number : {1400, 1404, 1405}) {
    view.line.texts.clear();
    EXPECT_EQ(view.doc.DoMenuChoice(number), TZunDoc::kBlockHandled) << number;
    EXPECT_EQ(view.line.texts, std::vector<std::string>{GetZunMessage(163)}) << number;
    EXPECT_EQ(view.doc.FonctionActive(), before);
  }
  gInputTexte.SetStr(saved);
  // With a text the command goes on to its tool (or says it is not in this build), never 163.
  view.line.texts.clear();
  view.doc.DoMenuChoice(1400);
  for (std::string const& text : view.line.texts) EXPECT_NE(text, GetZunMessage(163));
  zun::SetMessageLineTarget(nullptr);
}

TEST(ContourLines, TheSelectionCutByTheWorkingPlaneBecomesOneMultifaceInOneUndoStep) {
  zun::test::DocumentWithView<> view;
  ASSERT_EQ(view.initCode, 0);
  TZunDoc& doc = view.doc;
  BaseDD& base = *doc.GetBase();

  // Nothing selected: a multiface without points or segments, and the step can be undone.
  ASSERT_EQ(doc.DoMenuChoice(TZunDoc::kCmdCourbesNiveau), TZunDoc::kBlockHandled);
  std::vector<uint32_t> faces = zun::test::ElementsOfKind(base, kTypeMultiFace);
  ASSERT_EQ(faces.size(), 1u);
  auto const* empty = static_cast<MultiFace*>(base.ElementAt(faces[0]));
  EXPECT_EQ(empty->GetNbPoint(), 0u);
  EXPECT_EQ(empty->GetNbSegment(), 0u);
  EXPECT_TRUE(empty->Is(kElemIndependent));
  base.Unlock();
  EXPECT_TRUE(base.IsUndoable());

  // A selected wall standing across the working plane: its section is a closed outline.
  doc.GetPrefDoc()->fPrefSnap->IPrefSnap(0);
  doc.GetPrefDoc()->fBlocParam->Base.Set(-100000);
  ASSERT_EQ(doc.DoMenuChoice(1000), TZunDoc::kBlockHandled);
  for (double x : {0.0, 300000.0}) {
    doc.FonctionActive()->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(x / 1000), 0});
    doc.FonctionActive()->SetLastPntS(XPoint2(x, 0), XPoint3(x, 0, 0), &base, nullptr);
    doc.DoTrackMouseBegin(XPoint3(x, 0, 0));
    doc.DoTrackMouseEnd(XPoint3(x, 0, 0));
  }
  std::vector<uint32_t> const walls = zun::test::ElementsOfKind(base, kTypeBloc);
  ASSERT_EQ(walls.size(), 1u);
  base.ElementAt(walls[0])->FlagON(kElemSelected);
  base.Unlock();
  ASSERT_EQ(doc.DoMenuChoice(TZunDoc::kCmdCourbesNiveau), TZunDoc::kBlockHandled);
  faces = zun::test::ElementsOfKind(base, kTypeMultiFace);
  ASSERT_EQ(faces.size(), 2u);
  auto const* section = static_cast<MultiFace*>(base.ElementAt(faces[1]));
  EXPECT_GE(section->GetNbSegment(), 4u);
  EXPECT_EQ(section->GetNbPoint(), 2 * section->GetNbSegment()) << "equal points are not merged";
  base.Unlock();
}

}  // namespace
