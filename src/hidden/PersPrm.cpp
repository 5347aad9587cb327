#include "hidden/PersPrm.h"

void PrmPers::Init() {
  SetVolume();
  MakeCacheSansCoupe();
}
