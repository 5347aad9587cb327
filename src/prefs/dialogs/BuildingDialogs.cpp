// The dialogs of a wall, its three heights, an opening with the frame it holds, and a frame.
#include <cstdio>
#include <string>

#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "model/ElemD.h"
#include "model/LCalque.h"
#include "database/BddListe.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/objects/Accessoire.h"
#include "geometry/XPlan.h"
#include "model/Unite.h"
#include "platform/MacRoman.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"
#include "prefs/dialogs/ElementDialogs.h"

using zun::FourCC;
using zun::dialogs::EditDialog;
using zun::dialogs::kAnswerOk;

zun::DialogLocation gBlocEditLocation;
zun::DialogLocation gOuvEditLocation;
zun::DialogLocation gHuiEditLocation;

namespace {

constexpr uint32_t kEdges = 0xFFF;
// Replays every construction record of the document.
constexpr int32_t kCmdReplayAll = 32229;

// The frame part shared by the opening and frame dialogs: library entry, three scales with their
// automatic boxes, orientation and insertion point.
struct FramePart {
  EULong entry;
  EReel scale[3];
  unsigned char automatic[3] = {};
  EReel orientation;
  EShort insertion;

  static constexpr uint32_t kAutoFlags[3] = {Accessoire3D::kAutoX, Accessoire3D::kAutoY, Accessoire3D::kAutoZ};

  explicit FramePart(const Accessoire3D& frame)
      : entry(frame.GetBibID()),
        scale{EReel(frame.GetVecL().Norme() / 1000.0), EReel(frame.GetVecW().Norme() / 1000.0),
              EReel(frame.GetVecH().Norme() / 1000.0)},
        orientation(frame.GetOrientation()),
        insertion(frame.GetInsertPtType()) {
    for (auto& s : scale) s.SetLimits(EValue::gMinAbsReel, EValue::gMaxAbsReel);
    orientation.SetLimits(EValue::gMinAbsReel, EValue::gMaxAbsReel);
    for (int k = 0; k < 3; ++k) automatic[k] = frame.Is(kAutoFlags[k]) ? 1 : 0;
  }

  void Bind(TDialogView* window, BaseDD* base) {
    IPopMenu(window, FourCC("popd"), &entry, base != nullptr ? base->GetHuiListe() : nullptr, 0, kNoFirtsItem, nullptr,
             nullptr);
    uint32_t const fields[3] = {FourCC("dilx"), FourCC("dily"), FourCC("dilz")};
    uint32_t const boxes[3] = {FourCC("xaut"), FourCC("yaut"), FourCC("zaut")};
    for (int k = 0; k < 3; ++k) {
      IEdit(window, fields[k], &scale[k], nullptr);
      IBCheckBox(window, boxes[k], &automatic[k], CalculDilatationAuto);
      // An automatic size shows no field to type it in.
      if (window != nullptr && automatic[k] != 0) {
        if (TDialogView* field = window->FindSubView(fields[k])) field->Show(false, false);
      }
    }
    IEdit(window, FourCC("angl"), &orientation, nullptr);
    IInsertPt(window, FourCC("inpt"), &insertion, nullptr, nullptr);
  }

  // Insertion point, automatic flags, orientation, library entry, the sizes typed for the axes
  // that are not automatic, then the axes again from the wall.
  void Apply(Accessoire3D& frame, bool singleColour, unsigned char oneColour) const {
    frame.SetInsertPtType(insertion.Get());
    for (int k = 0; k < 3; ++k) frame.SetFlag(kAutoFlags[k], automatic[k] != 0);
    if (singleColour) frame.SetFlag(Accessoire3D::kCouleurForcee, oneColour != 0);
    frame.SetOrientation(orientation.Get());
    frame.SetBibID(entry.Get());
    XVecteur3 axes[3] = {frame.GetVecL(), frame.GetVecW(), frame.GetVecH()};
    for (int k = 0; k < 3; ++k) {
      if (automatic[k] == 0) axes[k].Normer(scale[k].Get() * 1000.0);
    }
    frame.SetAxes(axes[0], axes[1], axes[2]);
    frame.CalculVecteurDirAuto();
  }
};

// The length in the document's length unit.
std::string LengthText(BaseDD* base, double length) {
  char text[Unite::kTextSize] = {};
  Unite* const unit = base != nullptr ? base->GetUniteLongeur() : nullptr;
  if (unit != nullptr) unit->NumToPouce(length, text);
  else std::snprintf(text, sizeof text, "%g", length);
  return zun::platform::MacRomanToUtf8(text);
}

}  // namespace

