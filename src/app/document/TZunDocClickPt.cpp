// The typed-point dialog of a Control-click: the point given as numbers instead of the clicked one.

#include <cmath>
#include <cstdio>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "model/ELBDD.h"
#include "model/Historique.h"
#include "platform/Dialogs.h"
#include "platform/LongRect.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "tools/base/Fonction.h"

// Where the user last left the dialog's window; (0, 0) for its own place.
CLongPoint_AC gEditLocation;

namespace {

constexpr short kTemplateClickPt = 1028;
constexpr uint32_t kFieldX = zun::FourCC("xxxx");
constexpr uint32_t kFieldY = zun::FourCC("yyyy");
constexpr uint32_t kFieldZ = zun::FourCC("zzzz");
constexpr uint32_t kFieldAbsolute = zun::FourCC("abso");
constexpr uint32_t kAnswerOK = zun::FourCC("okok");
// A coordinate of smaller magnitude shows as 0.
constexpr double kNearZero = 0.001;

std::string LengthText(double value) {
  ELBDD length(std::fabs(value) < kNearZero ? 0.0 : value);
  char text[64] = {};
  length.Get(text);
  return text;
}

// The typed text read in the display unit; the shown value when the text cannot be read.
double ReadLength(std::string const& text, double shown) {
  ELBDD length(shown);
  // The value reads a text of its own (a typed text longer than a field holds is cut).
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
  length.SetStr(buffer);
  double const value = length.Get();
  return std::isfinite(value) ? value : shown;
}

}  // namespace

uint32_t TZunDoc::EditClickPt(XPoint3& point, XPoint3& lastClick) {
  zun::platform::DialogRequest request;
  request.templateNumber = kTemplateClickPt;
  request.h = gEditLocation.h;
  request.v = gEditLocation.v;
  // The dialog opens relative to the last click.
  XPoint3 const relative(point.x - lastClick.x, point.y - lastClick.y, point.z - lastClick.z);
  request.fields[kFieldX] = LengthText(relative.x);
  request.fields[kFieldY] = LengthText(relative.y);
  request.fields[kFieldZ] = LengthText(relative.z);
  request.fields.insert_or_assign(kFieldAbsolute, std::string(1, '0'));
  uint32_t const answer = zun::platform::RunEdit(request);
  gEditLocation = CLongPoint_AC{request.h, request.v};
  if (TZuNView* view = GetZuNView()) view->InvalidateAll();
  if (answer != kAnswerOK) return answer;
  // A field the user typed in counts in the mode the dialog closed in ('abso' on: along the model
  // axes); a field left as shown keeps the clicked point's coordinate.
  bool const absolute = request.fields[kFieldAbsolute] == "1";
  auto coordinate = [&](uint32_t field, std::string const& shown, double clicked, double origin) {
    std::string const& typed = request.fields[field];
    if (typed == shown) return clicked;
    return (absolute ? 0.0 : origin) + ReadLength(typed, clicked - (absolute ? 0.0 : origin));
  };
  point = XPoint3(coordinate(kFieldX, LengthText(relative.x), point.x, lastClick.x),
                  coordinate(kFieldY, LengthText(relative.y), point.y, lastClick.y),
                  coordinate(kFieldZ, LengthText(relative.z), point.z, lastClick.z));
  // The tool's capture becomes the typed point, free, seen at its working-plane coordinates along
  // the grid's axes.
  if (Fonction* tool = fonctionActive) {
    XPoint2 plane(point.x, point.y);
    TDessin* const d = GetDessin();
    if (Projection* proj = d != nullptr ? d->GetProj() : nullptr) plane = proj->BDDToTrav2(point);
    double const g = fPrefDoc != nullptr && fPrefDoc->fTrame != nullptr ? fPrefDoc->fTrame->angle.Get() : 0.0;
    if (g != 0) {
      double const c = std::cos(g);
      double const s = std::sin(g);
      plane = XPoint2(c * plane.x + s * plane.y, -s * plane.x + c * plane.y);
    }
    PntC free;
    XPoint3 at = point;
    free.Init(&at);
    tool->SetLastPntS(&plane, &free, &point, &plane);
  }
  return answer;
}
