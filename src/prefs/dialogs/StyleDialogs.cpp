// The hatch and dimension style dialogs and their pop-up callbacks.
#include "prefs/dialogs/StyleDialogs.h"

#include <string>
#include <utility>
#include <vector>

#include "base/EAngle.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Fontes.h"
#include "model/ELBDD.h"
#include "model/ElemBase.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "model/UniteListe.h"
#include "platform/framework/ModifierState.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"

using zun::FourCC;
using zun::dialogs::EditDialog;
using zun::dialogs::kAnswerOk;

StyleHachure* gCurHach = nullptr;
bool gCumul = false;
double gCoteCumul = 0.0;
// Each of the three dialogs is handed its own location object, which outlives the dialog, so one
// dialog's place is not mixed up with another's.
zun::DialogLocation gStyleHachuEditLocation;
zun::DialogLocation gStyleCotationEditLocation;
zun::DialogLocation gStyleTexteEditLocation;

// The font pop-up is bound directly to this value and DrawTextSample2 reads it, so it has to live
// outside StyleTexte::Edit.
EShort gPoliceIndex;
uint16_t gPoliceFace = 0;
EVStr gSampleTexte(const_cast<char*>("abcdefgh ABCDEFGH 0123456789\r1cm 1'2\""));
int16_t gSampleTexteSize = 0;

namespace {

// The same bit as the 'cumu' box in StyleCotation::Edit. ActionStyleCot tests it, so the two
// values must stay equal.
constexpr uint16_t kCumulative = 0x100;

// The Option key as the user set it up (a preference may swap it).
bool OptionDown() {
  bool const held = zun::framework::CurrentModifiers().option;
  // With inverseOption set, a held key gives false and a released key gives true. While gPref is
  // null the key is taken as it is.
  return gPref != nullptr && gPref->inverseOption != 0 ? !held : held;
}

// Gives null when the view is in no window. The cast is unchecked, so the window's document has to
// be a TZunDoc.
TZunDoc* DocumentOf(TDialogView* view) {
  TDialogWindow* const window = view->GetWindow();
  return window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr;
}

// The buffer starts zeroed, so the result is an empty string if GetName writes nothing into it.
std::string NameOf(ElemListe& entry) {
  char name[zun::kNameBufferSize] = {};
  entry.GetName(name);
  return name;
}

}  // namespace

// ---------------------------------------------------------------- hatch styles

void ActionSelType(void* control) {
  // StyleHachure::Edit also calls this directly with the radio of the current kind, so the right
  // fields show before the user clicks anything.
  auto* const radio = static_cast<TDialogView*>(control);
  uint32_t const id = radio->GetIdentifier();
  bool lines = false;
  bool pattern = false;
  if (id == FourCC("hach")) {
    lines = true;
  } else if (id == FourCC("ptrn")) {
    pattern = true;
  } else if (id != FourCC("patv")) {
    // An unknown identifier leaves all the fields as they are. 'patv' gets past this test with
    // both flags still false, so both groups are hidden.
    return;
  }
  TDialogView* const root = radio->GetRootView();
  // One flag drives the whole group, and an identifier that the window does not hold is skipped.
  for (uint32_t field : {FourCC("staa"), FourCC("angl"), FourCC("stap"), FourCC("pas_"), FourCC("stad"), FourCC("deca")}) {
    if (TDialogView* view = root->FindSubView(field)) view->Show(lines, true);
  }
  if (TDialogView* view = root->FindSubView(FourCC("bros"))) view->Show(pattern, true);
}

// The element is only flagged here. Contours with another fill, and elements of other types, are
// left alone.
void UpdateHacStyle(ElemBase* element, void* id) {
  if (element->GetType() == kTypeContour && element->GetBrosse() == *static_cast<uint32_t*>(id))
    element->FlagON(kElemDisplayListStale | kElemGreenListStale);
}

