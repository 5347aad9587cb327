#include "exchange/TextPointFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

#include "database/BaseDD.h"
#include "elements/points/PntB.h"
#include "exchange/TFileText.h"
#include "prefs/PntBParam.h"

namespace zun::exchange {

namespace {

// One whole number at `p` (after blanks), within 32 bits; p moves past it.
bool ReadInteger(const char*& p, double& value) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '\0') return false;
  errno = 0;
  char* end = nullptr;
  long const v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  // The number must end at a blank or at the end of the line ("12abc" is no number).
  if (*end != '\0' && *end != ' ' && *end != '\t') return false;
  value = static_cast<double>(v);
  p = end;
  return true;
}

}  // namespace

bool ParsePointLine(const char* line, XPoint3& point) {
  if (line == nullptr) return false;
  const char* p = line;
  double v[3] = {0, 0, 0};
  for (double& value : v)
    if (!ReadInteger(p, value)) return false;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '\0') return false;
  point.Init(10.0 * v[0], 10.0 * v[1], 10.0 * v[2]);
  return true;
}

uint32_t AddTextPoints(BaseDD& base, PntBParam* param, const TFileText& reader) {
  double const force = param != nullptr ? static_cast<double>(param->Force.Get()) : 0.0;
  uint32_t added = 0;
  uint32_t const n = reader.GetNbLine();
  for (uint32_t i = 1; i <= n; ++i) {
    XPoint3 point;
    if (!ParsePointLine(reader.Line(i), point)) continue;
    void* room = base.GetNouveau(sizeof(PntB));
    if (room == nullptr) break;
    auto* element = new (room) PntB;
    element->SetTailleMax(sizeof(PntB));
    element->SetTaille(sizeof(PntB));
    element->IPntB(&point, &base, param, force);
    // One snapshot before the first point: the whole import is one undo step.
    if (base.AjouterElement(element, added == 0 ? 1 : 0, 0) == -1) break;
    ++added;
  }
  base.Unlock();
  return added;
}

}  // namespace zun::exchange
