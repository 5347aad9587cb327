// Empty roots of the hidden-line engine's geometric values.
#pragma once

// Observer, bipoint, envelope and the engine's primitives.
class PGeo {};

// The integer point and vector.
class PVL {};

// The pure geometric primitives: segment, circle, four-point face.
class PGeoPur : public PGeo {};

// The primitives that refer to document data: text placement, hatch, dimension placement.
class PGeoRef : public PGeo {};
