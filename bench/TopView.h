// A drawing context looking straight down the z axis, for the benchmarks that drive a tool in a
// document without a window.
#pragma once

#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

class TopView : public TDessin {
 public:
  TopView() {
    fView.Init(XVecteur3(0.0, 0.0, 1.0), XPoint3());
    // No log of the drawing calls: it would grow with every iteration and be timed with the tool.
    SetRecording(false);
  }
  Projection* GetProj() override { return &fView; }
  ProjectionAxo fView;
};
