// The database's OpenGL display lists.
#include "database/BaseDD.h"

short BaseDD::CreerGL(TDessin*) { return 0; }

void BaseDD::TraceBoiteGL(TDessin*, XPoint3 const[8]) {}
