#include "prefs/dialogs/BControls.h"

#include <cmath>
#include <cstring>

#include "base/EValue.h"
#include "base/Utilitaires.h"
#include "model/ELBDD.h"
#include "model/ElemListe.h"
#include "model/Liste.h"
#include "platform/MacRoman.h"
#include "platform/Resources.h"
#include "platform/Ticks.h"
#include "drawing/TDessin.h"
#include "prefs/dialogs/DrawingFlagLists.h"
#include "prefs/dialogs/EditDialog.h"
#include "prefs/dialogs/LayerList.h"

using zun::platform::MacRomanToUtf8;
using zun::platform::Utf8ToMacRoman;

namespace {

// The value's text (Mac Roman) as the field shows it (UTF-8).
std::string ValueText(EValue& value) {
  char text[EVStr::kBufferSize + 1] = {};
  value.Get(text);
  text[EVStr::kBufferSize] = '\0';
  return MacRomanToUtf8(text);
}

// An integer value replaced by one of the same width holding n: its limits become the whole
// range of that width (as far as the value's kind can hold it).
void ReplaceInteger(EValue& value, uint32_t n) {
  value.SetLimits(value.MinAbs(), value.MaxAbs());
  if (auto* v = dynamic_cast<EULong*>(&value)) {
    v->Set(n);
  } else if (auto* v = dynamic_cast<ELong*>(&value)) {
    v->Set(static_cast<int32_t>(n));
  } else if (auto* v = dynamic_cast<EUShort*>(&value)) {
    v->Set(static_cast<uint16_t>(n));
  } else if (auto* v = dynamic_cast<EShort*>(&value)) {
    v->Set(static_cast<int16_t>(n));
  }
}

// The integer an integer value holds, read as unsigned of its width.
uint32_t IntegerOf(const EValue& value) {
  if (auto* v = dynamic_cast<const EULong*>(&value)) return v->Get();
  if (auto* v = dynamic_cast<const ELong*>(&value)) return static_cast<uint32_t>(v->Get());
  if (auto* v = dynamic_cast<const EUShort*>(&value)) return v->Get();
  if (auto* v = dynamic_cast<const EShort*>(&value)) return static_cast<uint16_t>(v->Get());
  return 0;
}

// Reals, angles (radians) and lengths (model units) are all reals underneath.
double RealOf(const EValue& value) {
  if (auto* v = dynamic_cast<const EReel*>(&value)) return v->Get();
  return 0.0;
}

void SetReal(EValue& value, double x) {
  if (auto* v = dynamic_cast<EReel*>(&value)) v->Set(x);
}

void Call(ControlCallback callback, void* control) {
  if (callback != nullptr) callback(control);
}

}  // namespace

void zun::dialogs::ReplaceIntegerValue(EValue& value, uint32_t n) { ReplaceInteger(value, n); }
uint32_t zun::dialogs::IntegerValueOf(const EValue& value) { return IntegerOf(value); }

// ---------------------------------------------------------------- BEditVal

void BEditVal::Init(EValue* value, ControlCallback callback) {
  fValue = value;
  fCallback = callback;
  SetEValue(value, true);
  fBinding = GetText();
  fLastStored = fBinding;
  fKeptInteger = 0;
  fKeptReal = 0.0;
  if (value == nullptr) return;
  switch (value->Type()) {
    case kEValueLong:
    case kEValueShort: fKeptInteger = static_cast<int32_t>(IntegerOf(*value)); break;
    case kEValueReel:
    case kEValueAngle:
    case kEValueLongueur: fKeptReal = RealOf(*value); break;
    default: break;
  }
  if (value->Type() == kEValueShort && dynamic_cast<EShort*>(value) != nullptr)
    fKeptInteger = dynamic_cast<EShort*>(value)->Get();
  if (value->Type() == kEValueLong && dynamic_cast<ELong*>(value) != nullptr)
    fKeptInteger = dynamic_cast<ELong*>(value)->Get();
}

