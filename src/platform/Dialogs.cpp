#include "platform/Dialogs.h"

#include <cstdlib>
#include <string>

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

namespace {

constexpr uint32_t Code(char a, char b, char c, char d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(c) << 8 |
         static_cast<uint32_t>(d);
}
constexpr uint32_t kOk = Code('o', 'k', 'o', 'k');

// A typed number, or `kept` when the text is none.
template <typename T>
T TypedNumber(const std::map<uint32_t, std::string>& typed, uint32_t id, T kept) {
  auto const at = typed.find(id);
  if (at == typed.end()) return kept;
  char* end = nullptr;
  double const value = std::strtod(at->second.c_str(), &end);
  return end != at->second.c_str() && *end == '\0' ? static_cast<T>(value) : kept;
}

}  // namespace

uint32_t ScriptedDialogs::Print(PrintRequest& request) {
  if (!fSystemPrint) return kNoSystemDialog;
  fAsked.push_back(Asked{'p', 0, std::string(),
                         {{Code('p', 'r', 'n', 't'), request.printer},
                          {Code('f', 'i', 'l', 'e'), request.pdfFile},
                          {Code('f', 'r', 's', 't'), std::to_string(request.firstPage)},
                          {Code('l', 'a', 's', 't'), std::to_string(request.lastPage)},
                          {Code('m', 'a', 'x', 'p'), std::to_string(request.maxPage)},
                          {Code('c', 'o', 'p', 'y'), std::to_string(request.copies)}},
                         {}});
  const Answer answer = Next().first;
  if (answer.code != kOk) return answer.code != 0 ? answer.code : kCancel;
  auto text = [&](uint32_t id, std::string& field) {
    if (auto const at = answer.typed.find(id); at != answer.typed.end()) field = at->second;
  };
  text(Code('p', 'r', 'n', 't'), request.printer);
  text(Code('f', 'i', 'l', 'e'), request.pdfFile);
  request.firstPage = TypedNumber(answer.typed, Code('f', 'r', 's', 't'), request.firstPage);
  request.lastPage = TypedNumber(answer.typed, Code('l', 'a', 's', 't'), request.lastPage);
  request.copies = TypedNumber(answer.typed, Code('c', 'o', 'p', 'y'), request.copies);
  return kOk;
}

uint32_t ScriptedDialogs::PageSetup(PaperRequest& request) {
  if (!fSystemPrint) return kNoSystemDialog;
  fAsked.push_back(Asked{'s', 0, std::string(),
                         {{Code('p', 'a', 'p', 'w'), std::to_string(request.width)},
                          {Code('p', 'a', 'p', 'h'), std::to_string(request.height)},
                          {Code('d', 'p', 'i', 'n'), std::to_string(request.dotsPerInch)}},
                         {}});
  const Answer answer = Next().first;
  if (answer.code != kOk) return answer.code != 0 ? answer.code : kCancel;
  request.width = TypedNumber(answer.typed, Code('p', 'a', 'p', 'w'), request.width);
  request.height = TypedNumber(answer.typed, Code('p', 'a', 'p', 'h'), request.height);
  request.dotsPerInch = TypedNumber(answer.typed, Code('d', 'p', 'i', 'n'), request.dotsPerInch);
  return kOk;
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

uint32_t RunPrintDialog(PrintRequest& request) { return Dialogs().Print(request); }

uint32_t RunPageSetupDialog(PaperRequest& request) { return Dialogs().PageSetup(request); }

}  // namespace zun::platform
