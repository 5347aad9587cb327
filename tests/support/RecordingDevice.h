// A 2D drawing layer whose device calls are logged (operation name and numeric arguments) before
// they go on to the real device, so tests read what was asked of the device; with a port bound
// the pixels are drawn as well.
#pragma once

#include <string>
#include <vector>

#include "drawing/TDessin2D.h"

namespace zun::platform {
class Image;
}

namespace zun::test {

struct DeviceCall {
  std::string op;
  std::vector<double> args;
};

class RecordingDevice : public TDessin2D {
 public:
  std::vector<DeviceCall> calls;

  // The calls of one operation, in order.
  std::vector<DeviceCall> Calls(const std::string& op) const;
  std::size_t Count(const std::string& op) const { return Calls(op).size(); }

  void MoveToRc(double x, double y) override;
  void LineToRc(double x, double y) override;
  void DrawStyledLine(DevPointReel* p0, DevPointReel* p1) override;
  void DrawPoint(double x, double y) override;
  void StartPath() override;
  void EndPath() override;
  short DrawArcRc(DevRectReel* rect, DevPointReel* p0, DevPointReel* p1, double* angles) override;
  short DrawArcRc(DevPointReel centre, double radius, double a0, double a1) override;
  void FillAreaRc(unsigned short n, double* coords) override;
  void FillRectRc(DevRectReel* rect) override;
  void EraseRectRc(DevRectReel* rect) override;
  void DrawTextRc(DevPointReel* p0, DevPointReel* p1, DevPointReel* p2, double size, double ratio, double angle,
                  double slant, unsigned char mirror, const char* text, uint32_t start, uint32_t length) override;
  // Logged with the state it leaves applied: style, width, colour.
  void ResetPen() override;

 private:
  void Log(std::string op, std::vector<double> args) { calls.push_back({std::move(op), std::move(args)}); }
};

// Puts the device on the vector or raster road, binds it to the port, gives it the drawing mode
// (0: no off-screen buffer) and makes the port's size its drawing area.
void BindToPort(TDessin2D& device, zun::platform::Image& port, bool vector, int32_t drawingMode = 0);

}  // namespace zun::test
