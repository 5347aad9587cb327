// The layout document: a document on which drawings are placed and arranged for printing. It is
// a document like the others but for its file type and header, and for its own user defaults
// (a print scale, a visible print frame and a centimetre grid when none are saved).
#pragma once

#include <cstdint>
#include <memory>

#include "app/document/TZunDoc.h"

class TZunDocLayout : public TZunDoc {
 public:
  TZunDocLayout();

  bool IsLayout() const override { return true; }
  // A layout file of type 'ZFLY'; an HP-GL/2 export is a text file.
  std::unique_ptr<TFile> DoMakeFile(short command) override;
  short WriteHeader(TZunFile* file) override;
};
