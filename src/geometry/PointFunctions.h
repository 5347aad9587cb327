// Free functions on points and vectors: distances, normals, extremes, centres, alignment and the
// shape tests of four-point facets. Degenerate input answers a neutral value and records an
// anomaly in the engine's log.
#pragma once

#include <cstdint>

#include "base/Utilitaires.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

class XPlan;

double Distance(XPoint3 const& a, XPoint3 const& b);
double Distance(XPoint2 const& a, XPoint2 const& b);
XVecteur3 operator*(double k, XVecteur3 const& v);
void Swap(XVecteur3& a, XVecteur3& b);
void Swap(XPoint3& a, XPoint3& b);

bool EstOrtho(XVecteur3 const& u, XVecteur3 const& v);
bool EstPresqueOrtho(XVecteur3 const& u, XVecteur3 const& v);
bool EstParallele(XVecteur3 const& u, XVecteur3 const& v);
bool EstPresqueParallele(XVecteur3 const& u, XVecteur3 const& v);
bool EstDeMemeSens(XVecteur3 const& u, XVecteur3 const& v);
// Exact alignment; coincident points count as aligned.
bool IsAligne(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
bool IsPresqueAligne(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
// The point at the engine's fixed-point fraction k (1048576000 for 1) of the way from a to b.
XPoint3 Coupe(XPoint3 const& a, XPoint3 const& b, int32_t k);

// Normals, none of them normalised.
XVecteur3 GetNormal(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XVecteur3 GetNormal3(XPoint3 const* p);
// The cross product of the quadrilateral's diagonals.
XVecteur3 GetNormal(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
XVecteur3 GetNormalGaranti(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
XVecteur3 GetNormal(XPoint3 const* p);
// The first non-zero normal of three successive corners; zero (with an anomaly) when there is none.
XVecteur3 GetNormal(XPoint3 const* p, int32_t n);

// Component-wise extremes. The Lasso and plain forms give the same values; their array forms
// record different anomalies for an empty array.
XPoint3 MaxLasso(XPoint3 const& a, XPoint3 const& b);
XPoint3 MaxLasso(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 MaxLasso(XPoint3 const* p, int32_t n);
XPoint3 MinLasso(XPoint3 const& a, XPoint3 const& b);
XPoint3 MinLasso(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 MinLasso(XPoint3 const* p, int32_t n);
// The two-point forms inline: every box of the hiding walk is folded with them.
inline XPoint3 Max(XPoint3 const& a, XPoint3 const& b) { return {Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)}; }
XPoint3 Max(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 Max(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
XPoint3 Max(XPoint3 const* p, int32_t n);
inline XPoint3 Min(XPoint3 const& a, XPoint3 const& b) { return {Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)}; }
XPoint3 Min(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 Min(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
XPoint3 Min(XPoint3 const* p, int32_t n);

// Centres.
inline XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b) { return a + (b - a) / 2.0; }
XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
XPoint3 Milieu(XPoint3 const* p);
// The centroid of n points.
XPoint3 Milieu(XPoint3 const* p, int32_t n);

// Four-point facets, corners in boundary order.
// How many of the four sides join close corners (0 to 4).
int32_t GetNombreProche(XPoint3 const* p);
// The quadrilateral crosses itself: neither diagonal separates the two other corners.
bool EstPapillon(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
// Which diagonal lies outside the facet: 1 (a-c) or 2 (b-d); 0 for a convex facet; -1 for a
// self-crossing one.
int32_t LigneConcave(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
bool EstPresqueCoplanaire(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
bool IsPresqueCoplanaire(XPoint3 const* p);
// A usable facet: at most one close pair of corners, convex, nearly plane.
bool IsCoherent(XPoint3 const* p);

// The plane of a polygon: through its centroid, normal scaled to 1000.
void GetPlan(XPlan& plan, XPoint3 const* p, int32_t n);
