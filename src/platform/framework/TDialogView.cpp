#include "platform/framework/TDialogView.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/Dialogs.h"

// ---------------------------------------------------------------- views

TDialogView::TDialogView(DialogViewKind kind) : fKind(kind) {}

TDialogView::~TDialogView() = default;

TDialogView* TDialogView::GetRootView() {
  TDialogView* view = this;
  while (view->fSuperView != nullptr) view = view->fSuperView;
  return view;
}

TDialogWindow* TDialogView::GetWindow() { return dynamic_cast<TDialogWindow*>(GetRootView()); }

void TDialogView::AddSubView(std::unique_ptr<TDialogView> view) {
  view->fSuperView = this;
  TDialogView& added = *view;
  fSubViews.push_back(std::move(view));
  if (TDialogView* const root = GetRootView(); root->fTreePeer) root->fTreePeer(added, true);
}

std::unique_ptr<TDialogView> TDialogView::RemoveSubView(TDialogView* view) {
  for (auto it = fSubViews.begin(); it != fSubViews.end(); ++it) {
    if (it->get() != view) continue;
    if (TDialogView* const root = GetRootView(); root->fTreePeer) {
      // The peer may change the tree no further; the place is looked up again afterwards.
      TreePeer const peer = root->fTreePeer;
      peer(*view, false);
      it = std::find_if(fSubViews.begin(), fSubViews.end(), [view](const auto& sub) { return sub.get() == view; });
      if (it == fSubViews.end()) return nullptr;
    }
    std::unique_ptr<TDialogView> taken = std::move(*it);
    fSubViews.erase(it);
    taken->fSuperView = nullptr;
    return taken;
  }
  return nullptr;
}

TDialogView* TDialogView::FindSubView(uint32_t id) const {
  for (const auto& sub : fSubViews) {
    if (sub->fIdentifier == id) return sub.get();
    if (TDialogView* found = sub->FindSubView(id)) return found;
  }
  return nullptr;
}

void TDialogView::SetPictureID(int32_t number, bool) {
  fPictureID = number;
  Changed();
}

CLongPoint_AC TDialogView::GetLocationInRoot() const {
  CLongPoint_AC where{0, 0};
  for (const TDialogView* view = this; view != nullptr && view->fSuperView != nullptr; view = view->fSuperView) {
    where.h += view->fFrame.left;
    where.v += view->fFrame.top;
  }
  return where;
}

void TDialogView::Show(bool visible, bool) {
  fShown = visible;
  Changed();
}

bool TDialogView::IsVisible() const {
  for (const TDialogView* view = this; view != nullptr; view = view->fSuperView) {
    if (!view->fShown) return false;
  }
  return true;
}

void TDialogView::SetEnable(bool on) {
  fEnabled = on;
  Changed();
}

void TDialogView::SetText(const std::string& text, bool) {
  fText = text;
  Changed();
}

void TDialogView::SetTextStyle(const DialogTextStyle& style, bool) {
  fTextStyle = style;
  Changed();
}

void TDialogView::SetOn(bool on) {
  fOn = on;
  Changed();
}

void TDialogView::SetItems(std::vector<DialogItem> items) {
  fItems = std::move(items);
  Changed();
}

void TDialogView::AppendItem(const std::string& text) {
  fItems.push_back(DialogItem{text, false, false});
  Changed();
}

void TDialogView::AppendSeparator() {
  fItems.push_back(DialogItem{std::string(), true, false});
  Changed();
}

void TDialogView::DeleteAllItems() {
  fItems.clear();
  fCurrent = 0;
  Changed();
}

void TDialogView::CheckItem(short item, bool on) {
  if (item >= 1 && item <= GetNumberOfItems()) fItems[static_cast<std::size_t>(item - 1)].checked = on;
  Changed();
}

void TDialogView::SetCurrentItem(short item, bool) {
  fCurrent = item;
  Changed();
}

void TDialogView::SetRange(int32_t min, int32_t max) {
  fMin = min;
  fMax = max;
  Changed();
}

