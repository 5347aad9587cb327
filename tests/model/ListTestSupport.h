// Helpers of the tests of the document's named lists: scripted dialogs installed for one test,
// and list chunks built from their records' golden bytes.
#pragma once

#include <cstdint>
#include <string>

#include "LeBytes.h"
#include "platform/Dialogs.h"

namespace zun::test {

inline constexpr uint32_t kOK = 0x6F6B6F6B;      // 'okok'
inline constexpr uint32_t kCancel = 0x63616E63;  // 'canc'
inline constexpr uint32_t kNameField = 0x6E616D65;  // 'name'

// The dialogs answer from a script for the life of this object.
class ScriptedDialogScope {
 public:
  ScriptedDialogScope() { zun::platform::SetDialogService(&fDialogs); }
  ~ScriptedDialogScope() { zun::platform::SetDialogService(nullptr); }
  ScriptedDialogScope(const ScriptedDialogScope&) = delete;
  ScriptedDialogScope& operator=(const ScriptedDialogScope&) = delete;

  // An edit dialog confirmed with a typed name.
  void ConfirmName(const std::string& name) {
    zun::platform::ScriptedDialogs::Answer answer;
    answer.code = kOK;
    answer.typed[kNameField] = name;
    fDialogs.Push(answer);
  }
  void Answer(uint32_t code) { fDialogs.Push(code); }
  const std::vector<zun::platform::ScriptedDialogs::Asked>& Asked() const { return fDialogs.GetAsked(); }

 private:
  zun::platform::ScriptedDialogs fDialogs;
};

// A list chunk body (what follows the tag): length, count, then the records.
inline std::string ChunkBody(uint32_t count, const std::string& records) {
  LeBytes body;
  body.U32(static_cast<uint32_t>(4 + records.size())).U32(count).Raw(records);
  return body.Str();
}

// A fixed text field of `width` bytes.
inline std::string Field(std::string text, std::size_t width) {
  text.resize(width, '\0');
  return text;
}

}  // namespace zun::test
