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

// The free memory the zone is a fifth of. The machine's free memory is no useful measure here (it
// counts gigabytes the engine never needs), so the figure is an application partition: 40 MB
// unless the preference file "MemoirePers.txt" gives another size in megabytes, from 1 to 1024.
inline constexpr uint32_t kMemoireLibrePers = 40u << 20;
inline constexpr uint32_t kMemoireLibrePersMaxMo = 1024;
inline constexpr char kFichierMemoirePers[] = "MemoirePers.txt";

// The partition a text gives (its first number, megabytes); 0 when it gives none in range.
uint32_t LireMemoireLibrePers(char const* text);
// The partition from the preference file, or the default without a usable one.
uint32_t MemoireLibrePers();

// Clears the anomaly log, reserves the permanent zone, then sets the point tolerance to 2.0, the
// plane thickness to 0.1 and the grey presets. Answers 0, or the zone's memory error (the rest then
// left as it was).
short InitPers();
// Reserves, locks and splits the permanent zone for the partition and hands each sub-zone to its
// owner. Answers 0 or the memory error (anomaly 89 when the block cannot be had, 90 when it cannot
// be locked).
short InitBufferPers(uint32_t freeBytes);
short InitBufferPers();
// At the start of every run: every surplus slot free again.
void RAZBufPers();
// At exit: releases the zone (anomaly 91 without one) and writes the anomaly report.
void DeleteBufPers();
// The locked zone's address, or null before start-up and after release.
char* GetZonePers();
