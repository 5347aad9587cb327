#include "app/commands/ViewMenus.h"

#include "app/ui/TZuNPrintHandler.h"
#include "platform/framework/Menus.h"

namespace zun {

namespace {

struct Item {
  const char* text;  // empty: a separator
  short command;
};

const Item kViewItems[] = {
    {"Previous Scale", 31007},
    {"Redraw", 31013},
    {"", 0},
    {"Centre on the Pointer", 31008},
    {"Zoom In", 31009},
    {"Zoom Out", 31010},
    {"Zoom Out about the Centre", 31018},
    {"Zoom Out Five Times", 31019},
    {"", 0},
    {"Zoom to a Rectangle", 31012},
    {"Zoom In Twice at a Point", 31016},
    {"Zoom In Five Times at a Point", 31015},
    {"Centre at a Point", 31017},
    {"Actual Size at a Point", 31014},
    {"Dynamic Zoom", 31044},
    {"", 0},
    {"Initial Scale", 31011},
    {"Fit the Model", 31022},
    {"Fit the Database Limits", 31020},
    {"", 0},
    {"Frame the Printed Pages", 32305},
};

}  // namespace

framework::MenuDef ViewMenu() {
  framework::MenuDef menu{kMenuView, "View", {}};
  for (Item const& item : kViewItems) menu.items.push_back({item.text, item.command, 0, {}});
  return menu;
}

std::vector<framework::MenuItem> PrintMenuItems() {
  return {{"", 0, 0, {}},
          {"Page Setup…", TZuNPrintHandler::kCmdPageSetup, 0, {}},
          {"Print…", TZuNPrintHandler::kCmdPrint, 'p', {}}};
}

void EnableViewMenus(bool hasView, bool canPrint) {
  if (hasView) {
    for (Item const& item : kViewItems) {
      if (item.command != 0) framework::Enable(item.command, true);
    }
  }
  framework::Enable(TZuNPrintHandler::kCmdPageSetup, canPrint);
  framework::Enable(TZuNPrintHandler::kCmdPrint, canPrint);
}

}  // namespace zun
