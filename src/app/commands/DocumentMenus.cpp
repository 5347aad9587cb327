#include "app/commands/DocumentMenus.h"

#include "app/commands/ToolBlocks.h"
#include "platform/framework/Menus.h"

namespace zun {

namespace {

// The wall tools' menu, after the drawing tools.
constexpr short kMenuWalls = kMenuDraw + 1;

struct ToolItem {
  const char* text;  // empty: a separator
  short command;
};

struct ToolMenu {
  short id;
  const char* title;
  std::vector<ToolItem> items;
};

// The drawing tools, as the segment commands name them.
const ToolMenu kToolMenus[] = {
    {kMenuDraw,
     "Draw",
     {
         {"Segment", 1200},
         {"Chain of Segments", 1201},
         {"Segment of Fixed Length", 1205},
         {"Centred Segment of Fixed Length", 1206},
         {"Offset Copy of a Segment", 1207},
         {"", 0},
         {"Perpendicular Segment", 1202},
         {"Parallel Segment", 1203},
         {"Tangent to a Circle", 1204},
     }},
    {kMenuWalls,
     "Walls",
     {
         {"Wall", 1000},
         {"Chain of Walls", 1001},
         {"", 0},
         {"Wall of Fixed Length, Centred", 1004},
         {"Wall of Fixed Length", 1012},
         {"Block by Its Anchor Point", 1005},
         {"Block on Four Points", 1003},
         {"Block on Four Points from the Working Plane", 1024},
         {"Triangular Slab", 1020},
         {"Triangular Slab from the Working Plane", 1021},
         {"Chain of Triangles", 1022},
         {"Chain of Triangles from the Working Plane", 1023},
         {"", 0},
         {"Corner Junction", 330},
         {"T Junction", 331},
         {"Plain Junction", 332},
     }},
};

constexpr int32_t kCmdUndo = 10101;
constexpr int32_t kCmdRedo = 10102;

}  // namespace

std::vector<framework::MenuDef> DocumentMenus() {
  framework::Modifiers option;
  option.option = true;
  std::vector<framework::MenuDef> menus;
  // Command-Option-Z is the program's own rule for item 2 of this menu.
  menus.push_back({kMenuEdit, "Edit", {{"Undo", kCmdUndo, 'z', {}}, {"Redo", kCmdRedo, 'z', option}}});
  for (const ToolMenu& menu : kToolMenus) {
    framework::MenuDef def{menu.id, menu.title, {}};
    for (const ToolItem& item : menu.items) def.items.push_back({item.text, item.command, 0, {}});
    menus.push_back(std::move(def));
  }
  return menus;
}

void EnableToolMenus(bool layout) {
  for (const ToolMenu& menu : kToolMenus) {
    for (const ToolItem& item : menu.items) {
      if (item.command != 0 && IsToolCommandAvailable(item.command, layout)) framework::Enable(item.command, true);
    }
  }
}

}  // namespace zun
