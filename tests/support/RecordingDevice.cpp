#include "support/RecordingDevice.h"

#include "drawing/DessinSystem.h"
#include "platform/graphics/Image.h"

namespace zun::test {

std::vector<zun::DrawCall> CallsOf(TDessin const& d, std::string const& op) {
  std::vector<zun::DrawCall> out;
  for (auto const& call : d.Calls()) {
    if (call.op == op) out.push_back(call);
  }
  return out;
}

void BindToPort(TDessin2D& device, zun::platform::Image& port, bool vector, int32_t drawingMode) {
  gUseQuartz = vector ? 1 : 0;
  device.ITDessinDevice(nullptr, 0, 0);
  device.SetDrawingMode(drawingMode);
  device.GetDrawPort(&port, 0);
  device.SetDrawArea(port.Width(), port.Height());
}

short BeginOnPort(TDessin2D& device, zun::platform::Image& port, bool vector, XPoint2 centre, int32_t num,
                  int32_t den) {
  BindToPort(device, port, vector);
  short const answer = device.SetScale(&centre, num, den, 0);
  device.BeginDrawing(0);
  return answer;
}

}  // namespace zun::test