void TDialogView::DoEvent(int32_t) {
  // A plain framework button dismisses its dialog with its identifier.
  if (fKind == DialogViewKind::kButton && GetStandardSignature() == 0x6275746E /* 'butn' */) {
    if (TDialogWindow* window = GetWindow()) window->EndModal(fIdentifier);
  }
  // A disclosure triangle opens or closes the part it names.
  if (fKind == DialogViewKind::kDisclosure && fTarget != 0) {
    if (TDialogView* part = GetRootView()->FindSubView(fTarget)) part->Show(fOn, true);
  }
}

void TDialogView::DoPick(short item) { SetCurrentItem(item, true); }

void TDialogView::UserType(const std::string& text) {
  if ((fKind != DialogViewKind::kEditText && fKind != DialogViewKind::kTextArea) || !fEnabled) return;
  SetText(text, true);
  ResignedTarget();
}

void TDialogView::UserClick() {
  if (!fEnabled || !IsVisible()) return;
  switch (fKind) {
    case DialogViewKind::kCheckBox:
      SetOn(!fOn);
      DoEvent(4);
      break;
    case DialogViewKind::kRadio:
      // Radios of one superview form a cluster: the one clicked turns on, the others off.
      if (fSuperView != nullptr) {
        for (const auto& sibling : fSuperView->fSubViews) {
          if (sibling.get() != this && sibling->fKind == DialogViewKind::kRadio) sibling->SetOn(false);
        }
      }
      SetOn(true);
      DoEvent(12);
      break;
    case DialogViewKind::kDisclosure:
      SetOn(!fOn);
      DoEvent(0);
      break;
    case DialogViewKind::kButton:
      DoEvent(0);
      break;
    default:
      break;
  }
}

void TDialogView::UserChoose(short item) {
  if (fKind != DialogViewKind::kPopup && fKind != DialogViewKind::kList) return;
  if (!fEnabled) return;
  if (fKind == DialogViewKind::kPopup) DoMouseCommand();
  if (item < 1 || item > GetNumberOfItems() || fItems[static_cast<std::size_t>(item - 1)].separator) return;
  if (fKind == DialogViewKind::kList) {
    auto& row = fItems[static_cast<std::size_t>(item - 1)];
    row.checked = !row.checked;
  }
  SetCurrentItem(item, true);
  DoEvent(fKind == DialogViewKind::kPopup ? 11 : 0);
}

void TDialogView::UserPick(short item) {
  if (fKind == DialogViewKind::kPicker && fEnabled) DoPick(item);
}

void TDialogView::UserTrack(const std::vector<CLongPoint_AC>& path) {
  if (fKind != DialogViewKind::kPicker || !fEnabled || path.empty()) return;
  TrackBegin();
  for (CLongPoint_AC const& point : path) TrackContinue(point, nullptr);
  TrackEnd(path.back());
}

void TDialogView::UserSlide(int32_t position) {
  if (fKind != DialogViewKind::kSlider || !fEnabled) return;
  if (position < fMin) position = fMin;
  if (position > fMax) position = fMax;
  SetCurrentItem(static_cast<short>(position), true);
  DoEvent(0);
}

void TDialogView::Changed() const {
  if (fPeer) fPeer();
}

// ---------------------------------------------------------------- window

TDialogWindow::TDialogWindow(short templateNumber, void* document)
    : fTemplateNumber(templateNumber), fDocument(document) {}

void TDialogWindow::Locate(CLongPoint_AC where, bool) {
  fLocation = where;
  fLocated = true;
  Changed();
}

uint32_t TDialogWindow::PoseModally() {
  fAnswer = 0;
  const uint32_t answer = zun::platform::Dialogs().PoseModally(*this);
  fAnswer = answer != 0 ? answer : zun::framework::kAnswerCancel;
  return fAnswer;
}

void TDialogWindow::EndModal(uint32_t answer) {
  fAnswer = answer;
  Changed();
}

void TDialogWindow::Close() {
  fClosed = true;
  Changed();
}

// ---------------------------------------------------------------- view server

