// A 2D drawing layer, or a whole drawing context, whose device calls are logged (operation name
// and numeric arguments) before they go on to the real device, so tests read what was asked of
// the device; with a port bound the pixels are drawn as well.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "drawing/TDessin.h"
#include "drawing/TDessin2D.h"

namespace zun::platform {
class Image;
}

namespace zun::test {

struct DeviceCall {
  std::string op;
  std::vector<double> args;
};

template <class Base>
class DeviceRecorder : public Base {
 public:
  std::vector<DeviceCall> calls;

  // The calls of one operation, in order.
  std::vector<DeviceCall> Calls(const std::string& op) const {
    std::vector<DeviceCall> out;
    for (const DeviceCall& call : calls) {
      if (call.op == op) out.push_back(call);
    }
    return out;
  }
  std::size_t Count(const std::string& op) const { return Calls(op).size(); }

  void MoveToRc(double x, double y) override {
    Log("MoveToRc", {x, y});
    Base::MoveToRc(x, y);
  }
  void LineToRc(double x, double y) override {
    Log("LineToRc", {x, y});
    Base::LineToRc(x, y);
  }
  void DrawStyledLine(DevPointReel* p0, DevPointReel* p1) override {
    Log("DrawStyledLine", {p0->x, p0->y, p1->x, p1->y});
    Base::DrawStyledLine(p0, p1);
  }
  void DrawPoint(double x, double y) override {
    Log("DrawPoint", {x, y});
    Base::DrawPoint(x, y);
  }
  void StartPath() override {
    Log("StartPath", {});
    Base::StartPath();
  }
  void EndPath() override {
    Log("EndPath", {});
    Base::EndPath();
  }
  short DrawArcRc(DevRectReel* rect, DevPointReel* p0, DevPointReel* p1, double* angles) override {
    Log("DrawArcRect", {rect->left, rect->top, rect->right, rect->bottom, angles[0], angles[1]});
    return Base::DrawArcRc(rect, p0, p1, angles);
  }
  short DrawArcRc(DevPointReel centre, double radius, double a0, double a1) override {
    Log("DrawArcCentre", {centre.x, centre.y, radius, a0, a1});
    return Base::DrawArcRc(centre, radius, a0, a1);
  }
  void DrawPLineRc(DevPointReel* points, unsigned short n) override {
    std::vector<double> args{static_cast<double>(n)};
    for (unsigned short i = 0; i < n; ++i) args.insert(args.end(), {points[i].x, points[i].y});
    Log("DrawPLineRc", std::move(args));
    Base::DrawPLineRc(points, n);
  }
  void FillAreaRc(unsigned short n, double* coords) override {
    std::vector<double> args{static_cast<double>(n)};
    args.insert(args.end(), coords, coords + 2 * n);
    Log("FillAreaRc", std::move(args));
    Base::FillAreaRc(n, coords);
  }
  void FillRectRc(DevRectReel* rect) override {
    Log("FillRectRc", {rect->left, rect->top, rect->right, rect->bottom});
    Base::FillRectRc(rect);
  }
  void EraseRectRc(DevRectReel* rect) override {
    Log("EraseRectRc", {rect->left, rect->top, rect->right, rect->bottom});
    Base::EraseRectRc(rect);
  }
  void DrawTextRc(DevPointReel* p0, DevPointReel* p1, DevPointReel* p2, double size, double ratio, double angle,
                  double slant, unsigned char mirror, const char* text, uint32_t start, uint32_t length) override {
    // Then the line's start, the stretch, base-line and slant angles, the mirror flag and the
    // width the line is justified to (0 when it is not).
    Log("DrawTextRc", {p0->x, p0->y, size, static_cast<double>(length), static_cast<double>(start), ratio, angle, slant,
                       static_cast<double>(mirror), this->GetTextJustification()});
    Base::DrawTextRc(p0, p1, p2, size, ratio, angle, slant, mirror, text, start, length);
  }
  // Logged with the state it leaves applied: style, width, colour.
  void ResetPen() override {
    Base::ResetPen();
    Log("ResetPen", {static_cast<double>(this->fStyleSet), static_cast<double>(this->fWidthSet),
                     static_cast<double>(this->fColourSet)});
  }

 private:
  void Log(std::string op, std::vector<double> args) { calls.push_back({std::move(op), std::move(args)}); }
};

// The device calls of a 2D layer.
using RecordingDevice = DeviceRecorder<TDessin2D>;
// The device calls of a drawing context, besides its own call log.
using RecordingContext = DeviceRecorder<TDessin>;

// The calls of one operation in a context's call log, in order.
std::vector<zun::DrawCall> CallsOf(TDessin const& d, std::string const& op);

// Puts the device on the vector or raster road, binds it to the port, gives it the drawing mode
// (0: no off-screen buffer) and makes the port's size its drawing area.
void BindToPort(TDessin2D& device, zun::platform::Image& port, bool vector, int32_t drawingMode = 0);
// Binds the device to the port as above, sets the scale num / den around the centre and begins a
// drawing; the scale's answer.
short BeginOnPort(TDessin2D& device, zun::platform::Image& port, bool vector, XPoint2 centre, int32_t num,
                  int32_t den);

}  // namespace zun::test
