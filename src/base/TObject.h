// Root of the program's heap objects: each is allocated cleared and counted, and its memory is
// overwritten with 0x55 when freed so that a use after release shows at once.
#pragma once

#include <cstddef>
#include <cstdint>

// Live objects allocated through TObject::operator new; read by the end-of-run leak report.
extern int32_t gTObjectCount;

class TObject {
 public:
  // Null when memory is refused (nothing counted, no constructor runs).
  static void* operator new(std::size_t size) noexcept;
  // Builds in room another owner manages: the room is cleared, nothing is counted.
  static void* operator new(std::size_t size, void* room) noexcept;
  static void operator delete(void* address) noexcept;
  static void operator delete(void* address, void* room) noexcept;
};