namespace zun::framework {

namespace {

constexpr uint32_t Code(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

std::map<uint32_t, DialogViewFactory>& Factories() {
  static std::map<uint32_t, DialogViewFactory> factories = [] {
    std::map<uint32_t, DialogViewFactory> known;
    auto plain = [&](const char (&code)[5], DialogViewKind kind) {
      known[Code(code)] = [kind] { return std::make_unique<TDialogView>(kind); };
    };
    plain("view", DialogViewKind::kGroup);
    plain("stat", DialogViewKind::kStaticText);
    plain("edit", DialogViewKind::kEditText);
    plain("chkb", DialogViewKind::kCheckBox);
    plain("radb", DialogViewKind::kRadio);
    plain("butn", DialogViewKind::kButton);
    plain("popu", DialogViewKind::kPopup);
    return known;
  }();
  return factories;
}

// A template is read line by line; the bytes come from the program's own resources, but a
// mistake in one must not crash the program, so every field is checked and sizes are capped.
constexpr std::size_t kMaxTemplateBytes = 256 * 1024;
constexpr std::size_t kMaxViews = 1024;
constexpr std::size_t kMaxDepth = 16;

// Four characters between single quotes, or 0x and eight hexadecimal digits for identifiers
// that are not printable.
bool ParseCode(const std::string& token, uint32_t& code) {
  if (token.size() == 6 && token.front() == '\'' && token.back() == '\'') {
    code = 0;
    for (int i = 1; i <= 4; ++i) code = (code << 8) | static_cast<uint8_t>(token[static_cast<std::size_t>(i)]);
    return true;
  }
  if (token.size() == 10 && token.compare(0, 2, "0x") == 0) {
    code = 0;
    for (std::size_t i = 2; i < token.size(); ++i) {
      char const c = token[i];
      int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      code = (code << 4) | static_cast<uint32_t>(digit);
    }
    return true;
  }
  return false;
}

// Splits a line into words; a double-quoted text is one word (without its quotes), and a quote
// or backslash inside it is written with a backslash.
bool Tokenize(const std::string& line, std::vector<std::string>& words) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          word += line[i + 1];
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        word += line[i++];
      }
      if (!closed) return false;
      words.push_back("\"" + word);
      continue;
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    words.push_back(word);
  }
  return true;
}

bool ParseInt(const std::string& word, int32_t& value) {
  if (word.empty() || word.size() > 6) return false;
  std::size_t i = word[0] == '-' ? 1 : 0;
  if (i == word.size()) return false;
  int32_t n = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    n = n * 10 + (word[i] - '0');
  }
  value = word[0] == '-' ? -n : n;
  return true;
}

void PostCreate(TDialogView& view) {
  for (const auto& sub : view.GetSubViews()) {
    sub->DoPostCreate();
    PostCreate(*sub);
  }
}

}  // namespace

void RegisterDialogClass(uint32_t signature, DialogViewFactory factory) { Factories()[signature] = std::move(factory); }

