// Start-up and release of the hidden-line engine: the anomaly log, the global tolerances and the
// permanent zone that holds what outlives a run (the surplus tables of the cut records and the
// auxiliary containers).
#pragma once

#include <cstdint>

// The permanent zone's split: five sub-zones laid one after another (segment surplus, face
// surplus, mask auxiliary, result-object auxiliary, volume auxiliary), each size a multiple of 4.
struct ZonePers {
  static constexpr int kNbZones = 5;
  uint32_t total = 0;
  uint32_t taille[kNbZones] = {};
  uint32_t debut[kNbZones] = {};
};

// The split for that much free memory: a fifth of it, at least 100000 bytes.
ZonePers DecoupeZonePers(uint32_t freeBytes);

// The free memory the zone is a fifth of. The platform's free memory is no useful measure here
// (it counts the whole machine), so the figure is a fixed budget: a zone of 2,000,000 bytes.
inline constexpr uint32_t kMemoireLibrePers = 10000000;

// Clears the anomaly log, reserves the permanent zone, then sets the point tolerance to 2.0 and the
// plane thickness to 0.1. Answers 0, or the zone's memory error (tolerances then left as they were).
short InitPers();
// Reserves, locks and splits the permanent zone and hands each sub-zone to its owner. Answers 0 or
// the memory error (anomaly 89 when the block cannot be had, 90 when it cannot be locked).
short InitBufferPers(uint32_t freeBytes = kMemoireLibrePers);
// At the start of every run: every surplus slot free again.
void RAZBufPers();
// At exit: releases the zone (anomaly 91 without one) and writes the anomaly report.
void DeleteBufPers();
// The locked zone's address, or null before start-up and after release.
char* GetZonePers();
