// The document's tool command blocks: each block's table says which tool class a command number
// builds, and the tool classes are found by name in one registry. A number whose class is not in
// this build is not the block's (the chain goes on, and its end says the command is not
// available); the items of such numbers stay disabled in the menus.
//
// To add a tool: give its class a line in the registry (ToolClasses.cpp) and, to choose it from a
// menu, an item in its menu (DocumentMenus.cpp). The block tables already hold every number.
#pragma once

#include <cstdint>
#include <functional>

class Fonction;
class TZunDoc;

namespace zun {

// Builds the tool of a class for a command number (0 for the classes that take their own number).
using ToolMaker = std::function<Fonction*(short command)>;

// The maker of a tool class, or an empty maker when the class is not in this build.
ToolMaker FindToolClass(const char* className);

// Replaces (or with an empty maker, hides) the maker of a class while it lives: tests put
// recording tools in the classes' place.
class ScopedToolClass {
 public:
  ScopedToolClass(const char* className, ToolMaker maker);
  ~ScopedToolClass();
  ScopedToolClass(const ScopedToolClass&) = delete;
  ScopedToolClass& operator=(const ScopedToolClass&) = delete;

 private:
  const char* fName;
};

// The library check a number needs before its tool is built.
enum class LibraryCheck : uint8_t { kNone, kObject3D, kFrame, kDrawing2D };

// One row of a block table: the numbers first to last build `className`.
struct ToolBlockEntry {
  short first;
  short last;
  const char* className;
  bool ownNumber;  // the class is constructed without the number and sets its own
  LibraryCheck check;
};

// The row of a number in the block tables (the placed-drawing block's rows only for a layout
// document), or null.
const ToolBlockEntry* FindToolBlockEntry(short command, bool layout);

// The tool of a number of the document's own table of contour, room and shape tools, built when
// its class is in this build; `known` says whether the number is the table's.
Fonction* MakeTableTool(short command, bool& known);

// Whether choosing the command builds a tool or runs an action of a block in this build.
bool IsToolCommandAvailable(short command, bool layout);

// Messages and palettes of the library checks.
inline constexpr short kMsgNoObject3D = 170;
inline constexpr short kMsgNoFrame = 171;
inline constexpr short kMsgNoDrawing2D = 172;
inline constexpr short kMsgNoInputText = 163;
inline constexpr uint32_t kPaletteObject3D = 1021;
inline constexpr uint32_t kPaletteFrame = 1022;
inline constexpr uint32_t kPaletteDrawing2D = 1039;

}  // namespace zun
