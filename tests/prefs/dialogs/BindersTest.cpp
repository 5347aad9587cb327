// The binders and the bound controls: what each binder answers for a present, missing or
// wrong-kind control, what the control shows, that callbacks run after the store, UpdateValue,
// and the items of a pop-up bound to a list.
#include <gtest/gtest.h>

#include <string>

#include "base/EValue.h"
#include "database/BaseDD.h"
#include "model/ElemD.h"
#include "model/LCalque.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/DialogScript.h"

namespace zun::test {
namespace {

// One control of each bound kind, and 'wrng' of a plain framework kind.
constexpr char kTemplate[] =
    "window 7 \"Binders\" 300 300\n"
    "'bevl' 'edit' 0 0 10 10\n'bchk' 'chek' 0 0 10 10\n'brad' 'rad1' 0 0 10 10\n'brad' 'rad2' 0 0 10 10\n"
    "'bbut' 'butn' 0 0 10 10\n'bsli' 'slid' 0 0 10 10\n'bpop' 'popm' 0 0 10 10 items=one|two|three\n"
    "'bpoa' 'atch' 0 0 10 10 items=a|b|c\n'bcol' 'coul' 0 0 10 10\n'bbro' 'bros' 0 0 10 10\n"
    "'bepa' 'epai' 0 0 10 10\n'btex' 'txtr' 0 0 10 10\n'bipt' 'inpt' 0 0 10 10\n'bect' 'ext1' 0 0 10 10\n"
    "'drfl' 'DRAF' 0 0 10 10\n'stat' 'wrng' 0 0 10 10\n"
    "'view' 'grup' 0 0 100 100 {\n'bevl' 'deep' 0 0 10 10\n}\n";

std::unique_ptr<TDialogWindow> Window() {
  InitUBItem();
  auto window = zun::framework::BuildTemplateWindow(7, nullptr, kTemplate);
  EXPECT_NE(window, nullptr);
  return window;
}

struct Data {
  EULong number{42};
  EShort small{3};
  unsigned char byte = 1;
  int32_t choice = 2;
  DFlag drawings;
};

using Binder = short (*)(TDialogView*, uint32_t, Data&);

struct BinderCase {
  const char* name;
  uint32_t id;
  Binder bind;
};

const BinderCase kBinders[] = {
    {"IEdit", FourCC("edit"), [](TDialogView* v, uint32_t id, Data& d) { return IEdit(v, id, &d.number, nullptr); }},
    {"IBCheckBox", FourCC("chek"),
     [](TDialogView* v, uint32_t id, Data& d) { return IBCheckBox(v, id, &d.byte, nullptr); }},
    {"IBRadio", FourCC("rad1"),
     [](TDialogView* v, uint32_t id, Data& d) { return IBRadio(v, id, &d.choice, 2, nullptr); }},
    {"IButton", FourCC("butn"), [](TDialogView* v, uint32_t id, Data&) { return IButton(v, id, nullptr); }},
    {"ISlider", FourCC("slid"), [](TDialogView* v, uint32_t id, Data& d) { return ISlider(v, id, &d.number, nullptr); }},
    {"IPopMenu", FourCC("popm"),
     [](TDialogView* v, uint32_t id, Data& d) { return IPopMenu(v, id, &d.small, nullptr, 0, nullptr, nullptr, nullptr); }},
    {"IPopMenuAttach", FourCC("atch"),
     [](TDialogView* v, uint32_t id, Data& d) {
       return IPopMenuAttach(v, id, &d.small, nullptr, 0, nullptr, nullptr, nullptr);
     }},
    {"IColor", FourCC("coul"), [](TDialogView* v, uint32_t id, Data& d) { return IColor(v, id, &d.number, nullptr, nullptr); }},
    {"ISelBr", FourCC("bros"), [](TDialogView* v, uint32_t id, Data& d) { return ISelBr(v, id, &d.number, nullptr, nullptr); }},
    {"ISelEp", FourCC("epai"), [](TDialogView* v, uint32_t id, Data& d) { return ISelEp(v, id, &d.small, nullptr, nullptr); }},
    {"ISelTx", FourCC("txtr"), [](TDialogView* v, uint32_t id, Data& d) { return ISelTx(v, id, &d.small, nullptr, nullptr); }},
    {"IInsertPt", FourCC("inpt"),
     [](TDialogView* v, uint32_t id, Data& d) { return IInsertPt(v, id, &d.small, nullptr, nullptr); }},
    {"IBExtCot", FourCC("ext1"),
     [](TDialogView* v, uint32_t id, Data& d) { return IBExtCot(v, id, &d.small, -1, nullptr, nullptr); }},
    {"IDrawingFlagList", FourCC("DRAF"),
     [](TDialogView* v, uint32_t id, Data& d) { return IDrawingFlagList(v, id, &d.drawings, nullptr, nullptr); }},
};

// Every binder: 0 for its own control (at any depth for the edit field), 1 for a missing one
// and for a control of another kind, which is then left as it was.
TEST(Binders, AnswerByPresenceAndKind) {
  auto window = Window();
  Data data;
  for (const BinderCase& c : kBinders) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.bind(window.get(), c.id, data), 0);
    EXPECT_EQ(c.bind(window.get(), FourCC("none"), data), 1);
    EXPECT_EQ(c.bind(window.get(), FourCC("wrng"), data), 1);
    // Each binder refuses the controls of every other binder.
    for (const BinderCase& other : kBinders) {
      if (&other != &c) {
        EXPECT_EQ(c.bind(window.get(), other.id, data), 1) << other.name;
      }
    }
  }
  EXPECT_EQ(IEdit(window.get(), FourCC("deep"), &data.number, nullptr), 0);
  // A control is found inside its own window only.
  auto other = Window();
  EXPECT_EQ(IEdit(&View(*other, FourCC("grup")), FourCC("edit"), &data.number, nullptr), 1);
}

