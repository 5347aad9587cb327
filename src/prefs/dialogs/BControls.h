// The controls that bind a dialog's or a palette's fields to the program's data: an edit value, a
// byte switch, a 32-bit variable, a list of named entries, a drawings set. A control keeps a plain
// pointer to its datum and never owns it; it shows the datum when bound and on RestoreValue, and
// when the user changes it, it stores its state into the datum and then calls its callback with
// itself. Each class answers its own four-character signature, which the binders check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/FourCC.h"
#include "model/DFlag.h"
#include "platform/framework/TDialogView.h"

class EValue;
class Liste;
class TDessin;

// A control's callback: a plain function called with the control after it stored its value.
using ControlCallback = void (*)(void*);

namespace zun::dialogs {
// An integer value replaced by one of the same width holding n: its limits become the whole range
// of that width.
void ReplaceIntegerValue(EValue& value, uint32_t n);
// The integer an integer value holds, read as unsigned of its width.
uint32_t IntegerValueOf(const EValue& value);
}  // namespace zun::dialogs

// Class signatures of the bound controls.
inline constexpr uint32_t kSigEditVal = zun::FourCC("bevl");
inline constexpr uint32_t kSigCheckBox = zun::FourCC("bchk");
inline constexpr uint32_t kSigRadio = zun::FourCC("brad");
inline constexpr uint32_t kSigButton = zun::FourCC("bbut");
inline constexpr uint32_t kSigSlider = zun::FourCC("bsli");
inline constexpr uint32_t kSigPopMenu = zun::FourCC("bpop");
inline constexpr uint32_t kSigPopMenuAttach = zun::FourCC("bpoa");
inline constexpr uint32_t kSigColor = zun::FourCC("bcol");
inline constexpr uint32_t kSigSelBr = zun::FourCC("bbro");
inline constexpr uint32_t kSigSelEp = zun::FourCC("bepa");
inline constexpr uint32_t kSigSelTx = zun::FourCC("btex");
inline constexpr uint32_t kSigInsertPt = zun::FourCC("bipt");
inline constexpr uint32_t kSigExtCot = zun::FourCC("bect");
inline constexpr uint32_t kSigDrawingFlagList = zun::FourCC("drfl");
inline constexpr uint32_t kSigDisclosure = zun::FourCC("bdit");
inline constexpr uint32_t kSigBeveledBorder = zun::FourCC("btbv");
inline constexpr uint32_t kSigCheckBoxField = zun::FourCC("bckf");
inline constexpr uint32_t kSigRadio1 = zun::FourCC("bra1");
inline constexpr uint32_t kSigUpDown = zun::FourCC("budc");
inline constexpr uint32_t kSigChangeStaticText = zun::FourCC("bcst");
inline constexpr uint32_t kSigCmdPopMenu = zun::FourCC("bcpo");

// Edit field ('bevl'). A field the user leaves unchanged, or empties, gives its value back the
// exact number it had when bound, without the rounding of the shown text; only a changed text is
// parsed.
class BEditVal : public TDialogView {
 public:
  BEditVal() : TDialogView(DialogViewKind::kEditText) {}
  uint32_t GetStandardSignature() const override { return kSigEditVal; }

  void Init(EValue* value, ControlCallback callback);
  void SetEValue(EValue* value, bool redraw);
  void RestoreValue();
  // Whether the value may have changed; false when no value is bound.
  bool StoreValue();
  // Stores, then calls back whatever the store answered.
  void ResignedTarget() override;
  void SetEnable(bool on) override;
  void SetEnablingAllowed(bool allowed) { fEnablingAllowed = allowed; }
  EValue* GetValue() const { return fValue; }

 private:
  EValue* fValue = nullptr;
  ControlCallback fCallback = nullptr;
  std::string fLastStored;
  std::string fBinding;
  int32_t fKeptInteger = 0;
  double fKeptReal = 0.0;
  bool fEnablingAllowed = true;
};

// Check box ('bchk') bound to a byte: 1 while ticked, 0 otherwise.
class BCheckBox : public TDialogView {
 public:
  BCheckBox() : TDialogView(DialogViewKind::kCheckBox) {}
  uint32_t GetStandardSignature() const override { return kSigCheckBox; }
  void Init(unsigned char* byte, ControlCallback callback);
  bool StoreValue();
  void RestoreValue();
  void DoEvent(int32_t eventNumber) override;

 private:
  unsigned char* fByte = nullptr;
  ControlCallback fCallback = nullptr;
};

// A group whose border is drawn as a bevel ('btbv').
class TBeveledTargetBorderView : public TDialogView {
 public:
  TBeveledTargetBorderView() : TDialogView(DialogViewKind::kGroup) {}
  uint32_t GetStandardSignature() const override { return kSigBeveledBorder; }
};