void BEditVal::SetEValue(EValue* value, bool) {
  fValue = value;
  if (value != nullptr) SetText(ValueText(*value), true);
}

void BEditVal::RestoreValue() {
  if (fValue != nullptr) SetEValue(fValue, true);
}

bool BEditVal::StoreValue() {
  const std::string text = GetText();
  if (text.empty() && fValue != nullptr) fBinding.clear();
  if (fValue == nullptr) return false;
  if (text != fBinding) {
    CUniString_AC const unicode(text);
    return fValue->SetUniStr(&unicode);
  }
  // The text as bound, or emptied: the exact number of the binding goes back.
  switch (fValue->Type()) {
    case kEValueLong:
    case kEValueShort:
      if (auto* v = dynamic_cast<ELong*>(fValue)) v->Set(fKeptInteger);
      else if (auto* v = dynamic_cast<EULong*>(fValue)) v->Set(static_cast<uint32_t>(fKeptInteger));
      else if (auto* v = dynamic_cast<EShort*>(fValue)) v->Set(static_cast<int16_t>(fKeptInteger));
      else if (auto* v = dynamic_cast<EUShort*>(fValue)) v->Set(static_cast<uint16_t>(fKeptInteger));
      break;
    case kEValueReel:
    case kEValueAngle:
    case kEValueLongueur: SetReal(*fValue, fKeptReal); break;
    case kEValueStr: {
      std::string macRoman = Utf8ToMacRoman(text);
      fValue->SetStr(macRoman.data());
      break;
    }
    default: break;
  }
  if (text != fLastStored) {
    fLastStored = text;
    return true;
  }
  return false;
}

void BEditVal::ResignedTarget() {
  StoreValue();
  Call(fCallback, this);
}

void BEditVal::SetEnable(bool on) { TDialogView::SetEnable(fEnablingAllowed ? on : false); }

// ---------------------------------------------------------------- check box, radio, button, slider

void BCheckBox::Init(unsigned char* byte, ControlCallback callback) {
  fByte = byte;
  fCallback = callback;
  RestoreValue();
}

bool BCheckBox::StoreValue() {
  if (fByte == nullptr) return false;
  *fByte = IsOn() ? 1 : 0;
  return true;
}

void BCheckBox::RestoreValue() {
  if (fByte != nullptr) SetOn(*fByte != 0);
}

void BCheckBox::DoEvent(int32_t eventNumber) {
  StoreValue();
  if (eventNumber == 4) Call(fCallback, this);
}

void BRadio::Init(int32_t* variable, int32_t value, ControlCallback callback) {
  fVariable = variable;
  fValue = value;
  fCallback = callback;
  RestoreValue();
}

bool BRadio::StoreValue() {
  if (fVariable == nullptr) return false;
  if (IsOn()) *fVariable = fValue;
  return true;
}

void BRadio::RestoreValue() {
  if (fVariable != nullptr) SetOn(*fVariable == fValue);
}

void BRadio::DoEvent(int32_t eventNumber) {
  StoreValue();
  if (eventNumber == 12) Call(fCallback, this);
}

void BButton::DoEvent(int32_t) { Call(fCallback, this); }

void BSlider::Init(EValue* value, ControlCallback callback) {
  fValue = value;
  RestoreValue();
  fCallback = callback;
}

void BSlider::RestoreValue() {
  if (fValue == nullptr) return;
  if (fValue->Type() == kEValueLong) {
    // A bound beyond what a slider holds (an unsigned setting's top) stops at its end.
    SetRange(zun::SaturateToInt32(fValue->Min()), zun::SaturateToInt32(fValue->Max()));
    SetCurrentItem(static_cast<short>(IntegerOf(*fValue)), true);
  } else {
    SetRange(-50, 50);
    double const x = RealOf(*fValue);
    // The logarithm has no value at 0 or below: such a value shows at the low end.
    int32_t const position = x > 0.0 ? static_cast<int32_t>(std::trunc(10.0 * std::log(x))) : -50;
    SetCurrentItem(static_cast<short>(position < -50 ? -50 : position > 50 ? 50 : position), true);
  }
}

