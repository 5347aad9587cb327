// The windows the window menu lists: the menu's item k selects the window in entry k, through
// command 32261 + k. The menu is rebuilt from scratch at every menu update, so the table is valid
// only until the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TWindow;

class OpenWindowTable {
 public:
  static constexpr int32_t kFirstCommand = 32261;
  // The window menu's numbers stop before the next command of the application's own (32302, the
  // window set-up that new documents post): windows beyond that get no item.
  static constexpr int32_t kLastCommand = 32301;

  // Empties the table: the next window gets the first number.
  void Clear() { fWindows.clear(); }
  // Lists `window` and answers its command number; 0 when the menu has no number left for it.
  int32_t Add(TWindow* window);
  // The window of a window-menu command; null for a number the table does not hold.
  TWindow* Find(int32_t command) const;
  // The first free command number of the menu (gLastOpenWinMenu).
  int32_t GetLastOpenWinMenu() const { return kFirstCommand + static_cast<int32_t>(fWindows.size()); }
  std::size_t Count() const { return fWindows.size(); }

 private:
  std::vector<TWindow*> fWindows;
};

extern OpenWindowTable gOpenWin;
