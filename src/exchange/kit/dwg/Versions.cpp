#include "exchange/kit/dwg/Versions.h"

#include "exchange/kit/OdError.h"

namespace kit::dwg {

namespace {

constexpr VersionInfo kVersions[] = {
    {"AC1.2", "DWG 1.2", Support::kTooOld, Release::kR13},
    {"AC1.40", "DWG 1.40", Support::kTooOld, Release::kR13},
    {"AC1.50", "DWG 2.0", Support::kTooOld, Release::kR13},
    {"AC2.10", "DWG 2.10", Support::kTooOld, Release::kR13},
    {"AC1001", "DWG 2.2", Support::kTooOld, Release::kR13},
    {"AC1002", "DWG 2.5", Support::kTooOld, Release::kR13},
    {"AC1003", "DWG 2.6", Support::kTooOld, Release::kR13},
    {"AC1004", "DWG R9", Support::kTooOld, Release::kR13},
    {"AC1006", "DWG R10", Support::kTooOld, Release::kR13},
    {"AC1009", "DWG R11/R12", Support::kNotYet, Release::kR13},
    {"AC1012", "DWG R13", Support::kRead, Release::kR13},
    {"AC1014", "DWG R14", Support::kRead, Release::kR14},
    {"AC1015", "DWG 2000", Support::kRead, Release::kR2000},
    {"AC1018", "DWG 2004", Support::kRead, Release::kR2004},
    {"AC1021", "DWG 2007", Support::kRead, Release::kR2007},
    {"AC1024", "DWG 2010", Support::kTooNew, Release::kR2000},
    {"AC1027", "DWG 2013", Support::kTooNew, Release::kR2000},
    {"AC1032", "DWG 2018", Support::kTooNew, Release::kR2000},
};

std::string Refusal(const VersionInfo& v, bool writing) {
  std::string const head = std::string(v.release) + " (" + v.code + ")";
  if (writing) return head + " is not written: save as DWG 2007, 2004, 2000, R14 or R13, or as DXF";
  switch (v.support) {
    case Support::kTooNew: return head + " is not read: save it as DWG 2007 or older, or as DXF";
    case Support::kTooOld: return head + " is not read: save it as DWG R12 or newer, or as DXF";
    case Support::kNotYet: return head + " is not read yet: save it as DWG 2007, 2004, 2000, R14 or R13, or as DXF";
    case Support::kRead: break;
  }
  return head;
}

}  // namespace

const VersionInfo* FindVersion(std::string_view first) {
  for (const VersionInfo& v : kVersions) {
    std::string_view const code(v.code);
    if (first.substr(0, code.size()) != code) continue;
    // The short early codes are followed by a zero byte or the end.
    if (code.size() < 6 && first.size() > code.size() && first[code.size()] != '\0') continue;
    return &v;
  }
  return nullptr;
}

bool LooksLikeDwg(std::string_view first) {
  if (first.size() < 6 || first[0] != 'A' || first[1] != 'C') return false;
  for (std::size_t i = 2; i < 6; ++i)
    if (!((first[i] >= '0' && first[i] <= '9') || first[i] == '.' || (first[i] == '\0' && i >= 5))) return false;
  return true;
}

const VersionInfo& CheckReadable(std::string_view first) {
  const VersionInfo* v = FindVersion(first);
  if (!v) throw OdError(ErrorCode::kNotADrawing, "not a DWG drawing");
  if (v->support != Support::kRead) throw OdError(ErrorCode::kUnsupportedVersion, Refusal(*v, false));
  return *v;
}

const VersionInfo& CheckWritable(const std::string& code) {
  const VersionInfo* v = FindVersion(code);
  if (!v || code.size() != 6) throw OdError(ErrorCode::kUnsupportedVersion, "\"" + code + "\" is no DWG version");
  if (v->support != Support::kRead) throw OdError(ErrorCode::kUnsupportedVersion, Refusal(*v, true));
  return *v;
}

}  // namespace kit::dwg
