// The dialogs of a point, a circle or arc, a contour and a room.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "model/ELBDD.h"
#include "model/Historique.h"
#include "model/StyleHachure.h"
#include "model/Unite.h"
#include "platform/MacRoman.h"
#include "platform/UniString.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"
#include "prefs/dialogs/ElementDialogs.h"
#include "prefs/dialogs/PopupCallbacks.h"

using zun::FourCC;
using zun::dialogs::EditDialog;
using zun::dialogs::kAnswerOk;

zun::DialogLocation gPntBEditLocation;
zun::DialogLocation gElementCercleEditLocation;
zun::DialogLocation gContourEditLocation;
zun::DialogLocation gContourPieceEditLocation;

namespace {

// Function numbers of the history record, compared with GetNumFonction in PntB::Edit. Each gives
// the record's second parameter a different meaning.
constexpr uint32_t kPointDistance = 1901;
constexpr uint32_t kPointPourcentage = 1902;
constexpr uint32_t kPointDivision = 1903;
// The division tool's own bounds on its number of parts: fewer than 2 has no division point.
constexpr uint32_t kMinParts = 2;
// Used twice: as limits on the field, and as a clamp on the value when it is read from the record
// and when it is written back.
constexpr uint32_t kMaxParts = 100;
// The contour does not lie in a plane.
constexpr uint32_t kNonPlan = 0x8000000u;

// Uses the database's length unit, or plain "%g" when there is no database or no unit, so that
// 2.50 gives 2.5. The result is UTF-8, converted from the Mac Roman text of the unit.
std::string LengthText(BaseDD* base, double length) {
  char text[Unite::kTextSize] = {};
  Unite* const unit = base != nullptr ? base->GetUniteLongeur() : nullptr;
  if (unit != nullptr) unit->NumToPouce(length, text);
  else std::snprintf(text, sizeof text, "%g", length);
  return zun::platform::MacRomanToUtf8(text);
}

}  // namespace

// ---------------------------------------------------------------- point