// Check box ('bckf') bound to one bit of a 16-bit (width 2) or 32-bit (width 4) flag word; any
// other width shows the box off and writes nothing.
class BCheckBoxField : public TDialogView {
 public:
  BCheckBoxField() : TDialogView(DialogViewKind::kCheckBox) {}
  uint32_t GetStandardSignature() const override { return kSigCheckBoxField; }
  void Init(void* word, short bit, short width, ControlCallback callback);
  bool StoreValue();
  void RestoreValue();
  void DoEvent(int32_t eventNumber) override;

 private:
  void* fWord = nullptr;
  short fWidth = 0;
  short fBit = 0;
  ControlCallback fCallback = nullptr;
};

// Radio button ('bra1') of the drawing context's clip type: 'clpn' none (0), 'clpc' cut (2),
// 'clps' section (3). Its datum is the document's, found through its window.
class BRadio1 : public TDialogView {
 public:
  BRadio1() : TDialogView(DialogViewKind::kRadio) {}
  uint32_t GetStandardSignature() const override { return kSigRadio1; }
  // False without a document or a drawing context.
  bool StoreValue();
  void RestoreValue();
  void DoEvent(int32_t eventNumber) override;
  // The clip type the identifier stands for, -1 for another identifier.
  static short ClipTypeOf(uint32_t identifier);
};

// Up-and-down arrows ('budc'): nothing binds them, so they behave as the framework's.
class BUpDownControl : public TDialogView {
 public:
  BUpDownControl() : TDialogView(DialogViewKind::kButton) {}
  uint32_t GetStandardSignature() const override { return kSigUpDown; }
  void DoEvent(int32_t) override {}
};

// A static text ('bcst') that shows the strings of a string list in turn, one per period; an
// empty string (the end of the list) starts again from the first after one idle period.
class BChangeStaticText : public TDialogView {
 public:
  BChangeStaticText() : TDialogView(DialogViewKind::kStaticText) {}
  uint32_t GetStandardSignature() const override { return kSigChangeStaticText; }
  void SetStringList(short list, int32_t periodSeconds) {
    fList = list;
    fPeriod = periodSeconds;
  }
  // At an idle pass: changes the text when a period has passed since the last change of any such
  // text. Answers true.
  bool DoIdle();
  short GetNextIndex() const { return fIndex; }
  // The time of the last change, shared by every changing text, in ticks.
  static uint32_t& LastChange();

 private:
  short fList = 0;
  short fIndex = 1;
  int32_t fPeriod = 1;
};

// Radio button ('brad'): stores its value into the variable when chosen; on while they are equal.
class BRadio : public TDialogView {
 public:
  BRadio() : TDialogView(DialogViewKind::kRadio) {}
  uint32_t GetStandardSignature() const override { return kSigRadio; }
  void Init(int32_t* variable, int32_t value, ControlCallback callback);
  bool StoreValue();
  void RestoreValue();
  void DoEvent(int32_t eventNumber) override;

 private:
  int32_t* fVariable = nullptr;
  int32_t fValue = 0;
  ControlCallback fCallback = nullptr;
};

// Push button ('bbut'): calls its callback; it does not end the dialog.
class BButton : public TDialogView {
 public:
  BButton() : TDialogView(DialogViewKind::kButton) {}
  uint32_t GetStandardSignature() const override { return kSigButton; }
  void Init(ControlCallback callback) { fCallback = callback; }
  void DoEvent(int32_t eventNumber) override;

 private:
  ControlCallback fCallback = nullptr;
};

// Slider ('bsli'): a 32-bit integer value over its own limits, or a real value on a logarithmic
// scale (a step is a factor of e^0.1, from e^-5 to e^5).
class BSlider : public TDialogView {
 public:
  BSlider() : TDialogView(DialogViewKind::kSlider) {}
  uint32_t GetStandardSignature() const override { return kSigSlider; }
  void Init(EValue* value, ControlCallback callback);
  bool StoreValue();
  void RestoreValue();
  void DoEvent(int32_t eventNumber) override;

 private:
  EValue* fValue = nullptr;
  ControlCallback fCallback = nullptr;
};

// Pop-up menu ('bpop') bound to a value and, optionally, to a list of named entries, with up to
// five fixed items above them (then a separator). Without a list the value is an item number.
class BPopMenu : public TDialogView {
 public:
  static constexpr int kFixedItems = 5;
  static constexpr std::size_t kFixedTextSize = 32;

  BPopMenu() : TDialogView(DialogViewKind::kPopup) {}
  uint32_t GetStandardSignature() const override { return kSigPopMenu; }

