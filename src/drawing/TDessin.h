// The drawing context of one view, as the model and the database see it: pen and write mode,
// the drawing operations per element kind, the working plane, the camera slots and scale.
//
// This context records what it is asked to draw (the call log) instead of drawing on a device, so
// that elements and walks can be tested without a display. Its state (working plane, pen, scale,
// cameras) behaves as the view's does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/Photo.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "platform/gl/GL.h"
#include "hidden/PersPrm.h"

class BaseDD;
class Bloc;
class Cercle;
class MultiFace;
class PntB;
class EqListe;
class ProcDessin;
class Projection;
class Segment3;
class TDessinDevice;

namespace zun {

// One recorded drawing call: its operation name, the points it was given in order, its integer
// arguments in order, and its text. An element drawn whole is recorded by its points (a block's
// eight placed corners then its edge mask, a circle's start, intermediate and end points then its
// whole-circle flag, a segment's two ends).
struct DrawCall {
  std::string op;
  std::vector<XPoint3> points;
  std::vector<int64_t> values;
  std::string text;
};

}  // namespace zun

class TDessin {
 public:
  static constexpr uint32_t kNbPhotos = 7;
  enum : short { kWriteDraw = 1, kWriteErase = 2 };

  TDessin();
  virtual ~TDessin() = default;
  TDessin(const TDessin&) = delete;
  TDessin& operator=(const TDessin&) = delete;

  // True when the context draws through OpenGL (then nothing is erased before a change).
  virtual bool UseOpenGL() const { return fGL != nullptr; }

  // Pen: line style 0-15, pen width 0-4, colour-table index below 256.
  virtual void SelectPen(uint32_t style, uint32_t width, uint32_t colour);
  // The current pen's style, width and colour.
  void GetPenSelected(uint32_t* style, uint32_t* width, uint32_t* colour) const {
    *style = fPen[0];
    *width = fPen[1];
    *colour = fPen[2];
  }
  virtual void SelectBrush(uint32_t pattern, uint32_t colour);
  // Restarts the dash pattern of the current line style.
  virtual void ResetPosInPatLine();
  // 1 draw, 2 erase; answers the previous mode.
  virtual short SetWrMode(short mode);
  short GetWrMode() const { return fWrMode; }
  virtual void StartPath();
  virtual void EndPath();

  virtual void BeginDrawing(int32_t what);
  virtual void EndDrawing(BaseDD* base);

