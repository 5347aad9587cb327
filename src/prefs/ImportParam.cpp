#include "prefs/ImportParam.h"

// Without a font table, the first font stands for "Times" and for the font of reference 0.
ImportParam::ImportParam() : facteurImport(1.0), longueurImport(1000.0), policeTextes(1), policeCotes(1) {}

DWGDXFParam::DWGDXFParam() : secondFacteur(1.0), facteurImport(1.0) {}
