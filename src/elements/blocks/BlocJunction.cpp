/*
 * Opens the blocks' geometry through callbacks and passes it to the join functions of zun; each
 * callback answers true only for a result of 1. The T junction just reads its target, while the L
 * junction edits both walls.
 */
#include "elements/blocks/BlocJunction.h"

#include "elements/blocks/Bloc.h"

bool IntersectionBlocT(Bloc* moved, Bloc* target, short movedFace, short targetFace) {
  return moved->EditGeometry([&](zun::BlockGeometry& movedGeometry) {
    return target->WithGeometry([&](zun::BlockGeometry const& targetGeometry) {
      return zun::JoinBlocksT(movedGeometry, targetGeometry, movedFace, targetFace) == 1;
    });
  });
}

bool IntersectionBlocL(Bloc* first, Bloc* second, short* firstCode, short* secondCode) {
  return first->EditGeometry([&](zun::BlockGeometry& firstGeometry) {
    return second->EditGeometry([&](zun::BlockGeometry& secondGeometry) {
      return zun::JoinBlocksL(firstGeometry, secondGeometry, firstCode, secondCode) == 1;
    });
  });
}
