#include "platform/Dialogs.h"

#include "platform/framework/TDialogView.h"

namespace zun::platform {

namespace {

constexpr uint32_t kCancel = 0x63616E63;  // 'canc'

DialogService* gService = nullptr;

}  // namespace

short HeadlessDialogs::Alert(short, const std::string&) { return 1; }

uint32_t HeadlessDialogs::Question(short, const std::string&, int32_t&, int32_t&) { return kCancel; }

uint32_t HeadlessDialogs::Edit(DialogRequest&) { return kCancel; }

uint32_t HeadlessDialogs::PoseModally(TDialogWindow&) { return zun::framework::kAnswerCancel; }

std::pair<ScriptedDialogs::Answer, ScriptedDialogs::Act> ScriptedDialogs::Next() {
  if (fAnswers.empty()) return {Answer{0, {}, 0, 0}, Act()};
  auto answer = std::move(fAnswers.front());
  fAnswers.pop_front();
  return answer;
}

short ScriptedDialogs::Alert(short alertId, const std::string& text) {
  fAsked.push_back(Asked{'a', alertId, text, {}, {}});
  const Answer answer = Next().first;
  return answer.code != 0 ? static_cast<short>(answer.code) : short{1};
}

uint32_t ScriptedDialogs::Question(short view, const std::string& text, int32_t& h, int32_t& v) {
  fAsked.push_back(Asked{'q', view, text, {}, {}});
  const Answer answer = Next().first;
  if (answer.h != 0 || answer.v != 0) {
    h = answer.h;
    v = answer.v;
  }
  return answer.code != 0 ? answer.code : kCancel;
}

uint32_t ScriptedDialogs::Edit(DialogRequest& request) {
  fAsked.push_back(Asked{'e', request.templateNumber, std::string(), request.fields, {}});
  const Answer answer = Next().first;
  for (const auto& [id, text] : answer.typed) request.fields[id] = text;
  if (answer.h != 0 || answer.v != 0) {
    request.h = answer.h;
    request.v = answer.v;
  }
  return answer.code != 0 ? answer.code : kCancel;
}

namespace {

// The texts of the views as the dialog opens; the edit fields' also among the fields.
void CollectTexts(const TDialogView& view, ScriptedDialogs::Asked& asked) {
  for (const auto& sub : view.GetSubViews()) {
    if (sub->GetIdentifier() != 0) {
      if (!sub->GetText().empty()) asked.texts.emplace(sub->GetIdentifier(), sub->GetText());
      if (sub->GetKind() == DialogViewKind::kEditText) asked.fields.emplace(sub->GetIdentifier(), sub->GetText());
    }
    CollectTexts(*sub, asked);
  }
}

}  // namespace

uint32_t ScriptedDialogs::PoseModally(TDialogWindow& window) {
  Asked asked{'d', window.GetTemplateNumber(), window.GetText(), {}, {}};
  CollectTexts(window, asked);
  fAsked.push_back(std::move(asked));
  const auto [answer, act] = Next();
  for (const auto& [id, text] : answer.typed) {
    if (TDialogView* field = window.FindSubView(id)) field->UserType(text);
  }
  if (act) act(window);
  if (answer.h != 0 || answer.v != 0) window.Locate(CLongPoint_AC{answer.h, answer.v}, false);
  if (window.GetAnswer() != 0) return window.GetAnswer();
  return answer.code != 0 ? answer.code : zun::framework::kAnswerCancel;
}

DialogService& Dialogs() {
  static HeadlessDialogs headless;
  return gService != nullptr ? *gService : headless;
}

void SetDialogService(DialogService* service) { gService = service; }

short RunAlert(short alertId, const char* text) {
  return Dialogs().Alert(alertId, text != nullptr ? text : "");
}

uint32_t RunQuestion(short view, const char* text, int32_t& h, int32_t& v) {
  return Dialogs().Question(view, text != nullptr ? text : "", h, v);
}

uint32_t RunEdit(DialogRequest& request) { return Dialogs().Edit(request); }

}  // namespace zun::platform
