#include "drawing/Photo.h"

#include "base/TZunFile.h"

short Photo::Read(TZunFile* file) {
  short code = file->Read(&fCible, 1);
  code |= file->Read(&fObservateur, 1);
  code |= file->Read(&fNumer);
  code |= file->Read(&fDenom);
  code |= file->Read(&fOrigine);
  return code;
}

short Photo::Write(TZunFile* file) const {
  short code = file->Write(&fCible, 1);
  code |= file->Write(&fObservateur, 1);
  code |= file->Write(&fNumer);
  code |= file->Write(&fDenom);
  code |= file->Write(&fOrigine);
  return code;
}
