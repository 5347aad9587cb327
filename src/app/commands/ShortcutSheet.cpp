#include "app/commands/ShortcutSheet.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/commands/KeyCommands.h"

namespace zun {

namespace {

struct Described {
  const char* name;  // the key table entry's name
  const char* heading;
  const char* description;
};

// Each key's line; the headings start a group at the first key that names one.
constexpr Described kDescribed[] = {
    {"gKey_FG", "Moving the view", "Turn the view to the left (Alt: move the observer)"},
    {"gKey_FD", nullptr, "Turn the view to the right (Alt: move the observer)"},
    {"gKey_FH", nullptr, "Turn the view upward (Alt+Shift: forward)"},
    {"gKey_FB", nullptr, "Turn the view downward (Alt+Shift: backward)"},
    {"gKey_Del", "Editing", "Delete the selection"},
    {"gKey_Sup", nullptr, "Delete the selection"},
    {"gKey_Infe", "Zoom", "Zoom out about the centre"},
    {"gKey_Supe", nullptr, "Zoom in"},
    {"gKey_C", nullptr, "Centre the view on the last point"},
    {"gKey_c", nullptr, "Centre the view on the last point"},
    {"gKey_M", "Editing", "Translate the selection"},
    {"gKey_m", nullptr, "Translate the selection back"},
    {"gKey_N", nullptr, "Take the last click point again"},
    {"gKey_n", nullptr, "Take the last click point again"},
    {"gKey_E", nullptr, "Edit the selection's attributes"},
    {"gKey_e", nullptr, "Edit the selection's attributes"},
    {"gKey_R", "Display", "Redraw the drawing"},
    {"gKey_r", nullptr, "Redraw the drawing"},
    {"gKey_Hist1", nullptr, "Construction history on or off"},
    {"gKey_Hist2", nullptr, "Construction history on or off"},
    {"gKey_Pers1", nullptr, "Hidden-line perspective on or off"},
    {"gKey_Pers2", nullptr, "Hidden-line perspective on or off"},
    {"gKey_W", nullptr, "Open the working-plane palette"},
    {"gKey_w", nullptr, "Open the working-plane palette"},
    {"gKey_A", "The tool at work", "Swap the tool's first parameter"},
    {"gKey_a", nullptr, "Swap the tool's second parameter"},
    {"gKey_Grid1", "Snapping", "Grid snapping on or off"},
    {"gKey_Grid2", nullptr, "Grid snapping on or off"},
    {"gKey_Snap1", nullptr, "Snapping on or off"},
    {"gKey_Snap2", nullptr, "Snapping on or off"},
    {"gKey_SnapExtremite1", nullptr, "Snap to extremities on or off"},
    {"gKey_SnapExtremite2", nullptr, "Snap to extremities on or off"},
    {"gKey_SnapGreen11", nullptr, "First working-plane snap on or off"},
    {"gKey_SnapGreen12", nullptr, "First working-plane snap on or off"},
    {"gKey_SnapGreen21", nullptr, "Second working-plane snap on or off"},
    {"gKey_SnapGreen22", nullptr, "Second working-plane snap on or off"},
    {"gKey_SnapX", nullptr, "X snap on or off"},
    {"gKey_Snapx", nullptr, "X snap on or off"},
    {"gKey_SnapO", nullptr, "O snap on or off"},
    {"gKey_Snapo", nullptr, "O snap on or off"},
    {"gKey_SnapP", nullptr, "P snap on or off"},
    {"gKey_Snapp", nullptr, "P snap on or off"},
    {"gKey_SnapL", nullptr, "L snap on or off"},
    {"gKey_Snapl", nullptr, "L snap on or off"},
    {"gKey_SnapZ", nullptr, "Z snap on or off"},
    {"gKey_Snapz", nullptr, "Z snap on or off"},
    {"gKey_SnapV", nullptr, "V snap on or off"},
    {"gKey_Snapv", nullptr, "V snap on or off"},
    {"gKey_T", "Working plane", "Move the working plane up by its step"},
    {"gKey_t", nullptr, "Move the working plane down by its step"},
    {"gKey_SaveContexte1", "Palettes", "Save the palette arrangement"},
    {"gKey_SaveContexte2", nullptr, "Save the palette arrangement"},
    {"gKey_RestoreContexte1", nullptr, "Restore the palette arrangement"},
    {"gKey_RestoreContexte2", nullptr, "Restore the palette arrangement"},
    {"gKey_1", "Views", "Plan"},
    {"gKey_2", nullptr, "Section line"},
    {"gKey_3", nullptr, "Cut line"},
    {"gKey_4", nullptr, "Axonometric view"},
    {"gKey_5", nullptr, "Place the viewpoint"},
    {"gKey_6", nullptr, "Compute the hidden-line perspective"},
    {"gKey_7", nullptr, "Perspective view"},
    {"gKey_equal", nullptr, "Show the working plane face-on"},
    {"gKey_Espace", nullptr, "Centre on the pointer"},
    {"gKey_Etoile", "Working environments", "First working environment"},
    {"gKey_Moins", nullptr, "Second working environment"},
    {"gKey_Plus", nullptr, "Third working environment"},
    {"gKey_8", "Palettes", "Open the view palette at the pointer"},
    {"gKey_0", nullptr, "OpenGL settings of the document"},
    {"gKey_Esc", "The tool at work", "Stop the tool; twice quickly: choose the selection tool"},
};

const Described* Find(const char* name) {
  for (const Described& d : kDescribed) {
    if (std::strcmp(d.name, name) == 0) return &d;
  }
  return nullptr;
}

}  // namespace

std::string ShortcutKeyLabel(KeyEntry const& entry) {
  switch (entry.code) {
    case 28: return "Left arrow";
    case 29: return "Right arrow";
    case 30: return "Up arrow";
    case 31: return "Down arrow";
    case 8: return "Backspace";
    case 127: return "Delete";
    case 27: return "Esc";
    default: break;
  }
  std::string const key = entry.text == " " ? std::string("Space") : entry.text;
  return entry.option ? "Alt+" + key : key;
}

std::vector<ShortcutLine> ShortcutSheetLines() {
  std::vector<ShortcutLine> lines;
  for (KeyEntry const& entry : GetKeyTable()) {
    // A key that does nothing is no shortcut.
    if (entry.action == KeyAction::kUnused) continue;
    const Described* const d = Find(entry.name);
    if (d != nullptr && d->heading != nullptr) lines.push_back(ShortcutLine{d->heading, {}, {}});
    // A key the descriptions do not know yet still shows, under what it does.
    std::string text = d != nullptr ? d->description : std::string("Command ") + std::to_string(entry.number);
    lines.push_back(ShortcutLine{{}, ShortcutKeyLabel(entry), std::move(text)});
  }
  return lines;
}

}  // namespace zun