  void InitBPopMenu(EValue* value, Liste* list, unsigned char sort, const char* firstItem, ControlCallback callback,
                    char* context);
  void AddItemPopMenu(short n, const char* text);
  void RestoreValue();
  bool StoreValue();
  virtual uint32_t GetVal() const;
  virtual void SetVal(uint32_t n);
  void CheckSelectItem();
  // The list's add dialog; a new entry becomes the value.
  void Add();
  void SetProcPtr(ControlCallback callback) { fCallback = callback; }
  EValue* GetValCur() const { return fValue; }
  char* GetUserRef() const { return fContext; }
  Liste* GetListe() const { return fListe; }
  short GetOffset() const { return fOffset; }
  void DoEvent(int32_t eventNumber) override;
  // Rebuilt at every click, so that the items always match the list.
  void DoMouseCommand() override;

 private:
  Liste* fListe = nullptr;
  ControlCallback fCallback = nullptr;
  char fFixed[kFixedItems][kFixedTextSize] = {};
  short fOffset = 0;
  EValue* fValue = nullptr;
  unsigned char fSort = 0;
  char* fContext = nullptr;
};

// The same menu storing the item number minus one ('bpoa').
class BPopMenuAttach : public BPopMenu {
 public:
  uint32_t GetStandardSignature() const override { return kSigPopMenuAttach; }
  uint32_t GetVal() const override { return BPopMenu::GetVal() + 1; }
  void SetVal(uint32_t n) override { BPopMenu::SetVal(n - 1); }
};

// A pop-up ('bcpo') bound to nothing: choosing an item posts the item's command number to the
// document of its window. Item commands come from the template (`commands=`) or SetItemCommands.
class BCmdPopMenu : public TDialogView {
 public:
  BCmdPopMenu() : TDialogView(DialogViewKind::kPopup) {}
  uint32_t GetStandardSignature() const override { return kSigCmdPopMenu; }
  // The command number of the current item; 0 when it has none.
  int32_t GetCurrentCommand() const;
  void DoEvent(int32_t eventNumber) override;
};

// The graphic pickers: a face showing the current item and a panel of every item, laid out in a
// grid; the item picked becomes the value. With a picked flag the panel also offers "Auto" (the
// item past the grid), which leaves the value and sets the flag to 0.
class BPopItem : public TDialogView {
 public:
  BPopItem() : TDialogView(DialogViewKind::kPicker) {}

  void InitBPopItem(short current, short columns, short rows, short cellHeight, short cellWidth,
                    ControlCallback callback, EValue* value, unsigned char* picked);
  bool StoreValue(short item);
  void RestoreValue();
  // The item under a point of the panel (grid order), capped at the automatic item.
  short GetItem(int32_t h, int32_t v) const;
  CLongRect_AC GetItemRect(uint32_t item, int32_t width, int32_t height) const;
  int32_t GetPopViewWidth() const { return int32_t{fColumns} * fCellWidth; }
  int32_t GetPopViewHeight() const { return int32_t{fRows} * fCellHeight; }
  short GetCurrentItemNumber() const { return fCurrentItem; }
  short GetAutomaticItem() const { return static_cast<short>(fColumns * fRows); }
  // The panel released over `item`: stored, face redrawn, callback.
  void DoPick(short item) override;

  // The face shows the bound value's item ("Auto" when the picked flag is 0) in a raised bevel,
  // pressed while the panel is open; the panel shows every item, the tracked one framed.
  bool DrawFace(zun::platform::Image& face) override;
  CLongPoint_AC GetPanelSize() override;
  void DrawPanel(zun::platform::Image& panel) override;
  // The value follows the item under the mouse; a release over the panel keeps it and calls back,
  // one outside puts back the item of the start.
  void TrackBegin() override;
  void TrackContinue(CLongPoint_AC point, const uint16_t* rgb) override;
  void TrackEnd(CLongPoint_AC point) override;
  short GetTrackedItem() const { return fTracked; }
  // The item the bound value holds (cut to 16 bits); 0 when unbound or not an integer.
  short ValueItem() const;

 protected:
  // Draws item n in a cell of w x h pixels whose centre is (x, y) in the context's units (pixels,
  // y upward).
  virtual void DrawItem(TDessin& /*drawing*/, short /*n*/, double /*x*/, double /*y*/, double /*w*/, double /*h*/) {}
  // The item that grid cell k offers, and the cell of an item (the colour picker orders its grid
  // by the base palette).
  virtual short GridToItem(short k) const { return k; }
  virtual short ItemToGrid(short item) const { return item; }
  // The item under a point of the panel while tracking (grid order mapped to items).
  virtual short PanelItemAt(int32_t x, int32_t y);
  // The item a point outside the panel gives, or -1 to keep the current one.
  virtual short OutsideItem(const uint16_t* /*rgb*/) const { return -1; }
  unsigned char fChanged = 0;

