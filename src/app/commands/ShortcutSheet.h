// What the shortcut sheet shows: one line for every key of the drawing view's key table, in the
// table's order, under a few headings. The build's generator lays these lines out as the PDF
// "Raccourci"; its test reads them back from the PDF.
#pragma once

#include <string>
#include <vector>

namespace zun {

struct ShortcutLine {
  // A heading line has no key.
  std::string heading;
  // The key as it is typed ("G", "Alt+f", "Space", "Left arrow").
  std::string key;
  std::string description;
};

// The sheet's title.
inline constexpr const char* kShortcutSheetTitle = "ZuN keyboard shortcuts";

// The key a table entry stands for, as the sheet shows it.
std::string ShortcutKeyLabel(struct KeyEntry const& entry);
// Every key of the table that does something, with its heading before each group.
std::vector<ShortcutLine> ShortcutSheetLines();

}  // namespace zun
