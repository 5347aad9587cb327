#include "prefs/ElemParam.h"

ElemParam::ElemParam() { Calque.Set(1); }
