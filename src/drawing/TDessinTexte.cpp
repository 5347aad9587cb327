// Paragraph texts placed in 3D: broken into lines once at the nominal size, then each line placed
// through the projection (device size, stretch, base-line angle and slant) and drawn by the device.
#include <cmath>
#include <numbers>
#include <string>

#include "drawing/TDessin.h"
#include "elements/texts/Texte.h"
#include "model/StyleTexte.h"
#include "platform/MacRoman.h"
#include "platform/graphics/TextLayout.h"

namespace {

using zun::platform::TextLayoutEngine;

constexpr double kDeuxPi = 2.0 * std::numbers::pi;

// The angle of (dx, dy) in [0, 2 pi); false, `out` untouched, for the null vector.
bool AnglePente(double dx, double dy, double& out) {
  if (dx == 0.0 && dy == 0.0) return false;
  out = std::atan2(dy, dx);
  if (out < 0.0) out += kDeuxPi;
  return true;
}

// A value as the layout's 16.16 fixed numbers hold it.
double Fixed(double v) { return std::trunc(v * 65536.0) / 65536.0; }

}  // namespace

void TDessin::DrawText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                       double layoutWidth, char const* text) {
  XPoint3 h, w;
  h.Init(height);
  w.Init(width);
  Record({"DrawText", {origin, h, w}, {}, text == nullptr ? std::string() : std::string(text)});
  if (text == nullptr || fProj == nullptr) return;
  Nest nest(*this);
  std::string const chars(text);
  std::u16string unicode;
  unicode.reserve(chars.size());
  for (char c : chars) unicode.push_back(static_cast<char16_t>(zun::platform::MacRomanToUnicode(static_cast<unsigned char>(c))));

  double const heightLength = height.Norme();
  double const widthLength = width.Norme();
  // The paragraph width at the nominal size, as the layout takes it.
  double nominal = 0.0;
  if (layoutWidth != 0.0 && heightLength != 0.0) nominal = Fixed(layoutWidth / heightLength * TextLayoutEngine::kNominalSize);
  double const lineWidth = nominal > 0.0 && nominal < TextLayoutEngine::kNoWrap ? nominal : TextLayoutEngine::kNoWrap;
  StyleTexte style;
  GetStyleTexte(style);
  zun::platform::TextFont const font{zun::platform::MacRomanToUtf8(style.GetPoliceName(0)), style.GetFace()};
  std::vector<uint32_t> const breaks = zun::platform::CurrentTextLayout().BreakLines(unicode, font, lineWidth);

  XVecteur3 step = height;
  step.Normer(spacing == 0.0 ? 1.0 : spacing);
  step = -step;
  XVecteur3 baseline = width;
  if (layoutWidth != 0.0) baseline.Normer(layoutWidth);
  int32_t num = 1, den = 1;
  TDessin2D::GetScale(&num, &den);
  double const k = static_cast<double>(num) / den * GetInvUnitX();
  // A projected vector of no length gives no angle: the previous line's stays.
  double a1 = 0.0;
  double slopeA = 0.0;
  XPoint3 p = origin;
  auto const length = static_cast<uint32_t>(unicode.size());
  for (std::size_t i = 0; i <= breaks.size(); ++i) {
    uint32_t const start = i == 0 ? 0 : breaks[i - 1];
    uint32_t const end = i < breaks.size() ? breaks[i] : length;
    if (i > 0) p += step;
    ForgetTextAttributs();
    XPoint2 const q0 = Projette(p);
    XPoint2 const qu = Projette(p + height);
    XPoint2 const qb = Projette(p + baseline);
    XPoint2 const qw = Projette(p + width);
    double const ax = qu.x - q0.x, ay = qu.y - q0.y;
    double const bx = qw.x - q0.x, by = qw.y - q0.y;
    AnglePente(qb.x - q0.x, qb.y - q0.y, a1);
    AnglePente(ax, ay, slopeA);
    double a2 = slopeA - a1;
    if (a2 < 0.0) a2 += kDeuxPi;
    bool const mirror = a2 > std::numbers::pi;
    double const projectedHeight = std::hypot(ax, ay);
    double const sinSlant = std::fabs(std::sin(a2));
    double const size = projectedHeight * k * sinSlant;
    double ratio = 0.0;
    if (projectedHeight != 0.0 && sinSlant != 0.0 && widthLength != 0.0) {
      ratio = heightLength / projectedHeight / sinSlant * (std::hypot(bx, by) / widthLength) * style.GetLargeurSurHauteur();
    }
    XPoint2 const refs[3] = {q0, qb, qu};
    DevPointReel d[3];
    if (UserToDeviceCoord(refs, d, 3) != 0) continue;
    // Justified to the full width unless the line ends with a line break.
    double justify = 0.0;
    if (layoutWidth != 0.0) {
      bool const broken = end > start && (unicode[end - 1] == 10 || unicode[end - 1] == 13);
      if (!broken) justify = Fixed(std::hypot(d[1].x - d[0].x, d[1].y - d[0].y));
    }
    if (Fixed(size) == 0.0) continue;
    SetTextJustification(justify);
    DrawTextRc(&d[0], &d[1], &d[2], size, ratio, a1, a2, mirror ? 1 : 0, chars.c_str(), start, end - start);
    SetTextJustification(0.0);
  }
}

void TDessin::DrawTexte(Texte& text) {
  Record({"DrawTexte", {}, {}, text.GetChars()});
  Nest nest(*this);
  StyleTexte style;
  text.GetStyleTexte(style);
  XPoint3 origin;
  XVecteur3 height, width;
  double spacing = 0.0, paragraphWidth = 0.0;
  text.GetParamDessin(style, origin, height, width, spacing, paragraphWidth);
  SetStyleTexte(style);
  DrawText(origin, height, width, spacing, paragraphWidth, text.GetChars());
}