short StyleHachure::Edit(TZunDoc* doc) {
  gCurHach = this;
  EditDialog dialog(1062, doc, gStyleHachuEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  // From here on the controls are bound to local copies of the style's values. Leaving without OK
  // therefore returns 0 with those values of the style untouched.
  EVStr name;
  name.SetLimits(0, kNameSize - 1);
  std::string text = NameOf(*this);
  name.SetStr(text.data());
  EAngle angle(fAngle);
  ELBDD step(fPas);
  ELBDD offset(fDecalage);
  EShort width(fEpaisseur);
  EShort texture(fTexture);
  EULong colour(fCouleur);
  EULong pattern(fPattern);
  // 1 stands for hatch lines and 2 for a pattern, the values the two radios below are bound with.
  // Any other value is kept unless the user picks one of them.
  int32_t kind = fType;
  IEdit(window, FourCC("name"), &name, nullptr);
  IEdit(window, FourCC("angl"), &angle, nullptr);
  IEdit(window, FourCC("pas_"), &step, nullptr);
  IEdit(window, FourCC("deca"), &offset, nullptr);
  IColor(window, FourCC("coul"), &colour, nullptr, nullptr);
  ISelTx(window, FourCC("txtr"), &texture, nullptr, nullptr);
  ISelEp(window, FourCC("epai"), &width, nullptr, nullptr);
  ISelBr(window, FourCC("bros"), &pattern, nullptr, nullptr);
  IBRadio(window, FourCC("hach"), &kind, 1, ActionSelType);
  IBRadio(window, FourCC("ptrn"), &kind, 2, ActionSelType);
  // A vector pattern cannot be chosen here, though a style of that kind keeps it.
  dialog.ShowView(FourCC("patv"), false);
  // A kind of 3, for example, matches neither radio and falls to 'patv', which makes ActionSelType
  // hide the line fields and the pattern picker alike.
  uint32_t const current = kind == 1 ? FourCC("hach") : kind == 2 ? FourCC("ptrn") : FourCC("patv");
  if (TDialogView* radio = window->FindSubView(current)) ActionSelType(radio);
  if (dialog.Run() != kAnswerOk) return 0;
  // Lines and pattern are both stored whatever the kind is, so the settings of the kind not in use
  // are kept for a later switch.
  SetLignes(angle.Get(), step.Get(), offset.Get());
  SetTexture(texture.Get());
  SetEpaisseur(width.Get());
  SetCouleur(colour.Get());
  SetPattern(pattern.Get());
  SetTypeRemplissage(static_cast<unsigned char>(kind));
  SetName(static_cast<char*>(name));
  if (BaseDD* base = zun::dialogs::BaseOf(doc)) {
    uint32_t id = GetID();
    // Contours refer to their hatch style by identifier, so the base is walked to find those that
    // use this one. The callback takes a plain pointer, and `id` is a local, so its address is
    // good only during this call.
    base->DoToAll([](ElemListe* element, void* style) { UpdateHacStyle(static_cast<ElemBase*>(element), style); }, &id);
    base->Modified(1);
  }
  zun::dialogs::InvalidateDrawing(doc);
  return 1;
}

// ---------------------------------------------------------------- text styles

namespace {

// The face check boxes, bit 0 to bit 6 of the face.
constexpr uint32_t kFaceBoxes[7] = {FourCC("bold"), FourCC("ital"), FourCC("undr"), FourCC("outl"),
                                    FourCC("shad"), FourCC("cond"), FourCC("extd")};
// One byte for each face box, entry n holding bit n of the face. They are at file level because
// ActionFaceBit receives only the control and has to find the box's new state by itself.
unsigned char gFaceBytes[7] = {};

// A face box changed: the shared face takes its bit, then the sample is drawn again.
void ActionFaceBit(void* control) {
  uint32_t const id = static_cast<TDialogView*>(control)->GetIdentifier();
  // The box's place in kFaceBoxes gives the bit. For 'ital', index 1, the mask is 2: checking it
  // turns a face of 5 into 7, and clearing it turns 7 back into 5. The other bits are kept.
  for (int bit = 0; bit < 7; ++bit) {
    if (kFaceBoxes[bit] != id) continue;
    auto const mask = static_cast<uint16_t>(1u << bit);
    gPoliceFace = static_cast<uint16_t>(gFaceBytes[bit] != 0 ? gPoliceFace | mask : gPoliceFace & ~mask);
  }
  DrawTextSample2(control);
}

}  // namespace

void DrawTextSample2(void* control) {
  // The sample is looked up from the root view, so any control of the window will do as the
  // argument. A window without a 'text' view is left alone.
  TDialogView* const root = static_cast<TDialogView*>(control)->GetRootView();
  TDialogView* const sample = root != nullptr ? root->FindSubView(FourCC("text")) : nullptr;
  if (sample == nullptr) return;
  DialogTextStyle style;
  // Without a font table, or without text parameters further down, the style keeps its default
  // font or colour and the sample is still drawn.
  if (gFontes != nullptr) gFontes->IndToName(gPoliceIndex.Get(), style.font);
  style.face = gPoliceFace;
  style.size = gSampleTexteSize;
  PreferenceDoc* const params = zun::dialogs::ParamsOf(DocumentOf(sample));
  if (params != nullptr && params->fTexteParam != nullptr) {
    RGBColor rgb;
    AdaptRgb(params->fTexteParam->Couleur.Get(), &rgb, true);
    style.rgb[0] = rgb.red;
    style.rgb[1] = rgb.green;
    style.rgb[2] = rgb.blue;
  }
  sample->SetTextStyle(style, true);
}

// Dimensions are included because they carry text too. The element's own style is not compared, so
// after a text style edit every text and dimension of the base is marked.
void ActionSurTexte(ElemBase* element) {
  uint32_t const type = element->GetType();
  if (type == kTypeCotation || type == kTypeTexte) element->Modified();
}

short StyleTexte::Edit(TZunDoc* doc) {
  EditDialog dialog(1045, doc, gStyleTexteEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  EVStr name;
  name.SetLimits(0, kNameSize - 1);
  std::string text = NameOf(*this);
  name.SetStr(text.data());
  ELBDD height(GetHauteurTexte());
  ELBDD spacing(GetInterligne());
  EReel ratio(GetLargeurSurHauteur());
  ratio.SetLimits(EValue::gMinAbsReel, EValue::gMaxAbsReel);
  // The shared face and font index are loaded before the controls are bound and the sample is
  // drawn, as both read them. Cancelling leaves the style alone, but these two keep the last
  // choice made in the dialog.
  gPoliceFace = static_cast<uint16_t>(GetFace());
  // Spreads the face over the check boxes: a face of 5 gives the bytes 1, 0, 1, 0, 0, 0, 0, so
  // 'bold' and 'undr' are checked.
  for (int bit = 0; bit < 7; ++bit) gFaceBytes[bit] = (gPoliceFace >> bit) & 1;
  // Starts from 0 and not from the index an earlier dialog left behind. On OK only an index above
  // 0 is turned into a font name.
  gPoliceIndex = EShort(0);
  if (gFontes != nullptr) gFontes->NameToInd(GetPoliceName(0), gPoliceIndex);
  short const frame = GetTypeEncadrement();
  short const attach = GetAttachPt();
  IEdit(window, FourCC("name"), &name, nullptr);
  IEdit(window, FourCC("haut"), &height, nullptr);
  IEdit(window, FourCC("inte"), &spacing, nullptr);
  IEdit(window, FourCC("honl"), &ratio, nullptr);
  for (int bit = 0; bit < 7; ++bit) IBCheckBox(window, kFaceBoxes[bit], &gFaceBytes[bit], ActionFaceBit);
  // The font menu: the installed fonts, the item number being the font's index.
  if (TDialogView* fonts = window->FindSubView(FourCC("pol1"))) {
    std::vector<DialogItem> items;
    // Fonts are counted from 1. The test for the font table is part of the loop condition, so
    // without one the menu is simply given no items.
    for (int32_t k = 1; gFontes != nullptr && k <= gFontes->GetCount(); ++k) {
      std::string font;
      gFontes->IndToName(k, font);
      items.push_back(DialogItem{font, false, false});
    }
    fonts->SetItems(std::move(items));
  }
  // The menu is set up without extra items in front, which keeps item k equal to font k.
  IPopMenu(window, FourCC("pol1"), &gPoliceIndex, nullptr, 0, kNoFirtsItem, DrawTextSample2, nullptr);
  // The frame and the attach point are not edited here.
  dialog.ShowView(FourCC("bord"), false);
  dialog.ShowView(FourCC("atch"), false);
  IEdit(window, FourCC("text"), &gSampleTexte, nullptr);
  // The callbacks draw the sample only after a change, so the first drawing has to be asked for
  // here.
  DrawTextSample2(window);
  if (dialog.Run() != kAnswerOk) return 0;
  SetHauteurTexte(height.Get());
  SetInterligne(spacing.Get());
  SetLargeurSurHauteur(ratio.Get());
  SetFace(static_cast<short>(gPoliceFace));
  // With no valid index the style keeps the font name it had.
  if (gFontes != nullptr && gPoliceIndex.Get() > 0) {
    std::string font;
    gFontes->IndToName(gPoliceIndex.Get(), font);
    SetPoliceName(font.c_str(), 0);
  }
  // The frame and attach point read before the dialog go back unchanged, since their controls are
  // hidden.
  SetTypeEncadrement(frame);
  SetAttachPt(attach);
  SetName(static_cast<char*>(name));
  if (BaseDD* base = zun::dialogs::BaseOf(doc)) {
    base->DoToAll([](ElemListe* element, void*) { ActionSurTexte(static_cast<ElemBase*>(element)); }, nullptr);
    // The command is posted only when the base has elements and InvalidateDrawing reports success.
    // The order matters, as an empty base skips both calls.
    if (base->GetNbElem() > 0 && zun::dialogs::InvalidateDrawing(doc)) zun::dialogs::PostCommandTo(doc, 32228);
  }
  return 1;
}

// ---------------------------------------------------------------- dimension styles

void ActionUniteStyle(void* control) {
  auto* const menu = dynamic_cast<BPopMenu*>(static_cast<TDialogView*>(control));
  // The callback receives an untyped pointer, so both the class and the signature are checked
  // before the menu is used.
  if (menu == nullptr || menu->GetStandardSignature() != kSigPopMenu) return;
  short const item = menu->GetCurrentItem();
  // The first two items are not units. The sorted list starts at item 3, hence the shift by 2
  // below: item 5 is the third unit. An ordinary choice without Option needs nothing more here.
  if (item <= 2) {
    menu->SetVal(0);
    menu->RestoreValue();
  } else if (OptionDown() && menu->GetListe() != nullptr) {
    if (ElemListe* unit = menu->GetListe()->GetElementTrier(static_cast<uint32_t>(item - 2))) unit->Edit(DocumentOf(menu));
    // The list is unlocked only after the last use of the element taken from it.
    menu->GetListe()->Unlock();
    menu->RestoreValue();
  }
}

void ActionTextStyle(void* control) {
  auto* const menu = dynamic_cast<BPopMenu*>(static_cast<TDialogView*>(control));
  if (menu == nullptr || menu->GetStandardSignature() != kSigPopMenu || menu->GetListe() == nullptr) return;
  short const item = menu->GetCurrentItem();
  if (item <= 2) {
    uint32_t const id = menu->GetListe()->DialAdd(DocumentOf(menu));
    // DialAdd gives 0 when no style was added. The menu then goes to style 1 and does not stay on
    // the fixed item.
    menu->SetVal(id != 0 ? id : 1);
    menu->RestoreValue();
  } else if (OptionDown()) {
    if (ElemListe* style = menu->GetListe()->GetElementTrier(static_cast<uint32_t>(item - 2)))
      style->Edit(DocumentOf(menu));
    menu->GetListe()->Unlock();
    menu->RestoreValue();
  }
}

void ActionStyleCot(void* control) {
  auto* const menu = dynamic_cast<BPopMenu*>(static_cast<TDialogView*>(control));
  if (menu == nullptr || menu->GetListe() == nullptr) return;
  Liste* const styles = menu->GetListe();
  short const item = menu->GetCurrentItem();
  if (item <= 2) {
    uint32_t const id = styles->DialAdd(DocumentOf(menu));
    if (id != 0) {
      menu->SetVal(id);
      // The pop-up is set up again with the list, so that the style just added has an item and can
      // be the current one. This callback is passed along again so later choices still arrive
      // here.
      menu->InitBPopMenu(menu->GetValCur(), styles, 0, gNewAsFirtsItem, ActionStyleCot, nullptr);
    }
  }
  // Read again and not taken from `item`, because an addition may have moved the current item.
  // Item 3 gives position 1, and the fixed items give 0, which means no style.
  uint32_t const position = menu->GetCurrentItem() > 2 ? static_cast<uint32_t>(menu->GetCurrentItem() - 2) : 0;
  auto* const style = position != 0 ? dynamic_cast<StyleCotation*>(styles->GetElementTrier(position)) : nullptr;
  bool const cumulative = style != nullptr && style->Is(kCumulative);
  if (style != nullptr && OptionDown()) {
    // The list is marked as modified only when the edit was confirmed.
    if (style->Edit(DocumentOf(menu)) != 0) styles->Modified(1);
    menu->RestoreValue();
  }
  styles->Unlock();
  // The length shows the cumulative offset exactly while the chosen style is cumulative: it is
  // switched only when the two differ, so that choosing cumulative styles one after another
  // does not add or remove the offset again.
  if (cumulative == gCumul) return;
  // The length field is searched for beside the pop-up, in the same parent view. A missing field,
  // or one whose value is not a real number, is left out.
  TDialogView* const super = menu->GetSuperView();
  auto* const length = super != nullptr ? dynamic_cast<BEditVal*>(super->FindSubView(FourCC("valu"))) : nullptr;
  auto* const value = length != nullptr ? dynamic_cast<EReel*>(length->GetValue()) : nullptr;
  gCumul = cumulative;
  if (value != nullptr) {
    // With an offset of 250, a length of 100 becomes 350 on going to a cumulative style, and 350
    // becomes 100 again on going back to a plain one.
    value->Set(cumulative ? value->Get() + gCoteCumul : value->Get() - gCoteCumul);
    length->RestoreValue();
  }
}

short StyleCotation::Edit(TZunDoc* doc) {
  EditDialog dialog(1044, doc, gStyleCotationEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  // May be null. The text style pop-up is then set up without a list.
  BaseDD* const base = zun::dialogs::BaseOf(doc);
  EVStr name;
  name.SetLimits(0, zun::kNameFieldSize - 1);
  std::string text = NameOf(*this);
  name.SetStr(text.data());
  EShort ext1(GetExt1Type());
  EShort ext2(GetExt2Type());
  ELBDD size(GetExtVal());
  EULong textStyle(GetStyleTexteIndex());
  EShort unit(static_cast<int16_t>(GetUnite()));
  // Ties a check box to its flag bit and to the byte the box is bound to, so a new flag needs only
  // one more row.
  struct Box {
    uint32_t id;
    uint16_t flag;
    unsigned char on;
  } boxes[] = {{FourCC("extl"), 0x1, 0},   {FourCC("pert"), 0x2, 0},   {FourCC("hort"), 0x4, 0},
               {FourCC("cumu"), 0x100, 0}, {FourCC("exli"), 0x200, 0}, {FourCC("nord"), 0x400, 0},
               {FourCC("ttop"), 0x1000, 0}};
  IEdit(window, FourCC("name"), &name, nullptr);
  IEdit(window, FourCC("extv"), &size, nullptr);
  IBExtCot(window, FourCC("ext1"), &ext1, -1, nullptr, nullptr);
  IBExtCot(window, FourCC("ext2"), &ext2, 1, nullptr, nullptr);
  IPopMenu(window, FourCC("unit"), &unit, gPref != nullptr ? static_cast<Liste*>(gPref->uniteListe) : nullptr, 0, gCurrentAsFirtsItem,
           ActionUniteStyle, nullptr);
  IPopMenu(window, FourCC("styl"), &textStyle, base != nullptr ? base->GetListeStyleTxt() : nullptr, 0,
           gNewAsFirtsItem, ActionTextStyle, nullptr);
  // The loop has to go by reference: each box keeps the address of `on`, which must be the one in
  // the array, alive until the dialog has run. The byte is filled first so that the box starts
  // with the style's state.
  for (Box& box : boxes) {
    box.on = Is(box.flag) ? 1 : 0;
    IBCheckBox(window, box.id, &box.on, nullptr);
  }
  if (dialog.Run() != kAnswerOk) return 0;
  SetUnite(static_cast<uint16_t>(unit.Get()));
  SetStyleTexteIndex(textStyle.Get());
  SetExt1Type(ext1.Get());
  SetExt2Type(ext2.Get());
  SetExtVal(size.Get());
  // All the listed flags are written, cleared ones too. Flags outside the table are not passed to
  // SetFlag.
  for (const Box& box : boxes) SetFlag(box.flag, box.on);
  SetName(static_cast<char*>(name));
  // Callers rely on this result: ActionStyleCot marks the style list as modified only when it is
  // not 0.
  return 1;
}