// Format, one view per line ('#' starts a comment line):
//   window <number> "<title>" <width> <height>                    first line
//   <signature> <identifier> <left> <top> <width> <height> [key=value ...] ["<text>"] [{]
//   }                                                               closes the views opened by {
// Signatures and identifiers are 'abcd' or 0x12345678. Keys: items=a|b|c (a pop-up's items; '-'
// a separator), commands=1|2|3 (the items' command numbers), target=<identifier> (the part a
// disclosure triangle opens), pict=<number> (a picture view's picture), user=<number> (the view's
// user area), hidden, on.
std::unique_ptr<TDialogWindow> BuildTemplateWindow(short number, void* document, const std::string& text) {
  if (text.size() > kMaxTemplateBytes) return nullptr;
  std::istringstream in(text);
  std::string line;
  std::unique_ptr<TDialogWindow> window;
  std::vector<TDialogView*> open;
  std::size_t views = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    if (!Tokenize(line, words)) return nullptr;
    if (words.empty() || words[0][0] == '#') continue;
    if (!window) {
      int32_t width = 0;
      int32_t height = 0;
      if (words.size() != 5 || words[0] != "window" || words[2][0] != '"' || !ParseInt(words[3], width) ||
          !ParseInt(words[4], height))
        return nullptr;
      window = std::make_unique<TDialogWindow>(number, document);
      window->SetText(words[2].substr(1), false);
      window->SetFrame(CLongRect_AC{0, 0, height, width});
      open.push_back(window.get());
      continue;
    }
    if (words.size() == 1 && words[0] == "}") {
      if (open.size() <= 1) return nullptr;
      open.pop_back();
      continue;
    }
    uint32_t signature = 0;
    uint32_t identifier = 0;
    int32_t box[4] = {};
    if (words.size() < 6 || !ParseCode(words[0], signature) || !ParseCode(words[1], identifier)) return nullptr;
    for (int k = 0; k < 4; ++k) {
      if (!ParseInt(words[static_cast<std::size_t>(2 + k)], box[k])) return nullptr;
    }
    auto const factory = Factories().find(signature);
    if (factory == Factories().end() || ++views > kMaxViews) return nullptr;
    std::unique_ptr<TDialogView> view = factory->second();
    if (!view) return nullptr;
    view->SetSignature(signature);
    view->SetIdentifier(identifier);
    view->SetFrame(CLongRect_AC{box[1], box[0], box[1] + box[3], box[0] + box[2]});
    bool opens = false;
    for (std::size_t k = 6; k < words.size(); ++k) {
      const std::string& word = words[k];
      if (word == "{") {
        opens = true;
      } else if (word[0] == '"') {
        view->SetText(word.substr(1), false);
      } else if (word == "hidden") {
        view->Show(false, false);
      } else if (word == "on") {
        view->SetOn(true);
      } else if (word.compare(0, 6, "items=") == 0) {
        std::string items = word.substr(6);
        std::size_t start = 0;
        while (start <= items.size()) {
          std::size_t const bar = items.find('|', start);
          std::string const item = items.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
          if (item == "-") {
            view->AppendSeparator();
          } else {
            std::string shown = item;
            for (char& c : shown) {
              if (c == '_') c = ' ';
            }
            view->AppendItem(shown);
          }
          if (bar == std::string::npos) break;
          start = bar + 1;
        }
        view->SetCurrentItem(1, false);
      } else if (word.compare(0, 9, "commands=") == 0) {
        std::vector<DialogItem> items = view->GetItems();
        std::size_t start = 9;
        std::size_t k = 0;
        while (start <= word.size() && k < items.size()) {
          std::size_t const bar = word.find('|', start);
          int32_t command = 0;
          if (!ParseInt(word.substr(start, bar == std::string::npos ? std::string::npos : bar - start), command))
            return nullptr;
          items[k++].command = command;
          if (bar == std::string::npos) break;
          start = bar + 1;
        }
        view->SetItems(std::move(items));
      } else if (word.compare(0, 5, "pict=") == 0 || word.compare(0, 5, "user=") == 0) {
        int32_t number = 0;
        if (!ParseInt(word.substr(5), number)) return nullptr;
        if (word[0] == 'p') view->SetPictureID(number, false);
        else view->SetUserArea(number);
      } else if (word.compare(0, 7, "target=") == 0) {
        uint32_t target = 0;
        if (!ParseCode(word.substr(7), target)) return nullptr;
        view->SetTarget(target);
      } else {
        return nullptr;
      }
    }
    TDialogView* const added = view.get();
    open.back()->AddSubView(std::move(view));
    if (opens) {
      if (open.size() >= kMaxDepth) return nullptr;
      open.push_back(added);
    }
  }
  if (!window || open.size() != 1) return nullptr;
  PostCreate(*window);
  return window;
}

std::unique_ptr<TDialogWindow> NewTemplateWindow(short number, void* document) {
  QFile file(QStringLiteral(":/views/%1.txt").arg(number));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  QByteArray const bytes = file.read(static_cast<qint64>(kMaxTemplateBytes) + 1);
  return BuildTemplateWindow(number, document, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace zun::framework