  // A segment clipped by the clip volume; newStroke is true for the first segment of a stroke.
  virtual void DrawSeg(XPoint3 const& p1, XPoint3 const& p2, unsigned char newStroke);
  // A point mark (kind 7 marks the characteristic points of selected elements).
  virtual void DrawMarker(XPoint3 const* p, int kind, uint32_t colour);
  // One line of text.
  virtual void DrawText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                        double layoutWidth, char const* text);
  virtual short DrawBloc(Bloc& block);
  virtual short DrawCercle(Cercle& circle);
  virtual short DrawSegment3(Segment3& segment);
  // Unless the multiface mode is 1 or the multiface is a wall's face, its facets; then, unless the
  // mode is 2, every segment whose two points differ. Recorded with the facets' corners then the
  // segments' ends, and the mode, facet count and segment count drawn.
  virtual void DrawMultiFace(MultiFace& mesh);
  // A point element at its position (recorded with it).
  virtual void DrawPntB(PntB& point);
  // A segment lying in the working plane.
  virtual void DrawSegTrav(XPoint3 const& a, XPoint3 const& b);
  virtual void DrawOptBlocTrav(XPoint3 const* corners);
  // Widens the caller's box (min, max) to hold every line of a text that has characters (the
  // first line always counts): each line's origin and the tips of its height and width vectors.
  // Lines step down the height vector by the spacing (1 when 0); texts are read up to 2047
  // characters.
  static void EncombrementText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width,
                               double spacing, char const* text, XPoint3& min, XPoint3& max);

  // The context's drawing visitor; null until the drawing subsystem gives it one.
  virtual ProcDessin* GetProcDessin() { return nullptr; }
  virtual Projection* GetProj() { return nullptr; }

  void GetPlanTravail(XPlan& plane) const { plane = fPlanTravail; }
  void GetPlanTravail(XPoint3& origin, XVecteur3& normal) const;
  void SetPlanTravail(XPoint3& origin, XVecteur3& normal);

  // The clip volume, absent by default (not owned).
  EqListe* GetClipVolume() const { return fClipVolume; }
  void SetClipVolume(EqListe* clip) { fClipVolume = clip; }
  // Set when the clip volume was rebuilt: the next database trace re-tests every element against it.
  void MakeNewClip() { fNewClip = 1; }
  void SetNewClip(unsigned char on) { fNewClip = on; }
  bool IsNewClip() const { return fNewClip != 0; }
  // 0 none, 2 clip by the working plane, 3 working-plane sections only.
  short GetTypeClip() const { return fTypeClip; }
  void SetTypeClip(short type) { fTypeClip = type; }
  short GetTypeProj() const { return fTypeProj; }
  void SetTypeProj(short type) { fTypeProj = type; }
  // The observer used for picking: the current camera's observer.
  XPoint3 GetObsClic() const { return fPhotos[fIndexPhoto].fObservateur; }
  // A point of the projection plane (the current camera's target) and its normal, towards the
  // observer.
  void GetPlanProj(XPoint3& origin, XVecteur3& normal) const;
  // Rebuilds the clip volume for the current projection, scale and clip type.
  virtual void MiseAJourClipVol();

  // Scale centre and scale as numerator and denominator.
  void GetScale(XPoint2* centre, int32_t* numerator, int32_t* denominator) const;
  virtual void SetScale(XPoint2* centre, int32_t numerator, int32_t denominator, unsigned char redraw);

  // Camera slots 0 to 6, one per view kind.
  void InitProjectionPhoto(uint32_t slot, Photo& photo);
  void SelectPhoto(uint32_t slot, Photo photo);
  void GetPhoto(uint32_t slot, Photo* photo) const;
  uint32_t GetIndexPhoto() const { return fIndexPhoto; }
  void GetCurrentPhoto(Photo* photo) const { GetPhoto(fIndexPhoto, photo); }

  // Perspective mode: a hidden-line result is on show.
  bool IsPers() const { return fPers; }
  void SetPers(bool on) { fPers = on; }
  // The view's hidden-line run parameters, created by the first call; the call is recorded.
  virtual void InitPrmPers();
  PrmPers* GetPrmPers() const { return fPrmPers.get(); }
  // Copies the off-screen picture to the screen (when due, or always when forced); recorded.
  virtual void FlushPixMap(bool force);
  // The pass of the database trace: 2 faces, 1 lines, 0 outside a trace.
  short GetPasseTrace() const { return fDrawingPass; }
  void SetPasseTrace(short pass) { fDrawingPass = pass; }

  // Read by elements while they trace: the pass (1 or 2), wire-frame rendering (mode 1), and the
  // direct-drawing switch that bypasses the OpenGL display lists.
  short fDrawingPass = 1;
  // How multifaces are drawn: 1 segments only, 2 facets only, any other value both. Callers save
  // and restore it around a drawing.
  short fMultiFaceMode = 0;
  short fRenderMode = 0;
  unsigned char fDirectDrawing = 0;

  // ---- OpenGL: the view's context (not owned; null when the view does not draw through OpenGL)
  // and the size of its drawing area.
  zun::platform::GL* GetGL() const { return fGL; }
  void SetGL(zun::platform::GL* gl) { fGL = gl; }
  void GetGLWidthHeight(int32_t& width, int32_t& height) const {
    width = fGLWidth;
    height = fGLHeight;
  }
  void SetGLWidthHeight(int32_t width, int32_t height) {
    fGLWidth = width;
    fGLHeight = height;
  }
  // Shows the frame drawn; recorded.
  virtual void SwapBuffers() {
    Record({"SwapBuffers", {}, {}, {}});
    if (fGL != nullptr) fGL->SwapBuffers();
  }
  // Load the current OpenGL matrix (the caller selects it) from the camera of `slot`: its viewing
  // transform, and its volume for a drawing area of width x height holding the box (min, max).
  // The recording context records them, and loads them when it has an OpenGL context; a camera
  // that cannot give them leaves the matrix as it was.
  virtual void GL_MatrixView(uint32_t slot) {
    Record({"GL_MatrixView", {}, {slot}, {}});
    if (fGL != nullptr && slot < kNbPhotos) fPhotos[slot].GL_MatrixView(slot, *fGL);
  }
  virtual void GL_MatrixProjection(uint32_t slot, int32_t width, int32_t height, XPoint3 const& min,
                                   XPoint3 const& max) {
    Record({"GL_MatrixProjection", {min, max}, {slot, width, height}, {}});
    if (fGL != nullptr && slot < kNbPhotos) fPhotos[slot].GL_MatrixProjection(slot, width, height, min, max, *fGL);
  }
  // The 16-bit red, green and blue of colour-table index `colour`. The recording context has no
  // colour table: index k is the grey k * 257 (white from 255 up).
  virtual void AdaptRgb(uint32_t colour, uint16_t rgb[3]) const {
    uint16_t const grey = colour >= 255 ? 0xFFFF : static_cast<uint16_t>(colour * 257);
    rgb[0] = rgb[1] = rgb[2] = grey;
  }
  // Set while the view compiles a tool's feedback into the tool list: frames are not drawn then.
  unsigned char fCompilingFeedback = 0;
  // Asks for every display list to be rebuilt; the database's rebuild of its lists clears it.
  unsigned char fRebuildAllGL = 0;

  // The device that draws this context's view (not owned); null while the context only records.
  TDessinDevice* GetDevice() const { return fDevice; }
  void SetDevice(TDessinDevice* device) { fDevice = device; }

  // What was drawn, in order.
  std::vector<zun::DrawCall> const& Calls() const { return fCalls; }
  void ClearCalls() { fCalls.clear(); }

 protected:
  void Record(zun::DrawCall call) { fCalls.push_back(std::move(call)); }

 private:
  std::vector<zun::DrawCall> fCalls;
  uint32_t fPen[3] = {0, 0, 0};
  XPlan fPlanTravail;
  EqListe* fClipVolume = nullptr;
  zun::platform::GL* fGL = nullptr;
  TDessinDevice* fDevice = nullptr;
  int32_t fGLWidth = 0;
  int32_t fGLHeight = 0;
  unsigned char fNewClip = 0;
  bool fPers = false;
  std::unique_ptr<PrmPers> fPrmPers;
  short fWrMode = kWriteDraw;
  short fTypeClip = 0;
  short fTypeProj = 0;
  XPoint2 fScaleCentre;
  int32_t fNumer = 1;
  int32_t fDenom = 5000;
  Photo fPhotos[kNbPhotos];
  uint32_t fIndexPhoto = 0;
};