bool BSlider::StoreValue() {
  if (fValue == nullptr) return false;
  if (fValue->Type() == kEValueLong) {
    ReplaceInteger(*fValue, static_cast<uint32_t>(GetCurrentItem()));
  } else {
    double const min = fValue->Min();
    double const max = fValue->Max();
    double x = std::exp(GetCurrentItem() / 10.0);
    if (x < min) x = min;
    if (x > max) x = max;
    SetReal(*fValue, x);
    fValue->SetLimits(min, max);
  }
  return true;
}

void BSlider::DoEvent(int32_t) {
  StoreValue();
  Call(fCallback, this);
}

// ---------------------------------------------------------------- BPopMenu

void BPopMenu::InitBPopMenu(EValue* value, Liste* list, unsigned char sort, const char* firstItem,
                            ControlCallback callback, char* context) {
  fValue = value;
  fListe = list;
  fSort = sort;
  if (callback != nullptr) fCallback = callback;
  if (context != nullptr) fContext = context;
  if (firstItem != nullptr) {
    std::strncpy(fFixed[0], firstItem, 29);
    fFixed[0][29] = '\0';
    fOffset = 2;
  } else {
    fOffset = 0;
  }
  RestoreValue();
}

void BPopMenu::AddItemPopMenu(short n, const char* text) {
  if (n < 1 || n > kFixedItems || text == nullptr) return;
  std::strncpy(fFixed[n - 1], text, kFixedTextSize - 1);
  fFixed[n - 1][kFixedTextSize - 1] = '\0';
  fOffset = static_cast<short>(n + 1);
}

uint32_t BPopMenu::GetVal() const {
  if (fValue == nullptr) return 0;
  if (fValue->Type() == kEValueShort) return IntegerOf(*fValue) & 0xFFFF;
  if (fValue->Type() == kEValueLong) return IntegerOf(*fValue);
  return 1;
}

void BPopMenu::SetVal(uint32_t n) {
  if (fValue == nullptr) return;
  if (fValue->Type() == kEValueShort) ReplaceInteger(*fValue, n & 0xFFFF);
  else if (fValue->Type() == kEValueLong) ReplaceInteger(*fValue, n);
}

void BPopMenu::RestoreValue() {
  uint32_t const current = GetVal();
  std::vector<DialogItem> items;
  if (fListe == nullptr) {
    // Without a list the items are the template's own, after the fixed ones.
    for (const DialogItem& item : GetItems()) items.push_back(item);
  }
  std::vector<DialogItem> built;
  if (fOffset > 0) {
    for (int k = 0; k < fOffset - 1 && k < kFixedItems; ++k) built.push_back(DialogItem{fFixed[k], false, false});
    built.push_back(DialogItem{std::string(), true, false});
  }
  short select = 0;
  if (fListe == nullptr) {
    // The template's items stay; fixed items given since are put in front once.
    if (fOffset > 0 && !(items.size() >= built.size() && items[0].text == built[0].text)) {
      built.insert(built.end(), items.begin(), items.end());
      items = built;
    }
    select = static_cast<short>(current + static_cast<uint32_t>(fOffset));
    if (fOffset == 0) select = static_cast<short>(current);
    for (auto& item : items) item.checked = false;
    SetItems(items);
  } else {
    if (fSort != 0) fListe->Trier(1);
    uint32_t const count = fListe->GetNbElemTrier();
    for (uint32_t k = 1; k <= count; ++k) {
      ElemListe* const entry = fListe->GetElementTrier(k);
      if (entry == nullptr || entry->EstEffacable()) continue;
      char name[zun::kNameBufferSize] = {};
      entry->GetName(name);
      name[sizeof name - 1] = '\0';
      built.push_back(DialogItem{" " + MacRomanToUtf8(name[0] != '\0' ? name : "unnamed"), false, false});
      if (entry->GetID() == current) select = static_cast<short>(fOffset + static_cast<short>(k));
    }
    fListe->Unlock();
    SetItems(built);
  }
  if (select <= 0 || select > GetNumberOfItems()) select = 1;
  SetCurrentItem(select, true);
}

