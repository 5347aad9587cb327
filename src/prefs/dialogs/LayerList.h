// The layer list of the layer page: one row per listed layer, in the layer list's sort order,
// with its name, the total size of its elements and three state boxes at the right (active,
// visible, hidden). A click in a box gives its state to the clicked layer, with Shift to every
// selected layer, with Option to every layer; Option in the name moves the selected elements to
// the layer; a double click renames it. The rows hold no layer data: they mirror the database's
// layers, and the listed flags the name filter clears belong to the layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/FourCC.h"
#include "prefs/dialogs/ListViews.h"

class BaseDD;
class EUShort;
class LCalque;
class TZunDoc;

inline constexpr uint32_t kSigCalqueList = zun::FourCC("layl");

// The state pictures: active in box 1, visible in box 2, hidden in box 3.
inline constexpr short kPictLayerActive = 416;
inline constexpr short kPictLayerVisible = 414;
inline constexpr short kPictLayerHidden = 415;
// The width of the state zone at the right of a row, and its boxes' left edges from the right.
inline constexpr int32_t kLayerStateZone = 42;

class TZuNCalqueList : public BTextListView {
 public:
  uint32_t GetStandardSignature() const override { return kSigCalqueList; }

  // Takes the database's layer list, the current-layer value and the callback (kept, not called
  // by the list), and makes one row per listed layer.
  void InitCalqueList(BaseDD* base, EUShort* current, ControlCallback callback);
  BaseDD* GetBase() const { return fBase; }
  EUShort* GetCurrentLayer() const { return fCurrent; }
  ControlCallback GetCallback() const { return fCallback; }
  LCalque* GetCalques() const;
  // The layer id of a row; 0 for none.
  uint32_t LayerOfRow(short row) const;
  // The state of a click at `h` (view coordinates) in a list `width` pixels wide: 1, 2 or 3 in
  // the state zone, 0 in the name zone.
  static short StateAt(int32_t h, int32_t width);
  // A layer's size figure as the rows show it: "[n]", or "[nK]" from 1,000,000 on.
  static std::string SizeText(uint32_t size);
  // Whether a name matches the filter text, both in capitals: in prefix mode every position of
  // the text is '*' or the name's character there (beyond the name only '*'); otherwise the text,
  // '*' matching any one character, occurs somewhere in the name (an empty text in every name).
  static bool NameMatches(const std::string& name, const std::string& text, bool prefix);

  // The name filter: the layers whose names do not match lose their listed flag.
  void Cache(const char* text, bool prefix);
  // The selected layers leave the listing.
  void CacheSelection();
  // A layer made through the layer list's dialog, its row selected alone.
  void Add();
  // Deletes the selected layers that neither the parameter set nor an element uses; layer 1
  // always stays.
  void Delete();
  // Sorts in the last order and makes one row per listed layer.
  void MAJAffichable();
  // The layer-name dialog (view 1042) for `name` (31 characters at most), placed where it was
  // last left; true when the user confirmed, with the new name in `name` (kNameFieldSize bytes).
  static bool Edit(char* name, TZunDoc* doc);
  // Gives `state` to the layers of the rows.
  void SetStates(const std::vector<short>& rows, short state);
  // The screen mirror's rows follow the layers again.
  void SyncRows() { SyncItems(); }
  // The document the window was opened for; null in a window of none.
  TZunDoc* GetDocument();

  void DrawCell(zun::platform::Image& image, GridCell cell, CLongRect_AC rect) override;
  void DoEvent(int32_t eventNumber) override;
  void DoMouseCommand(CLongPoint_AC point, zun::framework::Modifiers keys) override;
  CLongPoint_AC GetClickPt() const { return fClickPt; }

  // What the list asks of the document: redraw at a level (2: every non-perspective view), and
  // make the drawing view the target of typed input. The application installs them.
  using RedrawHook = void (*)(TZunDoc* doc, short level);
  using FocusHook = void (*)(TZunDoc* doc);
  static void SetDocumentHooks(RedrawHook redraw, FocusHook focus);
  // Redraws at level 2 when the page's automatic-redraw switch is on.
  static void RedrawIfAutomatic(TZunDoc* doc);
  static void Redraw(TZunDoc* doc, short level);

 protected:
  DialogItem RowItem(short row) const override;
  void MatchRows();

  BaseDD* fBase = nullptr;
  EUShort* fCurrent = nullptr;
  ControlCallback fCallback = nullptr;
  CLongPoint_AC fClickPt{0, 0};
};

// Binds the 'layl' list under `view` to the database's layers and the current-layer value.
// Answers 0 when bound, 1 when the control is missing or of another kind.
short ICalqueList(TDialogView* view, uint32_t id, BaseDD* base, EUShort* current, ControlCallback callback);
