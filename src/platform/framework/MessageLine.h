// The message line of a document's main window: one line of text under the drawing, and the
// sound that may come with a message. The window puts itself in place when it is made; a document
// without a window shows nothing (its sounds still play).
#pragma once

#include <cstdint>
#include <functional>

namespace zun::framework {

class MessageLine {
 public:
  virtual ~MessageLine() = default;
  virtual void Show(const char* text) = 0;
  // The line's colour mode: on while construction history is being recorded.
  virtual void SetColourMode(bool history) { (void)history; }
};

// Counts the texts written on any message line since start-up: a caller compares two readings to
// learn whether something wrote one in between.
uint32_t MessageLineWrites();
void NoteMessageLineWrite();

// Plays the sound of an event code. The application installs its player; without one (tests,
// headless runs) nothing is heard.
using SoundPlayer = std::function<void(uint32_t eventCode)>;
void SetSoundPlayer(SoundPlayer player);
void PlayEventSound(uint32_t eventCode);
// The system beep of `duration` ticks (silent without a sound device); each is counted.
void SysBeep(short duration);
uint32_t SysBeepCount();

}  // namespace zun::framework
