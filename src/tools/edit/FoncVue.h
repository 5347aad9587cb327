// The tools that set a camera of the drawing view from clicks: the perspective viewpoint (target,
// observer and, in its three-click form, a height; camera slot 2, then the perspective dialog), the
// axonometric viewpoint (target, observer, height; slot 1) and the observer picker, which turns the
// current camera towards each clicked spot and steps the observer towards it.
#pragma once

#include <cstdint>

#include "geometry/XPoint2.h"
#include "tools/base/Fonction.h"

enum : short {
  kCmdViewpoint2Clics = 27000,
  kCmdViewpoint3Clics = 27012,
  kCmdAxoTool = 27013,
  kCmdChoixProj = 32219,
};

class FoncPers : public FonctionT {
 public:
  explicit FoncPers(unsigned long command);
  void Reticule(XPoint3& current) override;
  short Do() override;
  unsigned char EstRepetitive() override { return 0; }
  // The perspective dialog on camera slot 2.
  virtual void DialEditPers();

 private:
  // The offsets of target and observer above their base points.
  void Offsets(XVecteur3& target, XVecteur3& observer);
};

class FoncAxo : public FonctionT {
 public:
  explicit FoncAxo(unsigned long command);
  void Reticule(XPoint3& current) override;
  short Do() override;
  unsigned char EstRepetitive() override { return 0; }
};

class FoncChoixProj : public FonctionEtat {
 public:
  explicit FoncChoixProj(short command);
  void Reticule(XPoint3& current) override;
  short DoMouseDown() override;
  short Do() override;
  unsigned char EstRepetitive() override { return 1; }
  XPoint2 GetPointAppui() const { return pointAppui; }

 private:
  XPoint2 pointAppui;
};

// The tool of a viewpoint command (27000, 27012, 27013), or null for another number.
Fonction* MakeViewpointTool(short command);
