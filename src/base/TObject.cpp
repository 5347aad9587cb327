#include "base/TObject.h"

#include <cstdlib>
#include <cstring>

int32_t gTObjectCount = 0;

namespace {

// Each object carries its size in front of it, so that its release can fill exactly its bytes
// without any state shared between an allocation and the constructor that follows.
struct alignas(std::max_align_t) Prefix {
  std::size_t size;
};

}  // namespace

void* TObject::operator new(std::size_t size) noexcept {
  auto* prefix = static_cast<Prefix*>(std::calloc(1, sizeof(Prefix) + size));
  if (prefix == nullptr) return nullptr;
  prefix->size = size;
  ++gTObjectCount;
  return prefix + 1;
}

void* TObject::operator new(std::size_t size, void* room) noexcept {
  if (room != nullptr) std::memset(room, 0, size);
  return room;
}

void TObject::operator delete(void* address) noexcept {
  if (address == nullptr) return;
  Prefix* prefix = static_cast<Prefix*>(address) - 1;
  std::memset(address, 0x55, prefix->size);
  std::free(prefix);
  --gTObjectCount;
}

void TObject::operator delete(void*, void*) noexcept {}
