#include "support/RecordingDevice.h"

#include "drawing/DessinSystem.h"
#include "platform/graphics/Image.h"

namespace zun::test {

std::vector<DeviceCall> RecordingDevice::Calls(const std::string& op) const {
  std::vector<DeviceCall> out;
  for (const DeviceCall& call : calls) {
    if (call.op == op) out.push_back(call);
  }
  return out;
}

void RecordingDevice::MoveToRc(double x, double y) {
  Log("MoveToRc", {x, y});
  TDessin2D::MoveToRc(x, y);
}

void RecordingDevice::LineToRc(double x, double y) {
  Log("LineToRc", {x, y});
  TDessin2D::LineToRc(x, y);
}

void RecordingDevice::DrawStyledLine(DevPointReel* p0, DevPointReel* p1) {
  Log("DrawStyledLine", {p0->x, p0->y, p1->x, p1->y});
  TDessin2D::DrawStyledLine(p0, p1);
}

void RecordingDevice::DrawPoint(double x, double y) {
  Log("DrawPoint", {x, y});
  TDessin2D::DrawPoint(x, y);
}

void RecordingDevice::StartPath() {
  Log("StartPath", {});
  TDessin2D::StartPath();
}

void RecordingDevice::EndPath() {
  Log("EndPath", {});
  TDessin2D::EndPath();
}

short RecordingDevice::DrawArcRc(DevRectReel* rect, DevPointReel* p0, DevPointReel* p1, double* angles) {
  Log("DrawArcRect", {rect->left, rect->top, rect->right, rect->bottom, angles[0], angles[1]});
  return TDessin2D::DrawArcRc(rect, p0, p1, angles);
}

short RecordingDevice::DrawArcRc(DevPointReel centre, double radius, double a0, double a1) {
  Log("DrawArcCentre", {centre.x, centre.y, radius, a0, a1});
  return TDessin2D::DrawArcRc(centre, radius, a0, a1);
}

void RecordingDevice::FillAreaRc(unsigned short n, double* coords) {
  std::vector<double> args{static_cast<double>(n)};
  args.insert(args.end(), coords, coords + 2 * n);
  Log("FillAreaRc", std::move(args));
  TDessin2D::FillAreaRc(n, coords);
}

void RecordingDevice::FillRectRc(DevRectReel* rect) {
  Log("FillRectRc", {rect->left, rect->top, rect->right, rect->bottom});
  TDessin2D::FillRectRc(rect);
}

void RecordingDevice::EraseRectRc(DevRectReel* rect) {
  Log("EraseRectRc", {rect->left, rect->top, rect->right, rect->bottom});
  TDessin2D::EraseRectRc(rect);
}

void RecordingDevice::DrawTextRc(DevPointReel* p0, DevPointReel* p1, DevPointReel* p2, double size, double ratio,
                                 double angle, double slant, unsigned char mirror, const char* text, uint32_t start,
                                 uint32_t length) {
  Log("DrawTextRc", {p0->x, p0->y, size, static_cast<double>(length)});
  TDessin2D::DrawTextRc(p0, p1, p2, size, ratio, angle, slant, mirror, text, start, length);
}

void RecordingDevice::ResetPen() {
  TDessin2D::ResetPen();
  Log("ResetPen", {static_cast<double>(fStyleSet), static_cast<double>(fWidthSet), static_cast<double>(fColourSet)});
}

void BindToPort(TDessin2D& device, zun::platform::Image& port, bool vector, int32_t drawingMode) {
  gUseQuartz = vector ? 1 : 0;
  device.ITDessinDevice(nullptr, 0, 0);
  device.SetDrawingMode(drawingMode);
  device.GetDrawPort(&port, 0);
  device.SetDrawArea(port.Width(), port.Height());
}

}  // namespace zun::test
