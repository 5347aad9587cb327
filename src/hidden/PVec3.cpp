/*
 * Works out the sight direction and the eye distance for the observer's kind.
 */
#include "hidden/PVec3.h"

XVecteur3 PVec3::GetVecteur(XPoint3 const& p) const {
  if (IsVecteur()) return GetXVecteur();
  if (IsPoint()) return fValue - p;
  return {};
}

double PVec3::Distance(XPoint3 const& p) const { return IsPoint() ? (fValue - p).Norme() : 0.0; }