// Bound controls show their datum; the user's change is stored before the callback runs.
TEST(Binders, ShowValueAndCallBackAfterStore) {
  auto window = Window();
  Data data;
  static Data* seen = nullptr;
  static std::vector<std::string> calls;
  seen = &data;
  calls.clear();
  IEdit(window.get(), FourCC("edit"), &data.number, [](void*) { calls.push_back("edit " + std::to_string(seen->number.Get())); });
  IBCheckBox(window.get(), FourCC("chek"), &data.byte, [](void*) { calls.push_back("chek " + std::to_string(seen->byte)); });
  IBRadio(window.get(), FourCC("rad1"), &data.choice, 1, [](void*) { calls.push_back("rad " + std::to_string(seen->choice)); });
  IBRadio(window.get(), FourCC("rad2"), &data.choice, 2, nullptr);
  IColor(window.get(), FourCC("coul"), &data.number, [](void*) { calls.push_back("coul " + std::to_string(seen->number.Get())); }, nullptr);
  EXPECT_EQ(View(*window, FourCC("edit")).GetText(), "42");
  EXPECT_TRUE(View(*window, FourCC("chek")).IsOn());
  EXPECT_FALSE(View(*window, FourCC("rad1")).IsOn());
  EXPECT_TRUE(View(*window, FourCC("rad2")).IsOn());
  EXPECT_EQ(View(*window, FourCC("coul")).GetCurrentItem(), 42);

  View(*window, FourCC("edit")).UserType("17");
  View(*window, FourCC("chek")).UserClick();
  View(*window, FourCC("rad1")).UserClick();
  View(*window, FourCC("coul")).UserPick(99);
  EXPECT_EQ(calls, (std::vector<std::string>{"edit 17", "chek 0", "rad 1", "coul 99"}));
  EXPECT_FALSE(View(*window, FourCC("rad2")).IsOn());

  // A field left as bound gives back the exact number it had, not the rounding of its text.
  EReel real(1.23456789123);
  IEdit(window.get(), FourCC("deep"), &real, nullptr);
  real.Set(5.0);
  View(*window, FourCC("deep")).UserType(View(*window, FourCC("deep")).GetText());
  EXPECT_EQ(real.Get(), 1.23456789123);
}

// UpdateValue shows the data again: the controls of one identifier at any depth, or all for 0.
TEST(Binders, UpdateValueByIdentifierAndAll) {
  auto window = Window();
  Data data;
  EULong deep(5);
  IEdit(window.get(), FourCC("edit"), &data.number, nullptr);
  IEdit(window.get(), FourCC("deep"), &deep, nullptr);
  IBCheckBox(window.get(), FourCC("chek"), &data.byte, nullptr);
  data.number.Set(7);
  deep.Set(8);
  data.byte = 0;
  EXPECT_EQ(UpdateValue(window.get(), FourCC("deep")), 0);
  EXPECT_EQ(View(*window, FourCC("deep")).GetText(), "8");
  EXPECT_EQ(View(*window, FourCC("edit")).GetText(), "42");
  EXPECT_TRUE(View(*window, FourCC("chek")).IsOn());
  UpdateValue(window.get(), 0);
  EXPECT_EQ(View(*window, FourCC("edit")).GetText(), "7");
  EXPECT_FALSE(View(*window, FourCC("chek")).IsOn());
}

