#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/KeyCommands.h"

// The key table alone, so that the build's shortcut-sheet generator reads the very table the
// drawing view uses without the rest of the program.
namespace zun {

namespace {

std::vector<KeyEntry>& Table() {
  static std::vector<KeyEntry> table;
  return table;
}

enum : int32_t { kLeft = 28, kRight = 29, kUp = 30, kDown = 31, kBackspace = 8, kDelete = 127, kEscape = 27 };

}  // namespace

void InitKeyTable() {
  using A = KeyAction;
  auto key = [](const char* name, const char* text, A action, short number, bool answer = false) {
    return KeyEntry{name, text, 0, false, action, number, answer};
  };
  auto code = [](const char* name, int32_t c, A action, short number, bool answer) {
    return KeyEntry{name, "", c, false, action, number, answer};
  };
  Table() = {
      code("gKey_FG", kLeft, A::kArrow, 0, true),
      code("gKey_FD", kRight, A::kArrow, 0, true),
      code("gKey_FH", kUp, A::kArrow, 0, true),
      code("gKey_FB", kDown, A::kArrow, 0, true),
      code("gKey_Del", kBackspace, A::kTool, 106, true),
      code("gKey_Sup", kDelete, A::kTool, 106, true),
      key("gKey_Infe", "<", A::kState, 31018, true),
      key("gKey_Supe", ">", A::kState, 31009, true),
      key("gKey_C", "C", A::kMenu, 32244),
      key("gKey_c", "c", A::kMenu, 32244),
      key("gKey_M", "M", A::kMenu, 11021),
      key("gKey_m", "m", A::kMenu, 11023),
      key("gKey_N", "N", A::kLastClick, 0),
      key("gKey_n", "n", A::kLastClick, 0),
      key("gKey_E", "E", A::kMenu, 319),
      key("gKey_e", "e", A::kMenu, 319),
      key("gKey_R", "R", A::kMenu, 32228),
      key("gKey_r", "r", A::kMenu, 32228),
      key("gKey_Hist1", "D", A::kMenu, 31025),
      key("gKey_Hist2", "d", A::kMenu, 31025),
      key("gKey_Pers1", "H", A::kMenu, 31042),
      key("gKey_Pers2", "h", A::kMenu, 31042),
      key("gKey_W", "W", A::kState, 32230, true),
      key("gKey_w", "w", A::kState, 32230, true),
      key("gKey_A", "A", A::kSwapParam1, 0),
      key("gKey_a", "a", A::kSwapParam2, 0),
      key("gKey_Grid1", "G", A::kMenu, 31027),
      key("gKey_Grid2", "g", A::kMenu, 31027),
      key("gKey_Snap1", "S", A::kMenu, 31026),
      key("gKey_Snap2", "s", A::kMenu, 31026),
      key("gKey_SnapExtremite1", "K", A::kMenu, 31050),
      key("gKey_SnapExtremite2", "k", A::kMenu, 31050),
      key("gKey_SnapGreen11", "I", A::kMenu, 31051),
      key("gKey_SnapGreen12", "i", A::kMenu, 31051),
      key("gKey_SnapGreen21", "Y", A::kMenu, 31052),
      key("gKey_SnapGreen22", "y", A::kMenu, 31052),
      key("gKey_SnapX", "X", A::kMenu, 31046),
      key("gKey_Snapx", "x", A::kMenu, 31046),
      key("gKey_SnapO", "O", A::kMenu, 31048),
      key("gKey_Snapo", "o", A::kMenu, 31048),
      key("gKey_SnapP", "P", A::kMenu, 31047),
      key("gKey_Snapp", "p", A::kMenu, 31047),
      key("gKey_SnapL", "L", A::kMenu, 31049),
      key("gKey_Snapl", "l", A::kMenu, 31049),
      key("gKey_SnapZ", "Z", A::kMenu, 31045),
      key("gKey_Snapz", "z", A::kMenu, 31045),
      key("gKey_SnapV", "V", A::kMenu, 31056),
      key("gKey_Snapv", "v", A::kMenu, 31056),
      key("gKey_T", "T", A::kMenu, 32223),
      key("gKey_t", "t", A::kMenu, 32238),
      key("gKey_SaveContexte1", "f", A::kChoice, 31030),
      key("gKey_SaveContexte2", "F", A::kChoice, 31030),
      // The Mac typed these with Option; here they are Alt+f and Alt+F.
      KeyEntry{"gKey_RestoreContexte1", "f", 0, true, A::kChoice, 31031, false},
      KeyEntry{"gKey_RestoreContexte2", "F", 0, true, A::kChoice, 31031, false},
      key("gKey_1", "1", A::kChoice, 32200),
      key("gKey_2", "2", A::kChoice, 32204),
      key("gKey_3", "3", A::kChoice, 32207),
      key("gKey_4", "4", A::kChoice, 32201),
      key("gKey_5", "5", A::kChoice, 27000),
      key("gKey_6", "6", A::kChoice, 27001),
      key("gKey_7", "7", A::kChoice, 32202),
      key("gKey_equal", "=", A::kChoice, 32013),
      key("gKey_Espace", " ", A::kZoom, 31008),
      key("gKey_Etoile", "*", A::kEnvironment, 1),
      key("gKey_Moins", "-", A::kEnvironment, 2),
      key("gKey_Plus", "+", A::kEnvironment, 3),
      key("gKey_8", "8", A::kChoice, 32345),
      key("gKey_0", "0", A::kMenu, 32123),
      code("gKey_Esc", kEscape, A::kEscape, 0, true),
      // Set, but no key action uses it: the key is passed on.
      key("gKey_9", "9", A::kUnused, 0),
  };
}

std::vector<KeyEntry> const& GetKeyTable() {
  if (Table().empty()) InitKeyTable();
  return Table();
}

KeyEntry const* FindKey(std::string const& text, int32_t code, bool option) {
  for (KeyEntry const& entry : GetKeyTable()) {
    if (entry.action == KeyAction::kUnused) continue;
    if (entry.code != 0) {
      if (entry.code == code) return &entry;
      continue;
    }
    if (code == 0 && entry.text == text && entry.option == option) return &entry;
  }
  return nullptr;
}

}  // namespace zun
