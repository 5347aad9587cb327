// The single keys typed into the drawing view: snap and grid switches, the arrow-key observer moves,
// zooms, saved views, working environments, and Escape. Each key is one entry of a table filled at
// launch; the document's key handler tries the entries in order and runs the first that matches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zun {

// What a key does: a menu command (with the document's auto-save check), a command choice, a
// state command, a tool command, the zoom block's centring, or an action of its own.
enum class KeyAction : uint8_t {
  kArrow,
  kMenu,
  kChoice,
  kState,
  kTool,
  kZoom,
  kLastClick,
  kSwapParam1,
  kSwapParam2,
  kEnvironment,
  kEscape,
  kUnused,
};

struct KeyEntry {
  const char* name;
  // The character the key types (UTF-8, case counts); empty for the keys matched by code.
  std::string text;
  // 28 to 31 the arrows (left, right, up, down), 8 backspace, 127 delete, 27 Escape; 0 otherwise.
  int32_t code = 0;
  // Option (Alt) held: the keys the Mac typed with Option are typed with Alt here.
  bool option = false;
  KeyAction action = KeyAction::kUnused;
  // The command number; for the working environments their rank (1 to 3).
  short number = 0;
  // The key answers what the command answered; the others answer 0.
  bool answer = false;
};

// Fills the table with its defaults; done once at launch (and on first use).
void InitKeyTable();
std::vector<KeyEntry> const& GetKeyTable();
// The first entry the key matches, or null: a key matched by code matches whatever the modifiers;
// a typed character matches when the text is equal and Option is held exactly when the entry asks
// for it.
KeyEntry const* FindKey(std::string const& text, int32_t code, bool option);

// The Escape presses and the arrow-key count start again (a new run, or a test).
void ResetKeyState();
// Arrow-key presses since the last arrow-key release.
int32_t GetArrowCount();

}  // namespace zun
