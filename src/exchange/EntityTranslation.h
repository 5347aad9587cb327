// The translations of imported entities into elements of the document under conversion: each
// reads its entity in drawing units, converts it to model units, carries its points through the
// block-reference transform and hands them to the element builders. Each answers the builders'
// result, 0 when it builds nothing.
#pragma once

#include <cstdint>
#include <string>

#include "exchange/kit/Database.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

namespace zun::exchange {

// Curves, solids and points.
// `layerState` as ImportercLine takes it.
short TraiterLine(const kit::Point3& start, const kit::Point3& end, const XVecteur3& extrusion, double thickness,
                  short layer, short colour, short lineStyle, short layerState = -1);
short TraiterArc(const kit::Arc& arc);
short TraiterCercle(const kit::Circle& circle);
short TraiterPolyLine(const kit::LwPolyline& polyline);
short Traiter2DPolyLine(const kit::Polyline& polyline);
short Traiter3DPolyLine(const kit::Polyline& polyline);
short TraiterEllipse(const kit::Ellipse& ellipse);
short TraiterSpline(const kit::Spline& spline);
short TraiterSolid(const kit::Solid& solid);
short TraiterPoint(const kit::PointEntity& point);
short TraiterMLine(const kit::Entity& mline);

// Faces and meshes, each one multiface.
short Traiter3DFace(const kit::Face& face);
short TraiterPolyFaceMesh(const kit::Polyline& mesh);
short TraiterPolygonMesh(const kit::Polyline& mesh);

// Texts and linear dimensions.
short TraiterText(const kit::Text& text);
short TraiterMText(const kit::MText& mtext);
short TraiterRotatedDim(const kit::Dimension& dimension);
short TraiterAlignedDim(const kit::Dimension& dimension);
// The MTEXT contents with its paragraph codes as carriage returns and one pair of braces removed.
std::string MTextContents(const std::string& contents);
// The attach point code of an MTEXT attachment.
short MTextAttachPt(int attachment);

// A multiple insert: only its attributes reach the log.
short TraiterInsert(const kit::BlockReference& minsert);

// Shared by the translations: a drawing point in model units, and carried through the transform.
XPoint3 ToModel(const kit::Point3& p);
XPoint3 W(const XPoint3& p);
// Builds the multiface of everything the scratch tables hold; counts beyond the multiface's
// 16-bit fields are refused with a log line. The tables are empty afterwards.
short ImportercMFaceOfTables(short layer, short colour);
uint32_t AddMFacPoint(const XPoint3& p);  // its 0-based index
void AddMFacSegment(uint32_t a, uint32_t b);
void AddMFacTriangle(uint32_t a, uint32_t b, uint32_t c);
void AddMFacQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

}  // namespace zun::exchange