bool BPopMenu::StoreValue() {
  if (fValue == nullptr) return false;
  int32_t n = static_cast<int16_t>(GetCurrentItem()) - fOffset;
  if (fListe != nullptr) {
    if (n < 1 || static_cast<uint32_t>(n) > fListe->GetNbElemTrier()) return false;
    ElemListe* const entry = fListe->GetElementTrier(static_cast<uint32_t>(n));
    if (entry == nullptr) {
      fListe->Unlock();
      return false;
    }
    n = static_cast<int32_t>(entry->GetID());
    fListe->Unlock();
  }
  SetVal(static_cast<uint32_t>(n));
  return true;
}

void BPopMenu::CheckSelectItem() {
  if (fValue == nullptr) return;
  for (short item = 1; item <= GetNumberOfItems(); ++item) CheckItem(item, false);
  uint32_t const current = GetVal();
  short k = 0;
  if (fListe == nullptr) {
    k = static_cast<short>(current);
  } else {
    uint32_t const count = fListe->GetNbElemTrier();
    for (uint32_t i = 1; i <= count; ++i) {
      ElemListe* const entry = fListe->GetElementTrier(i);
      if (entry != nullptr && entry->GetID() == current) k = static_cast<short>(i);
    }
    fListe->Unlock();
  }
  if (k > 0) CheckItem(static_cast<short>(fOffset + k), true);
}

void BPopMenu::Add() {
  if (fListe == nullptr) return;
  TDialogWindow* const window = GetWindow();
  uint32_t const id = fListe->DialAdd(window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr);
  if (id == 0) return;
  SetVal(id);
  RestoreValue();
}

void BPopMenu::DoEvent(int32_t eventNumber) {
  StoreValue();
  if (eventNumber == 11) Call(fCallback, this);
}

void BPopMenu::DoMouseCommand() {
  short const chosen = GetCurrentItem();
  RestoreValue();
  CheckSelectItem();
  (void)chosen;
}

// ---------------------------------------------------------------- pickers

void BPopItem::InitBPopItem(short current, short columns, short rows, short cellHeight, short cellWidth,
                            ControlCallback callback, EValue* value, unsigned char* picked) {
  fCurrentItem = current;
  fColumns = columns > 0 ? columns : 1;
  fRows = rows > 0 ? rows : 1;
  fCellHeight = cellHeight > 0 ? cellHeight : 1;
  fCellWidth = cellWidth > 0 ? cellWidth : 1;
  fCallback = callback;
  fValue = value;
  fPicked = picked;
  fTracked = current;
  SetCurrentItem(fPicked != nullptr && *fPicked == 0 ? GetAutomaticItem() : current, true);
}

bool BPopItem::StoreValue(short item) {
  if (fValue == nullptr) return false;
  if (fPicked != nullptr) {
    if (item >= GetAutomaticItem()) {
      *fPicked = 0;
      return true;
    }
    *fPicked = 1;
  }
  if (fValue->Type() == kEValueShort) ReplaceInteger(*fValue, static_cast<uint16_t>(item));
  else if (fValue->Type() == kEValueLong) ReplaceInteger(*fValue, static_cast<uint32_t>(static_cast<uint16_t>(item)));
  return true;
}

void BPopItem::RestoreValue() {
  if (fValue != nullptr && (fValue->Type() == kEValueShort || fValue->Type() == kEValueLong))
    fCurrentItem = static_cast<short>(IntegerOf(*fValue));
  if (fPicked != nullptr && *fPicked == 0) fCurrentItem = GetAutomaticItem();
  SetCurrentItem(fCurrentItem, true);
}

short BPopItem::ValueItem() const {
  if (fValue == nullptr || (fValue->Type() != kEValueShort && fValue->Type() != kEValueLong)) return 0;
  return static_cast<short>(IntegerOf(*fValue));
}

