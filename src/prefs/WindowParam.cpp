#include "prefs/WindowParam.h"

#include "base/TZunFile.h"
#include "prefs/PreferenceApp.h"

void WindowParam::Reset() {
  for (CLongRect_AC& cadre : cadres) cadre = CLongRect_AC();
  for (Palette& palette : palettes) palette = Palette();
}

short WindowParam::Write(TZunFile* file) {
  if (gPref != nullptr) cadres[kPreferencesApp] = gPref->cadreFenetre;
  short code = 0;
  for (CLongRect_AC& cadre : cadres) code |= file->Write(&cadre);
  for (Palette& palette : palettes) {
    code |= file->Write(&palette.cadre);
    code |= file->Write(&palette.pleineTaille);
  }
  return code;
}

short WindowParam::Read(TZunFile* file) {
  short code = 0;
  for (CLongRect_AC& cadre : cadres) code |= file->Read(&cadre);
  for (Palette& palette : palettes) {
    code |= file->Read(&palette.cadre);
    code |= file->Read(&palette.pleineTaille);
  }
  // A frame from a read that failed is not handed on.
  if (code == 0 && gPref != nullptr) gPref->cadreFenetre = cadres[kPreferencesApp];
  return code;
}
