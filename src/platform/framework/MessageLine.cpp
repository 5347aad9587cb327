#include "platform/framework/MessageLine.h"

#include <utility>

namespace zun::framework {

namespace {

SoundPlayer& Player() {
  static SoundPlayer player;
  return player;
}

uint32_t gMessageLineWrites = 0;

}  // namespace

uint32_t MessageLineWrites() { return gMessageLineWrites; }

void NoteMessageLineWrite() { ++gMessageLineWrites; }

void SetSoundPlayer(SoundPlayer player) { Player() = std::move(player); }

void PlayEventSound(uint32_t eventCode) {
  if (Player()) Player()(eventCode);
}

}  // namespace zun::framework