// The pickers: an item past the grid is "Auto" with a picked flag (the value stays), and the
// grid geometry maps points to items.
TEST(Binders, PickerAutomaticItemAndGrid) {
  auto window = Window();
  EULong colour(5);
  unsigned char picked = 1;
  IColor(window.get(), FourCC("coul"), &colour, nullptr, &picked);
  auto& picker = dynamic_cast<BPopItem&>(View(*window, FourCC("coul")));
  picker.UserPick(picker.GetAutomaticItem());
  EXPECT_EQ(picked, 0);
  EXPECT_EQ(colour.Get(), 5u);
  picker.UserPick(33);
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(colour.Get(), 33u);
  EXPECT_EQ(picker.GetItem(25, 12), 16 + 2);   // second row, third column of 10 x 10 cells
  EXPECT_EQ(picker.GetItem(5, 1000), 256);     // below the grid: automatic
  CLongRect_AC const strip = picker.GetItemRect(256, 160, 176);
  EXPECT_EQ(strip.top, 160);
  EXPECT_EQ(strip.bottom, 176);
}

class PopMenuTest : public ::testing::Test {
 protected:
  PopMenuTest() {
    base.IBaseDD(nullptr, 0, 1);
    LCalque* layers = base.GetListeCalque();
    zebra = layers->AddECalque("Zebra");
    unnamed = layers->AddECalque("");
    alpha = layers->AddECalque("Alpha");
  }
  ~PopMenuTest() override { base.Unlock(); }
  std::vector<std::string> Items(TDialogView& menu) {
    std::vector<std::string> texts;
    for (const DialogItem& item : menu.GetItems()) texts.push_back(item.separator ? "-" : item.text);
    return texts;
  }
  BaseDD base;
  uint32_t zebra = 0, unnamed = 0, alpha = 0;
};

// A first item and its separator come before the entries; an empty name shows "unnamed"; a
// value no entry has selects item 1; choosing an entry stores its id, the fixed item nothing.
TEST_F(PopMenuTest, FirstItemSeparatorUnnamedAndNoMatch) {
  auto window = Window();
  EUShort layer(static_cast<uint16_t>(alpha));
  static int calls = 0;
  calls = 0;
  IPopMenu(window.get(), FourCC("popm"), &layer, base.GetListeCalque(), 0, "New layer...", [](void*) { ++calls; }, nullptr);
  TDialogView& menu = View(*window, FourCC("popm"));
  std::vector<std::string> const items = Items(menu);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0], "New layer...");
  EXPECT_EQ(items[1], "-");
  EXPECT_EQ(items[2], " Layer 1");
  EXPECT_EQ(items[5], " unnamed");
  EXPECT_EQ(ShownItem(menu), " Alpha");
  menu.UserChoose(4);
  EXPECT_EQ(layer.Get(), 2u);
  menu.UserChoose(1);
  EXPECT_EQ(layer.Get(), 2u);
  EXPECT_EQ(calls, 2);
  layer.Set(999);
  dynamic_cast<BPopMenu&>(menu).RestoreValue();
  EXPECT_EQ(menu.GetCurrentItem(), 1);
}

// With the sort switch the entries come in name order.
TEST_F(PopMenuTest, SortedEntries) {
  auto window = Window();
  EUShort layer(static_cast<uint16_t>(zebra));
  IPopMenu(window.get(), FourCC("popm"), &layer, base.GetListeCalque(), 1, nullptr, nullptr, nullptr);
  TDialogView& menu = View(*window, FourCC("popm"));
  std::vector<std::string> const items = Items(menu);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back(), " Zebra");
  EXPECT_EQ(ShownItem(menu), " Zebra");
}

// An attached menu stores the item number minus one.
TEST(PopMenuAttach, StoresItemMinusOne) {
  auto window = Window();
  EShort value(0);
  IPopMenuAttach(window.get(), FourCC("atch"), &value, nullptr, 0, nullptr, nullptr, nullptr);
  TDialogView& menu = View(*window, FourCC("atch"));
  EXPECT_EQ(menu.GetCurrentItem(), 1);
  menu.UserChoose(3);
  EXPECT_EQ(value.Get(), 2);
}

// Templates the view server refuses: unknown class, unbalanced braces, a bad identifier.
TEST(ViewServer, RefusesBrokenTemplates) {
  InitUBItem();
  const char* const broken[] = {
      "window 1 \"t\" 10 10\n'zzzz' 'abcd' 0 0 1 1\n",
      "window 1 \"t\" 10 10\n'view' 'abcd' 0 0 1 1 {\n",
      "window 1 \"t\" 10 10\n}\n",
      "window 1 \"t\" 10 10\n'stat' 'ab' 0 0 1 1\n",
      "window 1 \"t\" 10 10\n'stat' 'abcd' 0 0 1\n",
      "'stat' 'abcd' 0 0 1 1\n",
      "window 1 \"t 10 10\n",
  };
  for (const char* text : broken) EXPECT_EQ(zun::framework::BuildTemplateWindow(1, nullptr, text), nullptr) << text;
  auto window = zun::framework::BuildTemplateWindow(1, nullptr, "window 1 \"t\" 10 10\n'stat' 0x00000001 0 0 1 1\n");
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->FindSubView(1), nullptr);
  EXPECT_EQ(zun::framework::NewTemplateWindow(9999, nullptr), nullptr);
}

}  // namespace
}  // namespace zun::test
