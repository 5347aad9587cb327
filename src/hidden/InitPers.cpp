#include "hidden/InitPers.h"

#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "hidden/BilanPers.h"

short InitPers() {
  gBilanPers.Init();
  // The engine's permanent zone is reserved at this point once the engine has containers to put
  // in it; a failed reservation must answer its error before the tolerances are set, so that both
  // keep their initial values.
  XPlan::InitEcart(0.1);
  PVX::InitEpsilon(2.0);
  return 0;
}
