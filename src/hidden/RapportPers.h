// The progress and timing report of one hidden-line run: five clock readings (start, end of the
// build and cone clip, two at the end of hiding, end of drawing) and the progress messages, shown
// on the message line of whoever runs it.
#pragma once

#include <cstdint>

#include "base/SystemClock.h"

class RapportPers {
 public:
  static constexpr int kNbStamps = 5;
  // The messages of Affiche(1) to Affiche(5).
  static constexpr short kMsgConstruction = 145;
  static constexpr short kMsgCache = 146;
  static constexpr short kMsgLumiere = 147;
  static constexpr short kMsgOmbre = 297;
  static constexpr short kMsgArret = 174;

  // Every stamp at the current time.
  RapportPers();
  virtual ~RapportPers() = default;

  // Stamp i (0 to 4) := now; nothing for another i.
  void SetTime(int i);
  PrecTime const* GetTimes() const { return fTimes; }
  // Message 145, 146, 147, 297 or 174 for k = 1 to 5; nothing for another k.
  void Affiche(int k);
  // Message n of the message table on the message line.
  virtual void Montre(short n);

 private:
  PrecTime fTimes[kNbStamps];
};
