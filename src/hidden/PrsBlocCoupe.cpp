// The section faces of a wall or slab in a cut run: the face a cut plane leaves in the block's
// material, its contour edges, and the filter that keeps those edges off absent faces.
#include "elements/blocks/Bloc.h"

#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/PersPrm.h"

void Bloc::CreeFaceCoupeSeuleBis(PrmPers&, int32_t, EqPers*, unsigned char) const {}

void Bloc::CoupeFaceBis(PersFace&, EqPers*, unsigned char) const {}

void Bloc::CalculFiltreContour(EqListe&) const {}
