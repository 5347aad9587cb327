#include "app/commands/OpenWindowTable.h"

OpenWindowTable gOpenWin;

int32_t OpenWindowTable::Add(TWindow* window) {
  int32_t const number = GetLastOpenWinMenu();
  if (number > kLastCommand) return 0;
  fWindows.push_back(window);
  return number;
}

TWindow* OpenWindowTable::Find(int32_t command) const {
  if (command < kFirstCommand || command >= GetLastOpenWinMenu()) return nullptr;
  return fWindows[static_cast<std::size_t>(command - kFirstCommand)];
}
