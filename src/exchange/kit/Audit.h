// The audit of a drawing: what makes it invalid for the formats (dangling or duplicate handles,
// wrong owners, symbol names with characters the formats refuse, duplicate dictionary keys,
// missing required records), each reported and, with fixing on, repaired.
#pragma once

#include <string>
#include <vector>

#include "exchange/kit/Database.h"

namespace kit {

struct AuditMessage {
  bool isError = true;
  // An error's four fields: what was checked, the value found, the rule it broke, and the value
  // it has now (or would have, with fixing off). Information messages hold their text in name.
  std::string name, value, validation, defaultValue;
};

class AuditReport {
 public:
  std::vector<AuditMessage> messages;
  std::size_t errorCount() const;
  // One line per message: an error's four fields separated by single blanks, information as is.
  std::string text() const;
};

AuditReport AuditDatabase(Database& db, bool fix);

// Whether a symbol name is one the formats take: not empty, no control characters and none of
// < > / \ " : ; ? * | = `.
bool IsValidSymbolName(const std::string& name);

}  // namespace kit