short BPopItem::GetItem(int32_t h, int32_t v) const {
  if (h < 0 || v < 0) return GetAutomaticItem();
  int32_t const item = int32_t{fColumns} * (v / fCellHeight) + h / fCellWidth;
  int32_t const last = GetAutomaticItem();
  return static_cast<short>(item > last ? last : item);
}

CLongRect_AC BPopItem::GetItemRect(uint32_t item, int32_t width, int32_t height) const {
  int32_t gridHeight = height;
  if (fPicked != nullptr) {
    gridHeight = height - 16;
    if (item >= static_cast<uint32_t>(GetAutomaticItem())) return CLongRect_AC{gridHeight, 0, height, width};
  }
  int32_t const cellWidth = width / fColumns;
  int32_t const cellHeight = gridHeight / fRows;
  auto const row = static_cast<int32_t>(item / static_cast<uint32_t>(fColumns));
  auto const column = static_cast<int32_t>(item % static_cast<uint32_t>(fColumns));
  return CLongRect_AC{row * cellHeight, column * cellWidth, (row + 1) * cellHeight, (column + 1) * cellWidth};
}

void BPopItem::DoPick(short item) {
  if (item < 0) return;
  fTracked = item;
  StoreValue(item);
  RestoreValue();
  if (fValue == nullptr) SetCurrentItem(item, true);
  Call(fCallback, this);
}

// ---------------------------------------------------------------- drawings list

// ---------------------------------------------------------------- flag-word box, clip radios

void BCheckBoxField::Init(void* word, short bit, short width, ControlCallback callback) {
  fWord = word;
  fBit = bit;
  fWidth = width;
  fCallback = callback;
  RestoreValue();
}

void BCheckBoxField::RestoreValue() {
  if (fWord == nullptr) return;
  uint32_t const mask = uint32_t{1} << (static_cast<uint32_t>(fBit) % 32);
  bool on = false;
  if (fWidth == 2) on = (*static_cast<uint16_t*>(fWord) & mask) != 0;
  else if (fWidth == 4) on = (*static_cast<uint32_t*>(fWord) & mask) != 0;
  SetOn(on);
}

bool BCheckBoxField::StoreValue() {
  if (fWord == nullptr) return false;
  uint32_t const mask = uint32_t{1} << (static_cast<uint32_t>(fBit) % 32);
  if (fWidth == 2) {
    auto* const word = static_cast<uint16_t*>(fWord);
    *word = static_cast<uint16_t>(IsOn() ? (*word | mask) : (*word & ~mask));
  } else if (fWidth == 4) {
    auto* const word = static_cast<uint32_t*>(fWord);
    *word = IsOn() ? (*word | mask) : (*word & ~mask);
  }
  return true;
}

void BCheckBoxField::DoEvent(int32_t eventNumber) {
  StoreValue();
  if (eventNumber == 4) Call(fCallback, this);
}

namespace {

TZunDoc* DocumentOfView(TDialogView& view) {
  TDialogWindow* const window = view.GetWindow();
  return window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr;
}

}  // namespace

short BRadio1::ClipTypeOf(uint32_t identifier) {
  if (identifier == zun::FourCC("clpn")) return 0;
  if (identifier == zun::FourCC("clpc")) return 2;
  if (identifier == zun::FourCC("clps")) return 3;
  return -1;
}

void BRadio1::RestoreValue() {
  TDessin* const drawing = zun::dialogs::DrawingOf(DocumentOfView(*this));
  if (drawing == nullptr) return;
  short const mine = ClipTypeOf(GetIdentifier());
  if (mine >= 0) SetOn(drawing->GetTypeClip() == mine);
}

bool BRadio1::StoreValue() {
  TZunDoc* const doc = DocumentOfView(*this);
  TDessin* const drawing = zun::dialogs::DrawingOf(doc);
  if (drawing == nullptr) return false;
  if (!IsOn()) return true;
  short const mine = ClipTypeOf(GetIdentifier());
  if (mine >= 0) drawing->SetTypeClip(mine);
  drawing->MiseAJourClipVol();
  zun::dialogs::RedrawDocument(doc, 3);
  return true;
}

