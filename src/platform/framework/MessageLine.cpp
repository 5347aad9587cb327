#include "platform/framework/MessageLine.h"

#include <QApplication>
#include <QGuiApplication>

#include <utility>

namespace zun::framework {

namespace {

SoundPlayer& Player() {
  static SoundPlayer player;
  return player;
}

uint32_t gMessageLineWrites = 0;
uint32_t gBeeps = 0;

}  // namespace

uint32_t MessageLineWrites() { return gMessageLineWrites; }

void NoteMessageLineWrite() { ++gMessageLineWrites; }

void SetSoundPlayer(SoundPlayer player) { Player() = std::move(player); }

void PlayEventSound(uint32_t eventCode) {
  if (Player()) Player()(eventCode);
}

}  // namespace zun::framework

namespace zun::framework {

void SysBeep(short) {
  ++gBeeps;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
      QGuiApplication::platformName() != QLatin1String("offscreen")) {
    QApplication::beep();
  }
}

uint32_t SysBeepCount() { return gBeeps; }

}  // namespace zun::framework
