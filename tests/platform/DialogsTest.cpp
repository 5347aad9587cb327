#include <gtest/gtest.h>

#include "base/FourCC.h"
#include "platform/Dialogs.h"

using zun::FourCC;
using namespace zun::platform;

namespace {

struct Where {
  int32_t h = 0;
  int32_t v = 0;
};

// Installs a scripted service for one test and restores the headless one after.
struct ScriptedScope {
  ScriptedScope() { SetDialogService(&dialogs); }
  ~ScriptedScope() { SetDialogService(nullptr); }
  ScriptedDialogs dialogs;
};

}  // namespace

TEST(Dialogs, HeadlessServiceConfirmsNothing) {
  Where where;
  EXPECT_EQ(RunQuestion(1055, "Replace?", where), FourCC("canc"));
  EXPECT_EQ(RunAlert(1000, "text"), 1);
  DialogRequest request;
  request.fields[FourCC("name")] = "Layer";
  EXPECT_EQ(RunEdit(request), FourCC("canc"));
  EXPECT_EQ(request.fields[FourCC("name")], "Layer");
}

TEST(Dialogs, ScriptedAnswersRecordsAndMovesWindows) {
  ScriptedScope scope;
  scope.dialogs.Push(FourCC("okok"));
  scope.dialogs.Push(ScriptedDialogs::Answer{FourCC("stop"), {}, 40, 50});
  scope.dialogs.Push(ScriptedDialogs::Answer{FourCC("okok"), {{FourCC("name"), "Walls"}}, 0, 0});

  Where where{5, 6};
  EXPECT_EQ(RunQuestion(1055, "first", where), FourCC("okok"));
  EXPECT_EQ(where.h, 5);  // not moved by the user: stays
  EXPECT_EQ(RunQuestion(1053, "second", where), FourCC("stop"));
  EXPECT_EQ(where.h, 40);
  EXPECT_EQ(where.v, 50);

  DialogRequest request;
  request.templateNumber = 1042;
  request.fields[FourCC("name")] = "Layer 1";
  EXPECT_EQ(RunEdit(request), FourCC("okok"));
  EXPECT_EQ(request.fields[FourCC("name")], "Walls");
  // Run dry: cancel.
  EXPECT_EQ(RunQuestion(1056, "third", where), FourCC("canc"));

  const auto& asked = scope.dialogs.GetAsked();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[1].kind, 'q');
  EXPECT_EQ(asked[1].number, 1053);
  EXPECT_EQ(asked[1].text, "second");
  EXPECT_EQ(asked[2].kind, 'e');
  EXPECT_EQ(asked[2].fields.at(FourCC("name")), "Layer 1");
}
