#include "exchange/ImportProgress.h"

namespace zun::exchange {

void AfficheProgression(short, uint32_t*, uint32_t*, short, const char*, TWindow*) {}

}  // namespace zun::exchange
