// The libFuzzer entry of one target, chosen when the program is built (ZUN_FUZZ_TARGET).
#include <cstdlib>

#include "FuzzTargets.h"

namespace {
const zun::fuzz::Target* gTarget = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zun::fuzz::Prepare();
  gTarget = zun::fuzz::FindTarget(ZUN_FUZZ_TARGET);
  if (gTarget == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  gTarget->run(data, size);
  return 0;
}