short PntB::Edit(TZunDoc* doc) {
  // Edits the point's attributes and, when a history record made it, that record's parameters.
  // Everything is bound to locals, so cancelling changes neither the point nor the record.
  EditDialog dialog(1051, doc, gPntBEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  BaseDD* const base = GetBase();
  EULong layer(GetCalque());
  EULong reference(static_cast<uint32_t>(GetReference()));
  DFlag drawings = GetDrawingFlag();
  ELBDD force(fForce);

  Historique* record = nullptr;
  // Both the flag and a successful fetch are needed. Otherwise the tool is 0, which matches none
  // of the three cases.
  bool const withRecord = HasHistorique() && GetHistorique(&record) == 0 && record != nullptr;
  uint32_t const tool = withRecord ? record->GetNumFonction() : 0;
  ELBDD distance;
  EReel percentage;
  // These are the general bounds for reals, not 0 to 100.
  percentage.SetLimits(EValue::gMinAbsReel, EValue::gMaxAbsReel);
  EULong parts(kMinParts);
  parts.SetLimits(kMinParts, kMaxParts);
  if (withRecord) {
    double value = 0.0;
    // GetParam returns 0 on success. The force in the record then replaces the point's own as the
    // value shown.
    if (record->GetParam(&value, 1) == 0) force.Set(value);
    double second = 0.0;
    bool const hasSecond = record->GetParam(&second, 2) == 0;
    switch (tool) {
      case kPointDistance:
        distance.Set(second);
        IEdit(window, FourCC("posi"), &distance, nullptr);
        dialog.SetStaticText(FourCC("spos"), GetZunMessage(210));
        break;
      case kPointPourcentage:
        // Kept as the real the tool wrote: a fraction survives the dialog.
        percentage.Set(second);
        IEdit(window, FourCC("posi"), &percentage, nullptr);
        dialog.SetStaticText(FourCC("spos"), GetZunMessage(211));
        break;
      case kPointDivision: {
        // A missing or non-finite value becomes 2 before the clamp, which would let a NaN through.
        // Otherwise 7.9 gives 7, 1 is raised to 2 and 250 is lowered to 100.
        double const whole = hasSecond && std::isfinite(second) ? std::trunc(second) : kMinParts;
        parts.Set(static_cast<double>(std::clamp<double>(whole, kMinParts, kMaxParts)));
        IEdit(window, FourCC("posi"), &parts, nullptr);
        dialog.SetStaticText(FourCC("spos"), GetZunMessage(212));
        break;
      }
      default:
        // For other tools 'posi' is left unbound and only the force goes back to the record.
        break;
    }
  } else {
    // Without a record there is no position to edit, so these two views are hidden.
    dialog.ShowView(FourCC("DISH"), false);
    dialog.ShowView(FourCC("DISI"), false);
  }
  zun::dialogs::BindHead(window, base, &layer, &reference, &drawings);
  IEdit(window, FourCC("forc"), &force, nullptr);
  if (dialog.Run() != kAnswerOk) return 0;
  if (base != nullptr) base->ReserveData();
  // The record is fetched again after the dialog and ReserveData instead of reusing the earlier
  // pointer. If the fetch fails, the point's own attributes are still set.
  if (withRecord && GetHistorique(&record) == 0 && record != nullptr) {
    record->SetParam(force.Get(), 1);
    if (tool == kPointDistance) record->SetParam(distance.Get(), 2);
    if (tool == kPointPourcentage) record->SetParam(percentage.Get(), 2);
    if (tool == kPointDivision) {
      record->SetParam(static_cast<double>(std::clamp<uint32_t>(parts.Get(), kMinParts, kMaxParts)), 2);
    }
    // Runs once both parameters are in the record. The attributes follow it, so the values typed
    // in the dialog are the ones that stay on the point.
    ExecuteHisto(record);
  }
  SetCalque(layer.Get());
  SetReference(static_cast<int32_t>(reference.Get()));
  SetDrawingFlags(drawings);
  SetForce(force.Get());
  Modified();
  return 1;
}

// ---------------------------------------------------------------- circle

short Cercle::Edit(TZunDoc* doc) {
  // The radius and angles are shown as text only; what can be edited are the attributes held in
  // the block, which are written back after 'okok'.
  EditDialog dialog(1032, doc, gElementCercleEditLocation);
  if (!dialog.IsBuilt()) return 0;
  zun::dialogs::AttributeBlock values(*this);
  values.Bind(dialog.Window(), *this, false, true);
  std::string const radius = LengthText(GetBase(), GetRayon());
  char text[256] = {};
  // A full circle shows its radius alone. An arc adds its two angles with one decimal, so 0 and 90
  // appear as 0.0 and 90.0; the other values GetParam fills in are not used here.
  if (Is(kCercleEntier)) {
    std::snprintf(text, sizeof text, "( %s )", radius.c_str());
  } else {
    double a0 = 0.0, a1 = 0.0, step = 0.0;
    uint32_t n = 0;
    XPoint3 c;
    XVecteur3 u, v;
    GetParam(a0, a1, step, n, c, u, v);
    std::snprintf(text, sizeof text, "( %s / %.1lf / %.1lf )", radius.c_str(), a0, a1);
  }
  dialog.SetStaticText(FourCC("rayo"), text);
  if (dialog.Run() != kAnswerOk) return 0;
  if (BaseDD* base = GetBase()) base->ReserveData();
  SetCouleur(values.colour.Get());
  SetCalque(values.layer.Get());
  SetReference(static_cast<int32_t>(values.reference.Get()));
  SetDrawingFlags(values.drawings);
  SetEpaisseur(static_cast<uint16_t>(values.thickness.Get()));
  SetTexture(static_cast<uint16_t>(values.texture.Get()));
  return 1;
}

// ---------------------------------------------------------------- contour and room

namespace {

// What the contour and room dialogs share: attributes, interior colour, switches and brush.
struct ContourPart {
  // Copies taken from the contour when the part is built. Controls write to these, and the contour
  // itself is untouched until Apply.
  zun::dialogs::AttributeBlock attributes;
  EULong inside;
  EULong brush;
  // One byte each, because the check boxes write through pointers to them.
  unsigned char closed, plain, filled, outlined;
  // Fixed at construction. It decides whether filling is offered, and in Contour::Edit whether an
  // area is shown.
  bool flat;

  explicit ContourPart(Contour& c)
      : attributes(c),
        inside(c.GetCouleurIntStockee()),
        brush(c.GetBrosse()),
        closed(c.Is(Contour::kFerme) ? 1 : 0),
        plain(c.Is(Contour::kUni) ? 1 : 0),
        filled(c.Is(Contour::kRempli) ? 1 : 0),
        outlined(c.Is(Contour::kTrace) ? 1 : 0),
        flat(!c.Is(kNonPlan)) {}

  // Hands the addresses of the members to the controls, so the part must stay where it is until
  // the dialog has run.
  void Bind(EditDialog& dialog, Contour& c) {
    TDialogWindow* const window = dialog.Window();
    BaseDD* const base = c.GetBase();
    IColor(window, FourCC("coul"), &attributes.colour, nullptr, nullptr);
    IColor(window, FourCC("cint"), &inside, nullptr, nullptr);
    zun::dialogs::BindHead(window, base, &attributes.layer, &attributes.reference, &attributes.drawings);
    ISelTx(window, FourCC("txtr"), &attributes.texture, nullptr, nullptr);
    ISelEp(window, FourCC("epai"), &attributes.thickness, nullptr, nullptr);
    IBCheckBox(window, FourCC("clos"), &closed, nullptr);
    IBCheckBox(window, FourCC("uni "), &plain, nullptr);
    // Only a flat contour can have its filling changed. For the others the box is hidden and
    // unbound, so 'filled' keeps its first value and Apply writes the same state back.
    if (flat) {
      IBCheckBox(window, FourCC("fill"), &filled, nullptr);
      dialog.ShowView(FourCC("plan"), false);
    } else {
      dialog.ShowView(FourCC("fill"), false);
    }
    IBCheckBox(window, FourCC("cont"), &outlined, nullptr);
    // The callback gives this pop-up the same add, edit and delete actions as the hatch pop-ups of
    // the parameter palettes.
    IPopMenu(window, FourCC("hach"), &brush, base != nullptr ? base->GetListeHachure() : nullptr, 0, gNewAsFirtsItem,
             ActionAddHachure, nullptr);
  }

  // To be called only after 'okok'. Data is reserved before the first setter, and every shared
  // value is written, changed or not.
  void Apply(Contour& c) const {
    if (BaseDD* base = c.GetBase()) base->ReserveData();
    c.SetCouleur(attributes.colour.Get());
    c.SetCouleurInt(inside.Get());
    c.SetCalque(attributes.layer.Get());
    c.SetReference(static_cast<int32_t>(attributes.reference.Get()));
    c.SetDrawingFlags(attributes.drawings);
    c.SetEpaisseur(static_cast<uint16_t>(attributes.thickness.Get()));
    c.SetTexture(static_cast<uint16_t>(attributes.texture.Get()));
    c.SetFlag(Contour::kFerme, closed != 0);
    c.SetFlag(Contour::kRempli, filled != 0);
    c.SetFlag(Contour::kTrace, outlined != 0);
    c.SetFlag(Contour::kUni, plain != 0);
    c.SetBrosse(brush.Get());
  }
};

}  // namespace

// Adds the extremity's type and size to the shared part. These two are not in ContourPart, so they
// are set here after Apply.
short Contour::Edit(TZunDoc* doc) {
  EditDialog dialog(1043, doc, gContourEditLocation);
  if (!dialog.IsBuilt()) return 0;
  ContourPart part(*this);
  part.Bind(dialog, *this);
  EShort extremity(fExt0Type);
  ELBDD extremitySize(fExtVal);
  IBExtCot(dialog.Window(), FourCC("ext0"), &extremity, 0, nullptr, nullptr);
  IEdit(dialog.Window(), FourCC("extv"), &extremitySize, nullptr);
  char perimeter[256] = {};
  GetTextePerimetre(perimeter);
  std::string text = "( " + zun::platform::MacRomanToUtf8(perimeter) + " / ";
  // A contour out of plane shows dashes for its area: "( perimeter / ---- )". Each text is
  // converted from Mac Roman on its own before it is joined.
  if (part.flat) {
    char area[256] = {};
    GetTexteSurface(area);
    text += zun::platform::MacRomanToUtf8(area) + " )";
  } else {
    text += "---- )";
  }
  dialog.SetStaticText(FourCC("surf"), text);
  if (dialog.Run() != kAnswerOk) return 0;
  part.Apply(*this);
  SetExtVal(extremitySize.Get());
  SetExt0Type(extremity.Get());
  return 1;
}

// Uses the same shared part as Contour::Edit, and adds the room's base text and mean height in
// place of the extremity and the measurements.
short ContourPiece::Edit(TZunDoc* doc) {
  EditDialog dialog(1070, doc, gContourPieceEditLocation);
  if (!dialog.IsBuilt()) return 0;
  ContourPart part(*this);
  part.Bind(dialog, *this);
  EVStr label(fTexteBase);
  // The base text holds 255 characters and its zero.
  label.SetLimits(0, kTexteBaseSize - 1);
  ELBDD height(fHauteurMoyenne);
  IEdit(dialog.Window(), FourCC("text"), &label, nullptr);
  IEdit(dialog.Window(), FourCC("haut"), &height, nullptr);
  if (dialog.Run() != kAnswerOk) return 0;
  part.Apply(*this);
  char typed[EVStr::kBufferSize] = {};
  label.Get(typed);
  // Cuts the text at 255 characters whatever the field returned, so that it fits the base text
  // with its zero.
  typed[kTexteBaseSize - 1] = '\0';
  SetTexteBase(typed);
  SetHauteurMoyenne(height.Get());
  Modified();
  // The label is generated after the base text and height are set, so it can draw on the new
  // values. Only the first child is looked at, and the type test is what makes the cast to Texte
  // valid; a room without such a child keeps its new values and has no label to refresh.
  if (ElemBase* const child = GetFirstEnfant(); child != nullptr && child->GetType() == kTypeTexte) {
    char text[kTexteBaseSize] = {};
    GenererTexte(text);
    static_cast<Texte*>(child)->SetTexte(CUniString_AC::FromMacRoman(text));
  }
  return 1;
}
