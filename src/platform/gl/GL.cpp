#include "platform/gl/GL.h"

#include <vector>

namespace zun::platform {

namespace {

GL* gCurrent = nullptr;

// Names released while no context was current, deleted by the next one made current.
std::vector<uint32_t>& Pending() {
  static std::vector<uint32_t> pending;
  return pending;
}

}  // namespace

GL::~GL() {
  if (gCurrent == this) gCurrent = nullptr;
}

bool GL::MakeCurrent() {
  if (!DoMakeCurrent()) {
    if (gCurrent == this) gCurrent = nullptr;
    return false;
  }
  gCurrent = this;
  std::vector<uint32_t> names;
  names.swap(Pending());
  for (uint32_t name : names) DeleteLists(name, 1);
  return true;
}

GL* GL::Current() { return gCurrent; }

void GL::ForgetCurrent() {
  if (gCurrent == this) gCurrent = nullptr;
}

void ReleaseDisplayList(uint32_t name) {
  if (name == 0) return;
  if (gCurrent != nullptr) {
    gCurrent->DeleteLists(name, 1);
  } else {
    Pending().push_back(name);
  }
}

std::size_t PendingDisplayListCount() { return Pending().size(); }

}  // namespace zun::platform
