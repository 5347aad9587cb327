// Start-up of the hidden-line engine, called once at application launch.
#pragma once

// Clears the anomaly log and sets the global tolerances: the point tolerance to 2.0 and the plane
// thickness to 0.1. Answers 0.
short InitPers();