short Bloc::Edit(TZunDoc* doc) {
  EditDialog dialog(1030, doc, gBlocEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  zun::dialogs::AttributeBlock values(*this);
  values.Bind(window, *this, false, false);
  unsigned char transparent = Is(kElemTransparent) ? 1 : 0;
  unsigned char const noEdgesBefore = (GetVisibilite() & kEdges) == 0 ? 1 : 0;
  unsigned char noEdges = noEdgesBefore;
  IBCheckBox(window, FourCC("tran"), &transparent, nullptr);
  IBCheckBox(window, FourCC("nseg"), &noEdges, nullptr);
  dialog.ShowView(FourCC("bros"), false);
  if (dialog.Run() != kAnswerOk) return 0;
  if (BaseDD* base = GetBase()) base->ReserveData();
  SetCouleur(values.colour.Get());
  SetCalqueFamille(values.layer.Get());
  SetReference(static_cast<int32_t>(values.reference.Get()));
  SetDrawingFlags(values.drawings);
  SetFlag(kElemTransparent, transparent != 0);
  if ((noEdges != 0) != (noEdgesBefore != 0)) {
    if (noEdges == 0) {
      VisibiliteON(kEdges);
      zun::dialogs::PostCommandTo(doc, kCmdReplayAll);
    } else {
      VisibiliteOFF(kEdges);
    }
  }
  return 1;
}

short Bloc::Edit3Z(TZunDoc* doc, short a, short b, short c) {
  EditDialog dialog(1072, doc, gBlocEditLocation);
  if (!dialog.IsBuilt()) return 0;
  short const corners[3] = {static_cast<short>(a & 3), static_cast<short>(b & 3), static_cast<short>(c & 3)};
  XVecteur3 edges[3];
  ELBDD heights[3];
  uint32_t const fields[3] = {FourCC("zzz1"), FourCC("zzz2"), FourCC("zzz3")};
  for (int k = 0; k < 3; ++k) {
    edges[k] = GetPtHaut(static_cast<uint32_t>(corners[k])) - GetPtBas(static_cast<uint32_t>(corners[k]));
    heights[k] = ELBDD(edges[k].Norme());
    IEdit(dialog.Window(), fields[k], &heights[k], nullptr);
  }
  if (dialog.Run() != kAnswerOk) return 0;
  // The new top: each corner up its own vertical edge to its new height, the fourth onto the
  // plane of the three. Tried on a copy first; an incoherent result changes nothing.
  auto reshape = [&](Bloc& wall) {
    XPoint3 tops[3];
    for (int k = 0; k < 3; ++k) {
      XVecteur3 edge = edges[k];
      edge.Normer(heights[k].Get());
      tops[k] = wall.GetPtBas(static_cast<uint32_t>(corners[k])) + edge;
      wall.SetPtHaut(tops[k], static_cast<uint32_t>(corners[k]));
    }
    XPlan plane(tops[0], tops[1], tops[2]);
    wall.AjusteSurPlan(&plane, 5, 1);
  };
  Bloc copy(*this);
  reshape(copy);
  if (!copy.IsCoherent()) return 0;
  if (BaseDD* base = GetBase()) base->ReserveData();
  reshape(*this);
  return 1;
}

short Ouv::Edit(TZunDoc* doc) {
  EditDialog dialog(1036, doc, gOuvEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  BaseDD* const base = GetBase();
  EULong reference(static_cast<uint32_t>(GetReference()));
  DFlag drawings = GetDrawingFlag();
  EULong layer(GetCalque());
  unsigned char sansTab = Is(kSansTab) ? 1 : 0;
  unsigned char keep = 1;
  zun::dialogs::BindHead(window, base, &layer, &reference, &drawings);
  IBCheckBox(window, FourCC("stab"), &sansTab, nullptr);
  IBCheckBox(window, FourCC("keep"), &keep, nullptr);
  if (!HasHistorique()) dialog.ShowView(FourCC("keep"), false);
  dialog.SetStaticText(FourCC("laha"), "( " + LengthText(base, GetLongeur()) + " / " + LengthText(base, GetHauteur()) + " )");
  // The frame is the opening's first child of the object kind; its part of the window stays
  // closed until the user opens it, and is not there at all without a frame.
  auto* const found = static_cast<Accessoire3D*>(GetFirstEnfant(kTypeAccessoire3D));
  uint32_t const frameId = found != nullptr ? found->GetID() : 0;
  std::unique_ptr<FramePart> part;
  if (found != nullptr) {
    part = std::make_unique<FramePart>(*found);
    part->Bind(window, base);
    dialog.ShowView(FourCC("DISA"), false);
  } else {
    dialog.ShowView(FourCC("DISA"), false);
    dialog.ShowView(FourCC("DISB"), false);
  }
  if (dialog.Run() != kAnswerOk) return 0;
  if (base != nullptr) base->ReserveData();
  SetOuvSansTab(sansTab);
  if (keep == 0 && HasHistorique() && base != nullptr) EffaceHist(base->GetNOFonc());
  SetCalqueFamille(layer.Get());
  SetReference(static_cast<int32_t>(reference.Get()));
  SetDrawingFlags(drawings);
  if (part && base != nullptr) {
    auto* const frame = dynamic_cast<Accessoire3D*>(base->GetElement(frameId));
    if (frame != nullptr) part->Apply(*frame, false, 0);
  }
  return 1;
}

short Accessoire3D::HuiEdit(TZunDoc* doc) {
  EditDialog dialog(1052, doc, gHuiEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  BaseDD* const base = GetBase();
  EULong reference(static_cast<uint32_t>(GetReference()));
  DFlag drawings = GetDrawingFlag();
  EULong layer(GetCalque());
  unsigned char keep = 1;
  unsigned char oneColour = Is(kCouleurForcee) ? 1 : 0;
  FramePart part(*this);
  part.Bind(window, base);
  zun::dialogs::BindHead(window, base, &layer, &reference, &drawings);
  IBCheckBox(window, FourCC("keep"), &keep, nullptr);
  if (!HasHistorique()) dialog.ShowView(FourCC("keep"), false);
  IBCheckBox(window, FourCC("bcol"), &oneColour, nullptr);
  if (dialog.Run() != kAnswerOk) return 0;
  if (base != nullptr) base->ReserveData();
  SetCalque(layer.Get());
  SetReference(static_cast<int32_t>(reference.Get()));
  SetDrawingFlags(drawings);
  if (keep == 0 && HasHistorique() && base != nullptr) EffaceHist(base->GetNOFonc());
  part.Apply(*this, true, oneColour);
  // A view drawn through OpenGL rebuilds the display list of the wall that holds the opening.
  if (zun::dialogs::UsesOpenGL(doc)) {
    if (ElemBase* opening = GetPere()) {
      if (ElemBase* wall = opening->GetPere()) wall->FlagON(kElemDisplayListStale);
    }
  }
  return 1;
}