void BRadio1::DoEvent(int32_t) { StoreValue(); }

// ---------------------------------------------------------------- changing text

uint32_t& BChangeStaticText::LastChange() {
  static uint32_t last = 0;
  return last;
}

bool BChangeStaticText::DoIdle() {
  uint32_t const now = zun::platform::TickCount();
  uint32_t const period = static_cast<uint32_t>(fPeriod) * 60u;
  if (now - LastChange() < period) return true;
  LastChange() = now;
  std::vector<std::string> const strings = zun::platform::LoadStringList(fList);
  std::string const text = fIndex >= 1 && static_cast<std::size_t>(fIndex) <= strings.size()
                               ? strings[static_cast<std::size_t>(fIndex - 1)]
                               : std::string();
  if (text.empty()) {
    fIndex = 1;
    return true;
  }
  ++fIndex;
  SetText(MacRomanToUtf8(text.c_str()), true);
  return true;
}

// ---------------------------------------------------------------- command pop-up

int32_t BCmdPopMenu::GetCurrentCommand() const {
  short const item = GetCurrentItem();
  if (item < 1 || item > GetNumberOfItems()) return 0;
  return GetItems()[static_cast<std::size_t>(item - 1)].command;
}

void BCmdPopMenu::DoEvent(int32_t) {
  int32_t const command = GetCurrentCommand();
  if (command != 0) zun::dialogs::PostCommandTo(DocumentOfView(*this), command);
}

// ---------------------------------------------------------------- disclosure triangle

TDialogView* TZuNDisclosureTriangle::GetModifiedView() const {
  TDialogView* const super = GetSuperView();
  if (super == nullptr) return nullptr;
  for (const auto& sub : super->GetSubViews()) {
    if (sub->GetIdentifier() == GetIdentifier() + 1) return sub.get();
  }
  // Templates may name the section instead.
  if (GetTarget() != 0) {
    for (const auto& sub : super->GetSubViews()) {
      if (sub->GetIdentifier() == GetTarget()) return sub.get();
    }
  }
  return nullptr;
}

void TZuNDisclosureTriangle::DoPostCreate() {
  TDialogView* const section = GetModifiedView();
  if (section == nullptr) return;
  CLongRect_AC const frame = section->GetFrame();
  fFullSize = CLongPoint_AC{frame.right - frame.left, frame.bottom - frame.top};
  if (!IsOn()) ChangeSize(false);
}

void TZuNDisclosureTriangle::DoEvent(int32_t) { ChangeSize(IsOn()); }

void TZuNDisclosureTriangle::ChangeSize(bool open) {
  TDialogView* const section = GetModifiedView();
  if (section == nullptr) return;
  CLongRect_AC const before = section->GetFrame();
  int32_t const fullHeight = fFullSize.v;
  int32_t const newHeight = open ? fullHeight : 0;
  int32_t const d = open ? fullHeight : -fullHeight;
  // Nothing moves twice: a section already at the size asked keeps everything where it is.
  if (before.bottom - before.top == newHeight) {
    section->Show(open, true);
    return;
  }
  TDialogView* container = nullptr;
  if (!section->GetSubViews().empty() && !section->GetSubViews().front()->GetSubViews().empty())
    container = section->GetSubViews().front()->GetSubViews().front().get();
  if (container != nullptr) {
    for (const auto& control : container->GetSubViews()) {
      CLongRect_AC f = control->GetFrame();
      int32_t const shift = open ? -1000 : 1000;
      f.left += shift;
      f.right += shift;
      control->Show(open, true);
      control->SetFrame(f);
    }
    container->SetEnable(open);
    container->Show(open, true);
  } else {
    section->Show(open, true);
  }
  section->SetFrame(CLongRect_AC{before.top, before.left, before.top + newHeight, before.left + fFullSize.h});
  TDialogView* const super = GetSuperView();
  for (const auto& sub : super->GetSubViews()) {
    if (sub.get() == section) continue;
    CLongRect_AC f = sub->GetFrame();
    if (f.top <= before.top) continue;
    f.top += d;
    f.bottom += d;
    sub->SetFrame(f);
  }
  TDialogView* const root = GetRootView();
  CLongRect_AC w = root->GetFrame();
  w.bottom += d;
  root->SetFrame(w);
  root->Changed();
}

