#include "drawing/TDessinPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/TAngle.h"
#include "drawing/DessinSystem.h"
#include "drawing/Fontes.h"
#include "platform/graphics/Fonts.h"
#include "platform/print/PostScriptWriter.h"
#include "prefs/PrintingParam.h"

using zun::platform::PostScriptSink;

unsigned char PS_USE_POSTSCRIPT = 1;
const char* PS_EOL = "\r";
float PS_LINEWIDTH[5] = {0.0f, 3.0f, 6.0f, 9.0f, 12.0f};

namespace {

// A printer file is read in pieces of at most this many characters, as a line of it at most.
constexpr std::size_t kMaxFileLine = 1023;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  int const n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof text) return std::string(text, static_cast<std::size_t>(n));
  std::string longer(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(longer.data(), longer.size(), format, args);
  va_end(args);
  longer.resize(static_cast<std::size_t>(n));
  return longer;
}

// Dash arrays per line style, in multiples of the width factor; empty: solid.
struct Dash {
  int count;
  int lengths[10];
};

const Dash kDashes[16] = {
    {0, {}},
    {2, {20, 10}},
    {2, {10, 7}},
    {4, {3, 6, 50, 6}},
    {6, {3, 6, 3, 6, 50, 6}},
    {2, {50, 50}},
    {4, {3, 6, 75, 6}},
    {6, {3, 6, 3, 6, 75, 6}},
    {8, {3, 6, 3, 6, 3, 6, 75, 6}},
    {6, {3, 6, 75, 6, 75, 6}},
    {8, {3, 6, 3, 6, 75, 6, 75, 6}},
    {10, {3, 6, 3, 6, 3, 6, 75, 6, 75, 6}},
    {4, {25, 6, 75, 6}},
    {6, {25, 6, 25, 6, 75, 6}},
    {2, {3, 75}},
    {2, {75, 3}},
};

uint32_t WidthIndex(uint32_t width) { return width > 4 ? 0 : width; }

}  // namespace

void ResetPostScriptOptions(PrintingParam const* param) {
  for (int i = 0; i < 5; ++i) {
    PS_LINEWIDTH[i] = param != nullptr ? static_cast<float>(10.0 * param->epaisseurs[i].Get())
                                       : static_cast<float>(3 * i);
  }
}

int32_t TemporaireResetPen(std::string& buffer, uint32_t width, uint32_t style) {
  std::size_t const before = buffer.size();
  buffer += Format("%s %.2f setlinewidth ", PS_EOL, static_cast<double>(PS_LINEWIDTH[WidthIndex(width)]));
  int const m = std::max(2, static_cast<int>(WidthIndex(width)) + 1);
  Dash const& dash = style < 16 ? kDashes[style] : kDashes[0];
  buffer += '[';
  for (int i = 0; i < dash.count; ++i) {
    if (i > 0) buffer += ' ';
    buffer += std::to_string(dash.lengths[i] * m);
  }
  buffer += "] 0 setdash ";
  buffer += Format("%s ", PS_EOL);
  return static_cast<int32_t>(buffer.size() - before);
}

TDessinPrinter::TDessinPrinter() = default;

std::string TDessinPrinter::PenText() const {
  std::string text;
  TemporaireResetPen(text, fWidthSet, fStyleSet);
  return text;
}

void TDessinPrinter::StartPostScript() {
  if (fPSState == kBlockOpen) return;
  // The page picture's pen is parked where the job's page set-up wants it.
  if (fContext == nullptr) fRaster.MoveTo(fQDOrigin[0], fQDOrigin[1]);
  if (fPostScript != nullptr) fPostScript->PicComment(PostScriptSink::kPostScriptBegin, nullptr, 0);
  fPSState = kBlockOpen;
}

void TDessinPrinter::StopPostScript() {
  if (fPSState != kBlockOpen) return;
  SendPostScript(" stroke ", true);
  if (fPostScript != nullptr) fPostScript->PicComment(PostScriptSink::kPostScriptEnd, nullptr, 0);
  fPSState = kBlockClosed;
  if (fContext == nullptr) fRaster.MoveTo(fQDOrigin[0], fQDOrigin[1]);
}

short TDessinPrinter::SendPostScript(const char* text, bool eol) {
  if (text == nullptr || fPostScript == nullptr) return 0;
  std::string comment(text);
  if (eol) comment += PS_EOL;
  fPostScript->PicComment(PostScriptSink::kPostScriptText, comment.data(), comment.size());
  return 0;
}

void TDessinPrinter::SendPostScriptFile(std::string const* bytes) {
  if (bytes == nullptr) return;
  std::size_t at = 0;
  while (at < bytes->size()) {
    std::size_t const end = bytes->find('\n', at);
    std::size_t length = (end == std::string::npos ? bytes->size() : end + 1) - at;
    length = std::min(length, kMaxFileLine);
    std::string piece = bytes->substr(at, length);
    at += length;
    if (piece.find("FIN") != std::string::npos) break;
    std::replace(piece.begin(), piece.end(), '\n', '\r');
    StartPostScript();
    if (fPostScript != nullptr) fPostScript->PicComment(PostScriptSink::kPostScriptText, piece.data(), piece.size());
  }
}