 protected:
  ControlCallback fCallback = nullptr;
  EValue* fValue = nullptr;
  unsigned char* fPicked = nullptr;
  short fCurrentItem = 0;
  short fColumns = 1;
  short fRows = 1;
  short fCellHeight = 1;
  short fCellWidth = 1;
  short fTracked = 0;
};

class BColor : public BPopItem {
 public:
  uint32_t GetStandardSignature() const override { return kSigColor; }

 protected:
  void DrawItem(TDessin& drawing, short n, double x, double y, double w, double h) override;
  short GridToItem(short k) const override;
  short ItemToGrid(short item) const override;
  // With Option held, the colour index nearest to the colour under the pointer.
  short OutsideItem(const uint16_t* rgb) const override;
};
class BSelBr : public BPopItem {
 public:
  uint32_t GetStandardSignature() const override { return kSigSelBr; }

 protected:
  void DrawItem(TDessin& drawing, short n, double x, double y, double w, double h) override;
};
class BSelEp : public BPopItem {
 public:
  uint32_t GetStandardSignature() const override { return kSigSelEp; }

 protected:
  void DrawItem(TDessin& drawing, short n, double x, double y, double w, double h) override;
};
class BSelTx : public BPopItem {
 public:
  uint32_t GetStandardSignature() const override { return kSigSelTx; }

 protected:
  void DrawItem(TDessin& drawing, short n, double x, double y, double w, double h) override;
};
class BInsertPt : public BPopItem {
 public:
  uint32_t GetStandardSignature() const override { return kSigInsertPt; }
  void InitInsertPt(short current, ControlCallback callback, EValue* value) {
    InitBPopItem(current, 1, 27, 3, 3, callback, value, nullptr);
  }

  // The face: the item's number, or "+" for the point beside the block, on the points' colour.
  bool DrawFace(zun::platform::Image& face) override;
  // The panel: a reference block seen from the front right, its 27 characteristic points and the
  // point beside it where three axes start.
  CLongPoint_AC GetPanelSize() override { return CLongPoint_AC{kPanelWidth, kPanelHeight}; }
  void DrawPanel(zun::platform::Image& panel) override;
  // The 3 x 3 rectangle of point `item` in the panel.
  CLongRect_AC GetPointRect(uint32_t item) const;
  static constexpr int32_t kPanelWidth = 120;
  static constexpr int32_t kPanelHeight = 100;
  static constexpr short kPoints = 28;

 protected:
  // The first point whose rectangle holds the panel point, edges included; none: the tracked item.
  short PanelItemAt(int32_t x, int32_t y) override;
};
class BExtCot : public BPopItem {
 public:
  uint32_t GetStandardSignature() const override { return kSigExtCot; }
  void InitBExtCot(short current, short side, short columns, short rows, short cellHeight, short cellWidth,
                   ControlCallback callback, EValue* value, unsigned char* picked) {
    InitBPopItem(current, columns, rows, cellHeight, cellWidth, callback, value, picked);
    fSide = side;
  }
  short GetSide() const { return fSide; }

 protected:
  void DrawItem(TDessin& drawing, short n, double x, double y, double w, double h) override;

 private:
  short fSide = 0;
};

// The disclosure triangle ('bdit'): opening or closing it shows or hides its section (the view
// of the same superview whose identifier is the triangle's plus one, else the view its template
// names), moves the views below the section by the section's height and grows or shrinks the
// window by as much.
class TZuNDisclosureTriangle : public TDialogView {
 public:
  TZuNDisclosureTriangle() : TDialogView(DialogViewKind::kDisclosure) {}
  uint32_t GetStandardSignature() const override { return kSigDisclosure; }
  TDialogView* GetModifiedView() const;
  // Takes the section's size as built; a closed triangle folds its section at once.
  void DoPostCreate() override;
  void DoEvent(int32_t eventNumber) override;
  // Opens (true) or closes (false) the section, whatever the triangle's state says.
  void ChangeSize(bool open);
  CLongPoint_AC GetFullSize() const { return fFullSize; }

 private:
  // Height (v) and width (h) of the open section.
  CLongPoint_AC fFullSize{0, 0};
};

// One row of the control classes' registration table: the class's name, its signature and its
// default constructor (none yet for a class built above this floor that has not provided it).
struct UBItemClass {
  const char* name;
  uint32_t signature;
  zun::framework::DialogViewFactory make;
};
// The 28 rows in the order of registration.
const std::vector<UBItemClass>& UBItemTable();
// The classes built above this floor (the preference windows' page list, the layer list, the PDF
// view) give their row its constructor; registered at once when InitUBItem has run.
void ProvideUBItemClass(uint32_t signature, zun::framework::DialogViewFactory make);

// Registers the control classes of the table with the view server by their signatures; once, at
// start-up (a second call does nothing).
void InitUBItem();
