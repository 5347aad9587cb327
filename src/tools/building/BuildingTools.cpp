#include "tools/building/BuildingTools.h"

#include "tools/building/FoncBlocPoints.h"
#include "tools/building/FoncCrBloc.h"
#include "tools/building/FoncRaccord.h"

namespace zun::building {

Fonction* MakeWallTool(short number) {
  switch (number) {
    case FoncCrBloc::kCmdMur:
    case FoncCrBloc::kCmdChaine:
      return new FoncCrBloc(number);
    case FoncBloc2Pt::kCmdCentre:
    case FoncBloc2Pt::kCmdDepuisPremier:
      return new FoncBloc2Pt(number);
    case FoncBlocCentre::kCmdAncre:
      return new FoncBlocCentre(number);
    case FoncBloc4Pt::kCmdNiveaux:
    case FoncBloc4Pt::kCmdPlanTravail:
      return new FoncBloc4Pt(number);
    case FoncBloc3Pt::kCmdNiveaux:
    case FoncBloc3Pt::kCmdPlanTravail:
    case FoncBloc3Pt::kCmdChaineNiveaux:
    case FoncBloc3Pt::kCmdChainePlanTravail:
      return new FoncBloc3Pt(number);
    case FoncRaccordL::kCmdCoin:
    case FoncRaccordL::kCmdCoinFaces:
      return new FoncRaccordL(number);
    case FoncRaccordT::kCmdT:
    case FoncRaccordT::kCmdTFaces:
      return new FoncRaccordT(number);
    case FoncRaccord0::kCmdSimple:
      return new FoncRaccord0(number);
    default:
      return nullptr;
  }
}

}  // namespace zun::building
