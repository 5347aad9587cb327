// The drawing context of the print view: elements draw on it as they draw on a view's context,
// and its device draws every line, polyline and arc twice: through the device's own roads (the page
// picture of the print job), and, while PostScript is in use, as PostScript text handed to the
// job's PostScript sink in begin / text / end comments. The text sets the pen's line width and dash
// and strokes the primitive in device coordinates (y downward). The prologue and epilogue printer
// files are sent at the beginning and end of each printed drawing.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/TDessin.h"

class PrintingParam;

namespace zun::platform {
class PostScriptSink;
}

// Send PostScript (1 at start); the print handler clears it for a print job without PostScript.
extern unsigned char PS_USE_POSTSCRIPT;
// End of line of the PostScript text: a carriage return.
extern const char* PS_EOL;
// Line width per width index 0-4, in device units.
extern float PS_LINEWIDTH[5];

// The line widths: 3 x index without parameters, else 10 x the printing pen width in millimetres.
void ResetPostScriptOptions(PrintingParam const* param);
// Appends to `buffer` the PostScript that sets the line width of width index `width` and the dash
// of line style `style`; answers the number of characters added.
int32_t TemporaireResetPen(std::string& buffer, uint32_t width, uint32_t style);

class TDessinPrinter : public TDessin {
 public:
  static constexpr unsigned char kBlockOpen = 190;
  static constexpr unsigned char kBlockClosed = 191;
  static constexpr const char* kPrologueName = "PS_BEGIN.ZUN";
  static constexpr const char* kEpilogueName = "PS_END.ZUN";

  TDessinPrinter();

  // Where the PostScript goes (not owned); without one the printer draws as the device does.
  void SetPostScriptSink(zun::platform::PostScriptSink* sink) { fPostScript = sink; }
  // PostScript is in use: switched on and a sink bound.
  bool UsePostScript() const { return PS_USE_POSTSCRIPT != 0 && fPostScript != nullptr; }
  // The sink's PostScript stands for the lines, polylines and arcs it carries, as a PostScript
  // printer's driver runs it instead of the drawing beside it: those are then not drawn on the
  // page picture too, which keeps only what went without PostScript (the fills), and the texts,
  // which the PostScript leaves out. Off at first.
  void SetPostScriptReplacesDrawing(bool replaces) { fPostScriptReplaces = replaces; }

  void SetQDOrigin(int16_t h, int16_t v) {
    fQDOrigin[0] = h;
    fQDOrigin[1] = v;
  }
  bool IsInPostScriptMode() const { return fPSState == kBlockOpen; }
  void StartPostScript();
  void StopPostScript();
  // Sends the text (followed by the end of line when eol is set); a null text sends nothing. 0.
  short SendPostScript(const char* text, bool eol);
  // Sends a printer file's lines as they stand (line feeds turned into carriage returns), read
  // at most 1023 characters at a time, inside a block opened before the first; a piece holding
  // "FIN" ends the file unsent. Null bytes (a missing file) send nothing.
  void SendPostScriptFile(std::string const* bytes);

  void BeginDrawing(unsigned char partial) override;
  void EndDrawing(BaseDD* base) override;

  void DrawStyledLine(DevPointReel* p0, DevPointReel* p1) override;
  void DrawPLineRc(DevPointReel* points, unsigned short n) override;
  short DrawArcRc(DevRectReel* rect, DevPointReel* p0, DevPointReel* p1, double* angles) override;
  using TDessin::DrawArcRc;
  void FillAreaRc(unsigned short n, double* coords) override;
  void DrawTextRc(DevPointReel* p0, DevPointReel* p1, DevPointReel* p2, double size, double ratio, double angle,
                  double slant, unsigned char mirror, const char* text, uint32_t start, uint32_t length) override;
  void ResetTextAttributs() override;

 private:
  // The pen text of the applied width and style.
  std::string PenText() const;
  void SendPrinterFile(const char* name);

  unsigned char fPSState = kBlockClosed;
  int16_t fQDOrigin[2] = {0, 0};
  zun::platform::PostScriptSink* fPostScript = nullptr;
  bool fPostScriptReplaces = false;
};
