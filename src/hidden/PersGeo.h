// Empty roots of the hidden-line engine's geometric values.
#pragma once

// Observer, bipoint, envelope and the engine's primitives.
class PGeo {};

// The integer point and vector.
class PVL {};