void TDessinPrinter::SendPrinterFile(const char* name) {
  std::string bytes;
  if (zun::platform::LoadPrinterFile(name, &bytes)) SendPostScriptFile(&bytes);
}

void TDessinPrinter::BeginDrawing(unsigned char partial) {
  TDessin::BeginDrawing(partial);
  if (UsePostScript()) SendPrinterFile(kPrologueName);
  StopPostScript();
}

void TDessinPrinter::EndDrawing(BaseDD* base) {
  if (UsePostScript()) SendPrinterFile(kEpilogueName);
  StopPostScript();
  TDessin::EndDrawing(base);
}

void TDessinPrinter::DrawStyledLine(DevPointReel* p0, DevPointReel* p1) {
  if (!UsePostScript()) {
    TDessin::DrawStyledLine(p0, p1);
    return;
  }
  ResetPen();
  StartPostScript();
  if (!fPostScriptReplaces) TDessin::DrawStyledLine(p0, p1);
  std::string const text =
      PenText() + Format("%.1f %.1f moveto %.1f %.1f lineto stroke ", p0->x, p0->y, p1->x, p1->y);
  SendPostScript(text.c_str(), true);
  StopPostScript();
}

void TDessinPrinter::DrawPLineRc(DevPointReel* points, unsigned short n) {
  ResetPen();
  if (points == nullptr || n == 0) return;
  bool const postScript = UsePostScript();
  if (postScript) {
    StartPostScript();
    SendPostScript(PenText().c_str(), true);
    SendPostScript(Format("%.1f %.1f moveto ", points[0].x, points[0].y).c_str(), true);
  }
  for (unsigned short i = 1; i < n; ++i) {
    if (!postScript || !fPostScriptReplaces) TDessin::DrawStyledLine(&points[i - 1], &points[i]);
    if (postScript) SendPostScript(Format("%.1f %.1f lineto ", points[i].x, points[i].y).c_str(), true);
  }
  if (postScript) StopPostScript();
}

short TDessinPrinter::DrawArcRc(DevRectReel* rect, DevPointReel* p0, DevPointReel* p1, double* angles) {
  if (!UsePostScript()) return TDessin::DrawArcRc(rect, p0, p1, angles);
  if (rect == nullptr || angles == nullptr) return 0;
  ResetPen();
  double const cx = (rect->left + rect->right) / 2;
  double const cy = (rect->top + rect->bottom) / 2;
  double const radius = (std::fabs(rect->right - rect->left) + std::fabs(rect->bottom - rect->top)) / 4;
  StartPostScript();
  if (!fPostScriptReplaces) TDessin::DrawArcRc(rect, p0, p1, angles);
  // The device's y runs down, so the counter-clockwise arc is PostScript's clockwise one from the
  // negated angles.
  TAngle start;
  start.SetAngleRadian(angles[0], 0.0);
  TAngle end;
  end.SetAngleRadian(angles[1], 0.0);
  double const d0 = -start.GetAngleDegres();
  double const d1 = -end.GetAngleDegres();
  std::string text = "stroke " + PenText();
  if (d0 == 0 && d1 == 0) {
    text += Format("%.1f %.1f %.1f 0 360 arc stroke ", cx, cy, radius);
  } else {
    text += Format("%.1f %.1f %.1f %.1f %.1f arcn stroke ", cx, cy, radius, d0, d1);
  }
  SendPostScript(text.c_str(), true);
  StopPostScript();
  return 0;
}

void TDessinPrinter::FillAreaRc(unsigned short n, double* coords) {
  if (!UsePostScript()) {
    TDessin::FillAreaRc(n, coords);
    return;
  }
  // The 1-pixel edge correction of screen fills has no place on a PostScript page.
  int16_t const correction = gCORRIGE_FILL;
  gCORRIGE_FILL = 0;
  TDessin::FillAreaRc(n, coords);
  gCORRIGE_FILL = correction;
}

void TDessinPrinter::DrawTextRc(DevPointReel* p0, DevPointReel* p1, DevPointReel* p2, double size, double ratio,
                                double angle, double slant, unsigned char mirror, const char* text, uint32_t start,
                                uint32_t length) {
  // A PostScript printer's driver would drop the text; where the PostScript stands for the lines
  // alone, the text goes on the page picture with the fills, so that the page keeps its texts.
  if (UsePostScript() && !fPostScriptReplaces) return;
  TDessin::DrawTextRc(p0, p1, p2, size, ratio, angle, slant, mirror, text, start, length);
}

void TDessinPrinter::ResetTextAttributs() {
  if (!TextSizeToApply()) return;
  fScaledSize = std::round(fSize);
  double ascent = 0;
  double descent = 0;
  // The printer asks the font at the truncated size, and sets a whole size.
  if (zun::platform::FontMetrics(WantedFontName(), std::trunc(fSize), &ascent, &descent) && ascent > 0) {
    fScaledSize = std::round((ascent + descent) * fSize / ascent);
  }
}
