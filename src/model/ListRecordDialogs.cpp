// The edit dialogs of the unit entries and styles, reduced to their name field:
// enough for the lists' add dialogs to run through the dialog seam. The dialogs with all their
// fields and callbacks belong to the preferences and dialogs subsystem, which replaces this file.
#include <cstring>
#include <string>

#include "base/FourCC.h"
#include "model/ElemD.h"
#include "model/ListRecordHelpers.h"
#include "model/UniteListe.h"
#include "platform/Dialogs.h"

namespace {

// Runs dialog `templateNumber` on the name; on 'okok' the edited name goes to `apply` and the
// answer is 1, otherwise 0.
template <class Apply>
short RunNamedDialog(short templateNumber, zun::DialogLocation& where, const char* name, Apply apply) {
  constexpr uint32_t kName = zun::FourCC("name");
  zun::platform::DialogRequest request;
  request.templateNumber = templateNumber;
  request.h = where.h;
  request.v = where.v;
  request.fields[kName] = name;
  const uint32_t answer = zun::platform::RunEdit(request);
  where.h = request.h;
  where.v = request.v;
  if (answer != zun::kAnswerOK) return 0;
  apply(request.fields[kName]);
  return 1;
}

}  // namespace

