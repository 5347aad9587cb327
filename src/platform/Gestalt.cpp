#include "platform/Gestalt.h"

#include <unistd.h>

#include <cstdint>

namespace zun::platform {

namespace {

constexpr uint32_t kPhysicalRam = 0x72616D20;  // 'ram '
constexpr uint32_t kLogicalRam = 0x6C72616D;   // 'lram'

// Physical memory in bytes; the 32-bit answer saturates on machines of 4 GiB and more.
uint32_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  const uint64_t bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

}  // namespace

short Gestalt(uint32_t selector, int32_t* answer) {
  uint32_t value = 0;
  if (selector == kPhysicalRam || selector == kLogicalRam) value = PhysicalMemory();
  if (answer != nullptr) *answer = static_cast<int32_t>(value);
  return 0;
}

}  // namespace zun::platform
