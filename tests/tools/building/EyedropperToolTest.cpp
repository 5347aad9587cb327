// The eyedropper: the record each kind fills, a wall's values into the wall record with its
// palette asked for, and the head attributes into every element record; the model never changes.
#include "tools/building/FoncPipette.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "app/commands/TCommandZuN.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "platform/framework/TCommand.h"
#include "prefs/Acc2Param.h"
#include "prefs/Acc3Param.h"
#include "prefs/BlocParam.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/HuiParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PntBParam.h"
#include "prefs/SegParam.h"
#include "prefs/TexteParam.h"
#include "tools/draw/DrawToolFixture.h"

namespace {

namespace fw = zun::framework;

class EyedropperToolTest : public zun::test::DrawToolTest {
 protected:
  uint32_t AddWall() {
    auto* b = new (base()->GetNouveau(sizeof(Bloc))) Bloc;
    zun::BlockCorners c = zun::test::AxisBox(XPoint3(0, 0, 0), XPoint3(100000, 20000, 250000));
    b->IBloc(c.bas, c.haut, base(), nullptr, 0);
    b->SetCouleur(9);
    b->SetReference(4242);
    b->GetDrawingFlagPtr()->SetON(3);
    b->FlagON(kElemDrawnOnScreen);
    base()->AjouterElement(b, 0, 0);
    uint32_t const id = b->GetID();
    base()->Unlock();
    return id;
  }
  std::vector<uint32_t> PostedPalettes() {
    std::vector<uint32_t> palettes;
    for (const TCommand* c : fw::PendingCommands(&d.doc)) {
      if (auto const* open = dynamic_cast<const TCmdOpenPalette*>(c)) palettes.push_back(open->GetPalette());
    }
    return palettes;
  }
};

// The record and palette of each kind: a frame fills the object record, an opening, a junction
// and a multiface fill nothing, a group the head record without a palette.
TEST_F(EyedropperToolTest, EachKindNamesItsRecord) {
  PreferenceDoc* p = prefs();
  struct Case {
    uint32_t type;
    ElemParam* record;
    uint32_t palette;
  } const cases[] = {
      {kTypeBloc, p->fBlocParam, 1003},      {kTypePntB, p->fPntBParam, 1047},
      {kTypeSegment3, p->fSegParam, 1012},   {kTypeAccessoire3D, p->fAcc3Param, 1021},
      {kTypeGroupe, p->fElemParam, 0},       {kTypeCercle, p->fCercleParam, 1013},
      {kTypeCotationL, p->fCotaParam, 1014}, {kTypeCotationA, p->fCotaParam, 1014},
      {kTypeTexte, p->fTexteParam, 1023},    {kTypeContour, p->fContourParam, 1048},
      {kTypeContourPiece, p->fContourParam, 1048}, {kTypeAccessoire2D, p->fAcc2Param, 1039},
      {kTypeOuv, nullptr, 0},                {kTypeRaccordL, nullptr, 0},
      {kTypeRaccordT, nullptr, 0},           {kTypeMultiFace, nullptr, 0},
      {kTypeAction, nullptr, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    uint32_t palette = 99;
    EXPECT_EQ(zun::RecordOfKind(p, c.type, &palette), c.record);
    EXPECT_EQ(palette, c.palette);
  }
}

// 31054 on a wall writes the wall's values into the wall record and asks for its palette; no
// undo step is taken and the tool stays for the next click.
TEST_F(EyedropperToolTest, WallFillsTheWallRecord) {
  AddWall();
  fw::RunPendingCommands(&d.doc);
  int32_t const undos = base()->GetUndoCount();
  prefs()->fBlocParam->Hauteur.Set(1000);
  Choose(FoncPipette::kCmdParam);
  Click(50000, 10000);
  BlocParam* const wall = prefs()->fBlocParam;
  EXPECT_DOUBLE_EQ(wall->Hauteur.Get(), 250000);
  EXPECT_DOUBLE_EQ(wall->Longueur.Get(), 100000);
  EXPECT_EQ(wall->Couleur.Get(), 9u);
  EXPECT_EQ(wall->Reference.Get(), 4242);
  EXPECT_EQ(PostedPalettes(), std::vector<uint32_t>{1003});
  fw::RunPendingCommands(&d.doc);
  EXPECT_EQ(base()->GetUndoCount(), undos);
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->GetNumFonction(), static_cast<uint32_t>(FoncPipette::kCmdParam));
  // Empty space: nothing.
  prefs()->fBlocParam->Hauteur.Set(1000);
  Click(900000, 900000);
  EXPECT_DOUBLE_EQ(wall->Hauteur.Get(), 1000);
  EXPECT_TRUE(PostedPalettes().empty());
}

// 31055 copies reference and drawings into the ten records and leaves the opening, frame and
// multiface records and the other fields alone.
TEST_F(EyedropperToolTest, AttributesGoIntoTheTenRecords) {
  AddWall();
  prefs()->fBlocParam->Hauteur.Set(1000);
  int32_t const ouvReference = prefs()->fOuvParam->Reference.Get();
  int32_t const huiReference = prefs()->fHuiParam->Reference.Get();
  Choose(FoncPipette::kCmdAttributs);
  Click(50000, 10000);
  PreferenceDoc* p = prefs();
  for (ElemParam* record : {static_cast<ElemParam*>(p->fAcc2Param), static_cast<ElemParam*>(p->fAcc3Param),
                            static_cast<ElemParam*>(p->fBlocParam), static_cast<ElemParam*>(p->fCercleParam),
                            static_cast<ElemParam*>(p->fContourParam), static_cast<ElemParam*>(p->fCotaParam),
                            static_cast<ElemParam*>(p->fPntBParam), static_cast<ElemParam*>(p->fSegParam),
                            static_cast<ElemParam*>(p->fTexteParam), p->fElemParam}) {
    EXPECT_EQ(record->Reference.Get(), 4242);
    EXPECT_TRUE(record->Dessins.IsOn(3));
  }
  EXPECT_DOUBLE_EQ(p->fBlocParam->Hauteur.Get(), 1000);
  EXPECT_EQ(p->fOuvParam->Reference.Get(), ouvReference);
  EXPECT_EQ(p->fHuiParam->Reference.Get(), huiReference);
}

// A click on an opening (which ties with its wall and wins as the later element) changes no
// record and asks for no palette.
TEST_F(EyedropperToolTest, OpeningFillsNothing) {
  uint32_t const wall = AddWall();
  auto* o = new (base()->GetNouveau(sizeof(Ouv))) Ouv;
  zun::BlockCorners c = zun::test::AxisBox(XPoint3(40000, 0, 0), XPoint3(60000, 20000, 200000));
  o->IOuv(c.bas, c.haut, base(), nullptr, 0, wall);
  o->FlagON(kElemDrawnOnScreen);
  base()->AjouterElement(o, 0, 0);
  base()->Unlock();
  fw::RunPendingCommands(&d.doc);
  prefs()->fBlocParam->Hauteur.Set(1000);
  int32_t const reference = prefs()->fElemParam->Reference.Get();
  Choose(FoncPipette::kCmdParam);
  Click(50000, 10000);
  EXPECT_DOUBLE_EQ(prefs()->fBlocParam->Hauteur.Get(), 1000);
  EXPECT_EQ(prefs()->fElemParam->Reference.Get(), reference);
  EXPECT_TRUE(PostedPalettes().empty());
}

}  // namespace
