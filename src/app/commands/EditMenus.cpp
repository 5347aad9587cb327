#include "app/commands/EditMenus.h"

#include "platform/framework/Menus.h"

namespace zun {

namespace {

framework::MenuItem Item(const char* text, int32_t command, char key = 0) { return {text, command, key, {}}; }

}  // namespace

std::vector<framework::MenuItem> EditMenuItems() {
  return {
      Item("", 0),
      Item("Cut", 103, 'x'),
      Item("Copy", 104, 'c'),
      Item("Paste", 105, 'v'),
      Item("Clear", 106),
      Item("", 0),
      Item("Select All", 110, 'a'),
      Item("Deselect All", 318),
      Item("Edit the Selection's Attributes", 319),
      Item("Add the Joined Elements", 9991),
      Item("Add What the Selection Was Built From", 9992),
      Item("Add What Was Built from the Selection", 9993),
      Item("", 0),
      Item("Group", 333, 'g'),
      Item("Ungroup", 334),
      Item("Hide", 335),
      Item("Show All", 336),
      Item("Swap Hidden and Shown", 337),
      Item("Isolate", 338),
      Item("", 0),
      Item("Explode", 9995),
      Item("Explode Dimensions and Objects", 9994),
      Item("Drop the Selection's Construction Records", 23005),
      Item("Drop Every Construction Record", 23004),
      Item("Delete the Joins of the Selection", 23011),
      Item("Cut the Selected Walls by the Working Plane", 23003),
      Item("Clean Up", 23007),
      Item("", 0),
      Item("Document Settings…", 32189),
      Item("Document Lists…", 32199),
      Item("Layers…", 31028),
      Item("Saved Drawings…", 31040),
      Item("Preferences…", 32198),
  };
}

framework::MenuDef ModifyMenu() {
  return {kMenuModify,
          "Modify",
          {
              Item("Select and Move", 9997),
              Item("Select and Turn", 9996),
              Item("", 0),
              Item("Move by Two Points", 11000),
              Item("Copies by Two Points", 11010),
              Item("Turn by Three Points", 11001),
              Item("Turned Copies by Three Points", 11012),
              Item("Half Turn", 11002),
              Item("Half-Turned Copy", 11015),
              Item("Turn by the Fixed Angle", 11007),
              Item("Copies Turned by the Fixed Angle", 11008),
              Item("Mirror", 11003),
              Item("Mirrored Copy", 11016),
              Item("Scale", 11005),
              Item("Scaled Copies", 11017),
              Item("Scale by the Inverse", 11019),
              Item("Copies Scaled by the Inverse", 11020),
              Item("Carry along an Arc", 11004),
              Item("Copies along an Arc", 11013),
              Item("", 0),
              Item("Translate", 11021),
              Item("Translated Copies", 11022),
              Item("Translate Back", 11023),
              Item("", 0),
              Item("Chain of Turned Walls", 11014),
              Item("Chain of Turned Walls with Corners", 11018),
          }};
}

void EnableEditMenus() {
  for (const framework::MenuItem& item : EditMenuItems()) {
    if (item.command != 0) framework::Enable(item.command, true);
  }
  for (const framework::MenuItem& item : ModifyMenu().items) {
    if (item.command != 0) framework::Enable(item.command, true);
  }
}

}  // namespace zun
