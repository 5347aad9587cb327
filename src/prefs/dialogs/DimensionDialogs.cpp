// The dialogs of a linear dimension (one of its sub-dimensions) and of an angular dimension. A
// dimension that keeps its construction record recomputes its value and text position from it:
// those fields show only once the user asks to drop the record.
#include <string>

#include "base/EAngle.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "elements/dimensions/Cotation.h"
#include "geometry/XPoint3.h"
#include "model/ELBDD.h"
#include "model/StyleCotation.h"
#include "prefs/Messages.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"
#include "prefs/dialogs/ElementDialogs.h"
#include "prefs/dialogs/StyleDialogs.h"

using zun::FourCC;
using zun::dialogs::EditDialog;
using zun::dialogs::kAnswerOk;

zun::DialogLocation gCotationLEditLocation;
zun::DialogLocation gCotationAEditLocation;

namespace {

constexpr short kMsgGardeHistorique = 221;

// The head every dimension dialog shows and writes back.
struct DimensionHead {
  EULong colour;
  EULong layer;
  EULong reference;
  DFlag drawings;
  EULong style;
  unsigned char dropRecord = 0;

  explicit DimensionHead(const Cotation& dimension)
      : colour(dimension.GetCouleur(1)),
        layer(dimension.GetCalque()),
        reference(static_cast<uint32_t>(dimension.GetReference())),
        drawings(dimension.GetDrawingFlag()),
        style(dimension.GetStyleIndex() > 0 ? static_cast<uint32_t>(dimension.GetStyleIndex()) : 0) {}

  void Bind(EditDialog& dialog, const Cotation& dimension, ControlCallback styleAction) {
    TDialogWindow* const window = dialog.Window();
    BaseDD* const base = dimension.GetBase();
    IColor(window, FourCC("coul"), &colour, nullptr, nullptr);
    zun::dialogs::BindHead(window, base, &layer, &reference, &drawings);
    IPopMenu(window, FourCC("styl"), &style, base != nullptr ? base->GetListeStyleCot() : nullptr, 0, gNewAsFirtsItem,
             styleAction, nullptr);
    // A recomputed dimension hides its measured fields until its record is to go.
    if (!dimension.HasHistorique()) {
      dialog.ShowView(FourCC("nhst"), false);
      return;
    }
    for (uint32_t id : {FourCC("valu"), FourCC("ptxx"), FourCC("ptxy")}) dialog.ShowView(id, false);
    dialog.ShowView(FourCC("nhst"), true);
    IBCheckBox(window, FourCC("nhst"), &dropRecord, ActionCot_NoHist);
  }

  // Snapshot, the record dropped when asked, then the attributes.
  void Apply(Cotation& dimension) const {
    BaseDD* const base = dimension.GetBase();
    if (base != nullptr) base->ReserveData();
    if (dropRecord != 0 && dimension.HasHistorique() && base != nullptr) dimension.EffaceHist(base->GetNOFonc());
    dimension.SetCouleur(colour.Get());
    dimension.SetCalque(layer.Get());
    dimension.SetReference(static_cast<int32_t>(reference.Get()));
    dimension.SetDrawingFlags(drawings);
    if (style.Get() != 0) dimension.SetStyleIndex(style.Get());
  }
};

// The angular dialog's style pop-up acts as the linear one's, with nothing cumulative to convert.
void ActionStyleCotAngle(void* popup) {
  gCoteCumul = 0.0;
  ActionStyleCot(popup);
}

}  // namespace

short CotationL::Edit(TZunDoc* doc) {
  uint32_t const count = fNbSousCot;
  if (count == 0) return 0;
  EditDialog dialog(1034, doc, gCotationLEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  // The sub-dimension whose text lies nearest the click that opened the dialog.
  uint32_t index = 1;
  XPoint3 click;
  if (zun::dialogs::LastClickPointOf(doc, &click)) index = ChercherSousCotLIndex(click, 1);
  if (index < 1 || index > count) index = 1;
  SousCotL const* const chosen = GetSousCotL(index);

  DimensionHead head(*this);
  ELBDD x(chosen->position.x);
  ELBDD y(chosen->position.y);
  ELBDD value(chosen->longueur);
  EVStr text;
  text.SetLimits(0, kTailleTexte - 1);
  std::string const current(chosen->texte, strnlen(chosen->texte, kTailleTexte));
  std::string editable = current;
  text.SetStr(editable.data());

  StyleCotation style;
  GetStyleCotation(&style);
  gCumul = style.Is(StyleCotation::kCumulative);
  gCoteCumul = 0.0;
  for (uint32_t k = 1; k < index; ++k) gCoteCumul += GetSousCotL(k)->longueur;
  if (gCumul) value.Set(value.Get() + gCoteCumul);

  IEdit(window, FourCC("ptxx"), &x, nullptr);
  IEdit(window, FourCC("ptxy"), &y, nullptr);
  IEdit(window, FourCC("valu"), &value, nullptr);
  IEdit(window, FourCC("text"), &text, nullptr);
  head.Bind(dialog, *this, ActionStyleCot);
  if (dialog.Run() != kAnswerOk) return 0;

  head.Apply(*this);
  SousCotL* const edited = GetSousCotL(index);
  edited->longueur = gCumul ? value.Get() - gCoteCumul : value.Get();
  edited->position.x = x.Get();
  edited->position.y = y.Get();
  SetTexte(index, static_cast<char*>(text));
  Modified();
  if (HasHistorique()) Question1(kMsgGardeHistorique);
  return 1;
}

short CotationA::Edit(TZunDoc* doc) {
  EditDialog dialog(1035, doc, gCotationAEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  DimensionHead head(*this);
  XVecteur2 const position = GetTextePos();
  ELBDD x(position.x);
  ELBDD y(position.y);
  TAngle measured = GetAngle();
  EAngle angle;
  angle.SetAngle(&measured);
  EVStr text;
  text.SetLimits(0, kTailleTexte - 1);
  std::string editable(GetTexte(), strnlen(GetTexte(), kTailleTexte));
  text.SetStr(editable.data());
  EReel textAngle(GetRotation());
  textAngle.SetLimits(EValue::gMinAbsReel, EValue::gMaxAbsReel);
  gCumul = false;
  gCoteCumul = 0.0;

  IEdit(window, FourCC("ptxx"), &x, nullptr);
  IEdit(window, FourCC("ptxy"), &y, nullptr);
  IEdit(window, FourCC("valu"), &angle, nullptr);
  IEdit(window, FourCC("text"), &text, nullptr);
  IEdit(window, FourCC("tang"), &textAngle, nullptr);
  head.Bind(dialog, *this, ActionStyleCotAngle);
  if (dialog.Run() != kAnswerOk) return 0;

  head.Apply(*this);
  TAngle typed;
  angle.GetAngle(&typed);
  XPoint3 centre;
  GetCentre(&centre);
  XVecteur2 const at(x.Get(), y.Get());
  Init(GetRappel1(), typed, GetRappel2(), centre, at, textAngle.Get());
  SetTexte(static_cast<char*>(text));
  Modified();
  return 1;
}