// ---------------------------------------------------------------- registration

namespace {

bool gUBItemDone = false;

template <class T>
zun::framework::DialogViewFactory Make() {
  return [] { return std::unique_ptr<TDialogView>(new T); };
}

std::vector<UBItemClass>& RegistrationTable() {
  static std::vector<UBItemClass> table = {
      {"TBeveledTargetBorderView", kSigBeveledBorder, Make<TBeveledTargetBorderView>()},
      {"BEditVal", kSigEditVal, Make<BEditVal>()},
      {"BUpDownControl", kSigUpDown, Make<BUpDownControl>()},
      {"BChangeStaticText", kSigChangeStaticText, Make<BChangeStaticText>()},
      {"BButton", kSigButton, Make<BButton>()},
      {"BRadio", kSigRadio, Make<BRadio>()},
      {"BRadio1", kSigRadio1, Make<BRadio1>()},
      {"BSlider", kSigSlider, Make<BSlider>()},
      {"BCheckBox", kSigCheckBox, Make<BCheckBox>()},
      {"BCheckBoxField", kSigCheckBoxField, Make<BCheckBoxField>()},
      {"BColor", kSigColor, Make<BColor>()},
      {"BSelBr", kSigSelBr, Make<BSelBr>()},
      {"BSelEp", kSigSelEp, Make<BSelEp>()},
      {"BSelTx", kSigSelTx, Make<BSelTx>()},
      {"BInsertPt", kSigInsertPt, Make<BInsertPt>()},
      {"BExtCot", kSigExtCot, Make<BExtCot>()},
      {"BPopMenu", kSigPopMenu, Make<BPopMenu>()},
      {"BPopMenuAttach", kSigPopMenuAttach, Make<BPopMenuAttach>()},
      {"BCmdPopMenu", kSigCmdPopMenu, Make<BCmdPopMenu>()},
      {"BListElemListe", kSigListElemListe, Make<BListElemListe>()},
      {"TZuNListPrefView", zun::FourCC("lprf"), nullptr},
      {"TZuNCalqueList", kSigCalqueList, Make<TZuNCalqueList>()},
      {"TZuNDrawingFlagList", kSigDrawingFlagList, Make<TZuNDrawingFlagList>()},
      {"TZuNDrawingFlagList0", kSigDrawingFlagList0, Make<TZuNDrawingFlagList0>()},
      {"TZuNDrawingFlagList2", kSigDrawingFlagList2, Make<TZuNDrawingFlagList2>()},
      {"TZuNDrawingFlagList3", kSigDrawingFlagList3, Make<TZuNDrawingFlagList3>()},
      {"TZuNDisclosureTriangle", kSigDisclosure, Make<TZuNDisclosureTriangle>()},
      {"TPdfView", zun::FourCC("vpdf"), nullptr},
  };
  return table;
}

}  // namespace

const std::vector<UBItemClass>& UBItemTable() { return RegistrationTable(); }

void ProvideUBItemClass(uint32_t signature, zun::framework::DialogViewFactory make) {
  for (UBItemClass& row : RegistrationTable()) {
    if (row.signature != signature) continue;
    row.make = make;
    if (gUBItemDone && row.make) zun::framework::RegisterDialogClass(signature, row.make);
  }
}

void InitUBItem() {
  if (gUBItemDone) return;
  for (const UBItemClass& row : RegistrationTable()) {
    // 'drf2' is left to the dialog that edits many elements at once, which registers its own list
    // of that signature when it first opens and finds it by its class.
    if (row.signature == kSigDrawingFlagList2) continue;
    if (row.make) zun::framework::RegisterDialogClass(row.signature, row.make);
  }
  gUBItemDone = true;
}
