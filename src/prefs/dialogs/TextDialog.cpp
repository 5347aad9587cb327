// The dialog of a text element: the text itself in a multi-line area, its attributes, and for a
// text without construction record its orientation, paragraph width and own height.
#include <memory>
#include <string>

#include "base/EAngle.h"
#include "base/FourCC.h"
#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "elements/texts/Texte.h"
#include "model/ELBDD.h"
#include "model/StyleTexte.h"
#include "platform/UniString.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"
#include "prefs/dialogs/ElementDialogs.h"
#include "prefs/dialogs/PopupCallbacks.h"

using zun::FourCC;
using zun::dialogs::EditDialog;
using zun::dialogs::kAnswerOk;

zun::DialogLocation gTexteEditLocation;

namespace {

constexpr uint32_t kSigTextArea = FourCC("TEXi");
constexpr uint32_t kTextArea = FourCC("MLTE");
// The longest text a text element keeps, in characters.
constexpr std::size_t kMaxChars = 2047;
// The area sits this far inside the frame of the placeholder it replaces.
constexpr int32_t kInset = 5;

// The first `count` characters of a UTF-8 text (whole characters, never a cut sequence).
std::string FirstChars(const std::string& utf8, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (chars == count) return utf8.substr(0, i);
    ++chars;
  }
  return utf8;
}

// The dialog's colour and style live in the document's text parameters while it is open; they
// are given back whatever way the dialog ends, so the text tool goes on with its own.
class KeepTextParams {
 public:
  explicit KeepTextParams(TexteParam* params)
      : fParams(params),
        fColour(params != nullptr ? params->Couleur.Get() : 0),
        fStyle(params != nullptr ? params->Style.Get() : 0) {}
  ~KeepTextParams() {
    if (fParams == nullptr) return;
    fParams->Couleur.Set(fColour);
    fParams->Style.Set(fStyle);
  }
  KeepTextParams(const KeepTextParams&) = delete;
  KeepTextParams& operator=(const KeepTextParams&) = delete;

 private:
  TexteParam* fParams;
  uint32_t fColour;
  uint32_t fStyle;
};

// Puts the multi-line area in place of the template's placeholder 'BOR4' inside 'base'.
TDialogView* BuildTextArea(TDialogWindow* window, const std::string& text) {
  TDialogView* const holder = window->FindSubView(FourCC("base"));
  TDialogView* const placeholder = window->FindSubView(FourCC("BOR4"));
  if (holder == nullptr || placeholder == nullptr) return nullptr;
  CLongRect_AC frame = placeholder->GetFrame();
  frame.left += kInset;
  frame.top += kInset;
  frame.right -= kInset;
  frame.bottom -= kInset;
  for (uint32_t id : {FourCC("ttxt"), FourCC("SCL4"), FourCC("vCL4"), FourCC("BOR4")}) {
    if (TDialogView* view = window->FindSubView(id)) view->Show(false, false);
  }
  auto area = std::make_unique<TDialogView>(DialogViewKind::kTextArea);
  area->SetSignature(kSigTextArea);
  area->SetIdentifier(kTextArea);
  area->SetFrame(frame);
  area->SetText(text, false);
  TDialogView* const made = area.get();
  holder->AddSubView(std::move(area));
  return made;
}

}  // namespace

short Texte::Edit(TZunDoc* doc) {
  PreferenceDoc* const params = zun::dialogs::ParamsOf(doc);
  TexteParam* const textParams = params != nullptr ? params->fTexteParam : nullptr;
  KeepTextParams const keep(textParams);
  EditDialog dialog(1041, doc, gTexteEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  BaseDD* const base = GetBase();

  // Without parameters the dialog keeps its colour and style to itself.
  EULong ownColour(GetCouleur(1));
  EULong ownStyle(GetStyleIndex());
  EULong* const colour = textParams != nullptr ? &textParams->Couleur : &ownColour;
  EULong* const style = textParams != nullptr ? &textParams->Style : &ownStyle;
  colour->Set(GetCouleur(1));
  style->Set(GetStyleIndex());

  EULong layer(GetCalque());
  EULong reference(static_cast<uint32_t>(GetReference()));
  DFlag drawings = GetDrawingFlag();
  EUShort attach(static_cast<uint16_t>(GetAttachPt()));
  EUShort frame(static_cast<uint16_t>(GetEncadrement()));
  TAngle angle;
  GetOrientation(angle);
  EAngle orientation;
  orientation.SetAngle(&angle);
  ELBDD width(GetLargeurParagraphe());
  XVecteur3 heightVector;
  GetVecHauteur(&heightVector);
  ELBDD height(heightVector.Norme());
  unsigned char ownHeight = Is(kHauteurPropre) ? 1 : 0;
  bool const recorded = HasHistorique();

  if (recorded) {
    for (uint32_t id : {FourCC("orie"), FourCC("lart"), FourCC("hauf"), FourCC("haut"), FourCC("sta3"), FourCC("sta4")})
      dialog.ShowView(id, false);
  } else {
    IEdit(window, FourCC("orie"), &orientation, nullptr);
    IEdit(window, FourCC("lart"), &width, nullptr);
    IBCheckBox(window, FourCC("hauf"), &ownHeight, ActionHauteur);
    IEdit(window, FourCC("haut"), &height, nullptr);
    dialog.ShowView(FourCC("haut"), ownHeight != 0);
  }
  TDialogView* const area = BuildTextArea(window, GetTexte().Utf8());
  zun::dialogs::BindHead(window, base, &layer, &reference, &drawings);
  IColor(window, FourCC("coul"), colour, DrawTextSample, nullptr);
  IPopMenu(window, FourCC("styl"), style, base != nullptr ? base->GetListeStyleTxt() : nullptr, 1, gNewAsFirtsItem,
           ActionAddStyleTexte, nullptr);
  IPopMenuAttach(window, FourCC("atch"), &attach, nullptr, 0, kNoFirtsItem, nullptr, nullptr);
  IPopMenu(window, FourCC("enca"), &frame, nullptr, 0, kNoFirtsItem, nullptr, nullptr);

  if (dialog.Run() != kAnswerOk) return 0;
  // An empty area or an over-long text leaves the text as it was; a long one is cut first.
  if (area != nullptr) SetTexte(CUniString_AC(FirstChars(area->GetText(), kMaxChars)));
  SetCouleur(colour->Get());
  SetCalque(layer.Get());
  SetReference(static_cast<int32_t>(reference.Get()));
  SetDrawingFlags(drawings);
  SetAttachPt(static_cast<short>(attach.Get()));
  SetEncadrement(static_cast<short>(frame.Get()));
  if (style->Get() != 0) SetStyleIndex(style->Get());
  if (!recorded) {
    TAngle chosen;
    orientation.GetAngle(&chosen);
    SetOrientation(chosen);
    SetLargeurParagraphe(width.Get());
  }
  if (ownHeight != 0) {
    FlagON(kHauteurPropre);
    if (height.Get() != 0.0) {
      XVecteur3 v;
      GetVecHauteur(&v);
      v.Normer(height.Get());
      SetVecHauteur(&v);
    }
  } else {
    FlagOFF(kHauteurPropre);
  }
  Modified();
  return 1;
}
