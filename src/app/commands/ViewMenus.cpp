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
    {"", 0},
    {"Plan", 32200},
    {"Axonometric View", 32201},
    {"Perspective View", 32202},
    {"Elevation from the West", 32205},
    {"Elevation from the South", 32206},
    {"Elevation from the East", 32252},
    {"Elevation from the North", 32253},
    {"Diagonal View from the North-West", 32337},
    {"Diagonal View from the South-West", 32339},
    {"Diagonal View from the South-East", 32341},
    {"Diagonal View from the North-East", 32343},
    {"Cut Line", 32207},
    {"Section Line", 32204},
    {"Choose the Observer", 32219},
    {"Centre the Camera on the View", 32217},
    {"", 0},
    {"Compute the Perspective", 27002},
    {"Compute the Section", 27003},
    {"", 0},
    {"Working Plane of a Face", 32010},
    {"Working Plane in a Wall", 32011},
    {"Working Plane through Two Points", 32012},
    {"Working Plane through Three Points", 32014},
    {"Horizontal Working Plane through a Point", 32239},
    {"Parallel Working Plane through a Point", 32251},
    {"Side of the Working Plane", 32018},
    {"Invert the Working Plane", 32015},
    {"Horizontal Working Plane", 32220},
    {"Working Plane from the View", 32017},
    {"Previous Working Plane", 32007},
    {"Show the Working Plane Face-On", 32013},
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
