// The exports of the output formats. Their writers belong to the exchange formats, which this
// build does not have: each says so and answers a failure without writing a byte, so that the save
// drops its temporary file and no half-written or empty export is left behind.
#include "database/BaseDD.h"
#include "prefs/Messages.h"

namespace {

constexpr short kMsgExportUnavailable = 451;
constexpr short kMsgQd3dUnavailable = 452;

short Refuse(short message) {
  Alerte(message);
  return -1;
}

}  // namespace

short BaseDD::WritePICTbmpFile(TZunFile*, TZunDoc*) { return Refuse(kMsgExportUnavailable); }
short BaseDD::WritePICTvecFile(TZunFile*, TZunDoc*) { return Refuse(kMsgExportUnavailable); }
short BaseDD::WriteMetreFile(TZunFile*, TZunDoc*) { return Refuse(kMsgExportUnavailable); }
short BaseDD::WriteHPGL2File(TZunFile*, TZunDoc*) { return Refuse(kMsgExportUnavailable); }
short BaseDD::WriteYolvertFile(TZunFile*, TZunDoc*) { return Refuse(kMsgExportUnavailable); }
// QuickDraw 3D scenes (formats 8 and 9) have no writer at all: refused rather than an empty file
// reported as written.
short BaseDD::WriteQd3dFile(TZunFile*, TZunDoc*) { return Refuse(kMsgQd3dUnavailable); }
