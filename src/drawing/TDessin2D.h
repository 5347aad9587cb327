// The 2D drawing layer over the device: drawing coordinates (model units in the plane of the
// drawing, y upward) mapped to device units by a scale kept as a fraction of two integers around
// a centre point; the visible and clip rectangles; moves and lines with clipping, rectangles,
// markers, filled polygons and arc set-up; the current text style; and the beginning and end of a
// drawing on the view's port.
#pragma once

#include <cstdint>

#include "drawing/TDessinDevice.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/XPoint2.h"
#include "model/StyleTexte.h"

class BaseDD;
class ProcDessin;

class TDessin2D : public TDessinDevice {
 public:
  // Beyond this many device units from the origin a point does not convert.
  static constexpr double kMaxDevice = 16384.0;
  static constexpr double kMaxUser = 1e20;

  TDessin2D();
  ~TDessin2D() override;

  short ITDessinDevice(TView* view, unsigned char usePenSettings, unsigned char useOpenGL) override;
  bool UseOpenGL() const override { return !IsForPrinting() && fModeGL != 0; }
  // The visitor that draws for the mode: 0 plain, 1 OpenGL lines only, 2 OpenGL; null for another
  // mode or before the context above gave the visitors.
  ProcDessin* GetProcDessin() const {
    return fModeGL == 0 ? fProcDessin : fModeGL == 1 ? fProcGLS : fModeGL == 2 ? fProcGL : nullptr;
  }
  void SetModeGL(int32_t mode) { fModeGL = mode; }

  short GetStyleTexte(StyleTexte& style) const;
  short SetStyleTexte(StyleTexte const& style);
  std::string GetTextFontName() const override;
  short GetTextFrameKind() const override { return fStyleTexte.GetTypeEncadrement(); }

  void GetScale(XPoint2* centre, int32_t* num, int32_t* den) const;
  void GetScale(int32_t* num, int32_t* den) const { GetScale(nullptr, num, den); }
  void GetDrawingArea(Rect2* area) const;
  Rect2 GetClip2D() const { return fClip2D; }
  void SetClip2D(Rect2 const& clip) { fClip2D = clip; }
  void GetGLWidthHeight(int32_t& w, int32_t& h) const;
  bool IsDrawing() const { return fDrawing != 0; }
  // Drawing units per device unit.
  double GetPixelTaille() const { return static_cast<double>(fScaleDen) / fScaleNum; }

  // 0, or 1 when a converted coordinate lies beyond +-16384: that one is clamped to the limit,
  // the others are converted all the same.
  short UserToDeviceCoord(XPoint2 const* in, DevPointReel* out, int32_t n) const;
  short UserToDeviceCoord(double x, double y, double* dx, double* dy) const;
  void DeviceToUserCoord(DevPointReel const* in, XPoint2* out, int32_t n) const;
  void DeviceToUserCoord(double dx, double dy, double* x, double* y) const;

  // 0, or 1 when refused (the scale is then unchanged).
  virtual short SetScale(XPoint2* centre, int32_t num, int32_t den, unsigned char save);
  short SetScale(XPoint2* centre, double factor, unsigned char save);
  short SetScale(XPoint2* centre, unsigned char save);
  short SetScale(XPoint2 const& p1, XPoint2 const& p2, unsigned char save);
  short SetOldScale();
  void SetDrawArea(int32_t width, int32_t height);
  void ZoomRect(Rect2 const& from, Rect2 const& to, bool zoomIn);

  short PtPositionRect(XPoint2 const& p) const;
  // 0 both ends inside (out = in), 1 wholly outside, -1 clipped into out.
  short ClipSegment(XPoint2 const in[2], XPoint2 out[2]) const;
  virtual void MoveTo2(double x, double y, unsigned char force);
  virtual void LineTo2(double x, double y);
  void DrawRect(Rect2 const* rect);
  void DrawMarker(XPoint2 const& p, int32_t kind, uint32_t colour);
  // 1 when the polygon went to the device, 0 when not (outside, or no room for it).
  short FillArea(XPoint2 const* points, int32_t n);
  // Converts the n points (x0, y0, ...) in place and fills them; 0 without drawing when a point
  // does not convert, else 1.
  short DrawFillArea(double* coords, int32_t n);
  // The arc of centre c from p1 to p2, counter-clockwise from a1 to a2; 1 when an angle cannot be
  // had (a point on the centre), else 0.
  short DefArc(XPoint2 const& c, XPoint2 const& p1, XPoint2 const& p2, XPoint2* start, XPoint2* end, double* a1,
               double* a2, double* r) const;
  // The angular step that draws an arc of the span (radians) and radius (drawing units) as a
  // polyline; 0 for no intermediate point.
  double ArcInc(double span, double r) const;

  virtual void BeginDrawing(unsigned char partial);
  virtual void EndDrawing(BaseDD* base);
  // No OpenGL surface is made for the 2D layer's port: -1.
  short SetupOpenGL() { return -1; }

 protected:
  // The drawing visitors, owned by the context that creates them.
  void SetProcDessin(ProcDessin* plain, ProcDessin* linesGL, ProcDessin* gl) {
    fProcDessin = plain;
    fProcGLS = linesGL;
    fProcGL = gl;
  }

 private:
  // The device rectangle of a drawing rectangle; false when a corner does not convert.
  bool DeviceRectOf(Rect2 const& rect, DevRectReel* out) const;
  double ScaleRatio() const { return static_cast<double>(fScaleNum) / fScaleDen; }

  Rect2 fDrawingArea;
  Rect2 fClip2D;
  unsigned char fDrawing = 0;
  XPoint2 fCentre;
  int32_t fScaleNum = 1;
  int32_t fScaleDen = 1;
  XPoint2 fOldCentre;
  int32_t fOldScaleNum = 1;
  int32_t fOldScaleDen = 1;
  XPoint2 fLastPoint;
  StyleTexte fStyleTexte;
  int32_t fModeGL = 0;
  unsigned char fGLInWindow = 1;
  ProcDessin* fProcDessin = nullptr;
  ProcDessin* fProcGLS = nullptr;
  ProcDessin* fProcGL = nullptr;
};
