// Answers the program's template dialogs for one test: each answer may act in the window first
// (typing, ticking, choosing, as the user would), then names the button that closes it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/FourCC.h"
#include "platform/Dialogs.h"
#include "platform/framework/TDialogView.h"
#include "prefs/dialogs/EditDialog.h"

namespace zun::test {

inline constexpr uint32_t kOk = FourCC("okok");
inline constexpr uint32_t kCancel = FourCC("cncl");

class DialogScript : public zun::platform::ScriptedDialogs {
 public:
  DialogScript() { zun::platform::SetDialogService(this); }
  ~DialogScript() override { zun::platform::SetDialogService(nullptr); }

  // The next dialog: `act` runs in its window, then `button` closes it (moved to (h, v) when
  // given).
  void Then(std::function<void(TDialogWindow&)> act, uint32_t button, int32_t h = 0, int32_t v = 0) {
    Push(Answer{button, {}, h, v}, [act = std::move(act), button](TDialogWindow& window) {
      if (act) act(window);
      if (TDialogView* closer = window.FindSubView(button)) closer->UserClick();
    });
  }
  void Press(uint32_t button) { Then(nullptr, button); }
};

// The view of the identifier in the window; the test fails without it.
inline TDialogView& View(TDialogView& window, uint32_t id) {
  TDialogView* const view = window.FindSubView(id);
  EXPECT_NE(view, nullptr) << "no view " << std::hex << id;
  static TDialogView none;
  return view != nullptr ? *view : none;
}

// The text of the item a pop-up shows.
inline std::string ShownItem(TDialogView& menu) {
  short const current = menu.GetCurrentItem();
  if (current < 1 || current > menu.GetNumberOfItems()) return std::string();
  return menu.GetItems()[static_cast<std::size_t>(current - 1)].text;
}

// A document as far as the dialogs see one: commands posted to it are kept.
class FakeDocument : public zun::dialogs::DocumentAccess {
 public:
  FakeDocument() { zun::dialogs::SetDocumentAccess(this); }
  ~FakeDocument() override { zun::dialogs::SetDocumentAccess(nullptr); }
  FakeDocument(const FakeDocument&) = delete;
  FakeDocument& operator=(const FakeDocument&) = delete;

  TZunDoc* Doc() { return reinterpret_cast<TZunDoc*>(&fToken); }
  BaseDD* GetBase(TZunDoc*) override { return base; }
  PreferenceDoc* GetParams(TZunDoc*) override { return params; }
  void PostCommand(TZunDoc*, int32_t number) override { posted.push_back(number); }
  bool UsesOpenGL(TZunDoc*) override { return openGL; }
  bool InvalidateDrawing(TZunDoc*) override { return window; }
  TDessin* GetDrawing(TZunDoc*) override { return drawing; }
  void Redraw(TZunDoc*, short level) override { redraws.push_back(level); }
  void UpdatePalette(TZunDoc*, short palette, uint32_t control) override { palettes.emplace_back(palette, control); }

  BaseDD* base = nullptr;
  PreferenceDoc* params = nullptr;
  bool openGL = false;
  bool window = false;  // whether the document has a drawing window
  TDessin* drawing = nullptr;
  std::vector<int32_t> posted;
  std::vector<short> redraws;
  std::vector<std::pair<short, uint32_t>> palettes;

 private:
  int fToken = 0;
};

}  // namespace zun::test
