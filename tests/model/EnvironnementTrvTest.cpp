/*
 * Checks a view environment through its 198-byte record, through the camera slot it derives from
 * projection and clip, and through what Reset puts back into a view. PrepareView gives a TDessin
 * known values, IEnvironnementTrv captures them, and a RecordFile turns the record into bytes and
 * back. The list tests add environments through scripted dialogs, whose names and answers are
 * queued before the call that uses them. Reaching an element through the list's At helper locks
 * the list, so a test reads what it needs and then unlocks.
 */
#include "model/EnvironnementTrv.h"

#include <gtest/gtest.h>

#include <string>

#include "ListTestSupport.h"
#include "RecordFile.h"
#include "drawing/TDessin.h"
#include "base/FourCC.h"

namespace {

using zun::test::Field;
using zun::test::LeBytes;

// GetName fills the local buffer; the returned string is a copy, so it outlives that buffer.
std::string NameOf(EnvironnementTrv& env) {
  char name[zun::kNameBufferSize];
  return env.GetName(name);
}

// A view in a known state: scale 2/750 around (10, 20), a working plane at height 300 facing x,
// the camera of slot 1 looking from (5000, -5000, 9000) at (1, 2, 3), projection 6 with clip 3.
void PrepareView(TDessin& view) {
  // Selecting a camera applies its own scale: the view's scale is set after it.
  XPoint3 target(1, 2, 3);
  XPoint3 observer(5000, -5000, 9000);
  XPoint2 origin;
  view.SelectPhoto(1, Photo(target, observer, 1, 100, origin));
  XPoint2 centre(10, 20);
  view.SetScale(&centre, 2, 750, 0);
  XPoint3 o(0, 0, 300);
  XVecteur3 n(1000, 0, 0);
  view.SetPlanTravail(o, n);
  // Clip 3 together with projection 6 is what later gives camera slot 4, although slot 1 was
  // selected above.
  view.SetTypeClip(3);
}

TEST(EnvironnementTrvTest, CapturedViewIsStoredInTheTableLayout) {
  TDessin view;
  PrepareView(view);
  EnvironnementTrv env;
  env.IEnvironnementTrv(&view, "North face");
  zun::test::RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return env.Write(&f); });
  LeBytes golden;
  // The fields add up to 16 bytes of centre, 8 of scale, 96 for four points, 2 of clip, 4 of
  // projection, 8 for a double and 64 of name: 198, with the name starting at byte 134. The
  // plane's normal is stored at its given length of 1000, not reduced to a unit vector.
  golden.D(10).D(20).I32(2).I32(750).P3(0, 0, 300).P3(1000, 0, 0).P3(1, 2, 3).P3(5000, -5000, 9000);
  golden.U16(3).U32(6).D(0.0).Raw(Field("North face", 64));
  EXPECT_EQ(bytes, golden.Str());
  int32_t size = 0;
  env.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 198);

  EnvironnementTrv back;
  EXPECT_EQ(file.ReadFrom(bytes, [&](TZunFile& f) { return back.Read(&f); }), 0);
  EXPECT_EQ(file.LastMark(), 198);
  // Writing the environment read back must give the same bytes, which covers the fields that have
  // no accessor used here.
  EXPECT_EQ(file.Write([&](TZunFile& f) { return back.Write(&f); }), bytes);
  EXPECT_FALSE(back.EstEffacable());

  EnvironnementTrv unnamed;
  // Without a name the environment takes a default one.
  unnamed.IEnvironnementTrv(&view, nullptr);
  EXPECT_EQ(NameOf(unnamed), "Environment");
}

TEST(EnvironnementTrvTest, NamesAndDeletion) {
  EnvironnementTrv env;
  env.SetName(std::string(70, 'e').c_str());
  // The name field has 64 bytes, one of them for the terminator, so 70 characters are cut to 63.
  EXPECT_EQ(NameOf(env), std::string(63, 'e'));
  EXPECT_EQ(env.Effacer(), 1);
  EXPECT_EQ(NameOf(env), "zzzzzzzzzzzz");
  zun::test::RecordFile file;
  const std::string bytes = file.Write([&](TZunFile& f) { return env.Write(&f); });
  EnvironnementTrv back;
  file.ReadFrom(bytes, [&](TZunFile& f) { return back.Read(&f); });
  // The deleted state has to survive the record, since a fresh object learns it from the bytes
  // alone.
  EXPECT_TRUE(back.EstEffacable());

  // An unterminated name is cut inside its field; a short record fails.
  std::string damaged = bytes;
  // Byte 134 is where the name field starts; filling its 64 bytes leaves no terminator.
  damaged.replace(134, 64, std::string(64, 'x'));
  file.ReadFrom(damaged, [&](TZunFile& f) { return back.Read(&f); });
  EXPECT_EQ(NameOf(back), std::string(63, 'x'));
  // 150 bytes end 16 bytes into the name, so the earlier fields are complete and the read must
  // still fail.
  EXPECT_NE(file.ReadFrom(bytes.substr(0, 150), [&](TZunFile& f) { return back.Read(&f); }), 0);
}

TEST(EnvironnementTrvTest, CameraSlotOfProjectionAndClip) {
  // With kind 6 the clip decides: 0, 2 and 3 give slots 1, 3 and 4. The last case shows that clip
  // 3 without that projection gives slot 0.
  const struct {
    short proj, clip;
    uint32_t slot;
  } cases[] = {{3, 0, 2}, {5, 0, 2}, {6, 2, 3}, {6, 3, 4}, {6, 0, 1}, {8, 0, 5},
               {9, 0, 6}, {10, 0, 0}, {4, 0, 0}, {0, 3, 0}};
  // Kinds 5, 8 and 9 come only from stored records: each case is read from its bytes.
  for (const auto& c : cases) {
    LeBytes record;
    record.D(0).D(0).I32(1).I32(100).P3(0, 0, 0).P3(0, 0, 1000).P3(0, 0, 0).P3(0, 0, 1000);
    record.U16(static_cast<uint16_t>(c.clip)).U32(static_cast<uint32_t>(c.proj)).D(0.0).Raw(Field("e", 64));
    zun::test::RecordFile file;
    EnvironnementTrv env;
    ASSERT_EQ(file.ReadFrom(record.Str(), [&](TZunFile& f) { return env.Read(&f); }), 0);
    EXPECT_EQ(env.GetCameraSlot(), c.slot) << c.proj << "/" << c.clip;
  }

  // A captured view stores the kind of its projection: plan, axonometric or conic.
  const struct {
    // Here the slot must come back equal to the selected photo. By the cases above, slots 3 and 4
    // need kind 6 with clips 2 and 3, so capturing has to take the clip as well as the projection.
    uint32_t photo, slot;
  } views[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  for (const auto& v : views) {
    TDessin view;
    view.SelectPhoto(v.photo);
    EnvironnementTrv env;
    env.IEnvironnementTrv(&view, "e");
    EXPECT_EQ(env.GetCameraSlot(), v.slot) << v.photo;
  }
}

TEST(EnvironnementTrvTest, ResetRestoresWhatItsSwitchesSay) {
  TDessin source;
  PrepareView(source);
  EnvironnementTrv env;
  env.IEnvironnementTrv(&source, "stored");

  TDessin view;
  env.Reset(&view, 0, 1, 0);  // the plane only
  XPoint3 o;
  XVecteur3 n;
  view.GetPlanTravail(o, n);
  EXPECT_EQ(o.z, 300.0);
  EXPECT_GT(n.x, 0.0);
  XPoint2 centre;
  int32_t numer = 0;
  int32_t denom = 0;
  view.GetScale(&centre, &numer, &denom);
  // Scale 1/5000 and photo 0 are the view's own starting values: switches left at 0 must not touch
  // them.
  EXPECT_EQ(numer, 1);
  EXPECT_EQ(denom, 5000);
  EXPECT_EQ(view.GetIndexPhoto(), 0u);
  ASSERT_FALSE(view.Calls().empty());
  EXPECT_EQ(view.Calls().back().op, "MiseAJourClipVol");

  env.Reset(&view, 1, 0, 1);  // camera and scale
  view.GetScale(&centre, &numer, &denom);
  EXPECT_EQ(numer, 2);
  EXPECT_EQ(denom, 750);
  // Slot 4 follows from the stored projection 6 and clip 3; the source view had selected slot 1.
  EXPECT_EQ(view.GetIndexPhoto(), 4u);
  Photo photo;
  view.GetCurrentPhoto(&photo);
  EXPECT_EQ(photo.fCible, XPoint3(1, 2, 3));
  EXPECT_EQ(photo.fObservateur, XPoint3(5000, -5000, 9000));
  // The camera was built with 1/100, but after the reset it carries the denominator of the stored
  // scale, 2/750.
  EXPECT_EQ(photo.fDenom, 750);

  // A null view must be tolerated even with the switches on.
  env.Reset(nullptr, 1, 1, 1);
}

class EnvironmentListTest : public ::testing::Test {
 protected:
  void SetUp() override { fList.IListe(zun::FourCC("ENVI"), nullptr, 10); }
  EnvironnementTrv* At(uint32_t id) { return static_cast<EnvironnementTrv*>(fList.GetElement(id)); }

  EnvListe fList;
  TDessin fView;
  zun::test::ScriptedDialogScope fDialogs;
};

TEST_F(EnvironmentListTest, DialAddAddsReplacesKeepsAndReuses) {
  fDialogs.ConfirmName("Plan");
  EXPECT_EQ(fList.DialAddFromView(&fView, nullptr), 1u);
  PrepareView(fView);
  fDialogs.ConfirmName("Elevation");
  EXPECT_EQ(fList.DialAddFromView(&fView, nullptr), 2u);

  // A used name and the answer 'okok': the environment is replaced and keeps its id.
  fDialogs.ConfirmName("Plan");
  fDialogs.Answer(zun::test::kOK);
  EXPECT_EQ(fList.DialAddFromView(&fView, nullptr), 1u);
  // Type 6 comes from the prepared view, so the contents were replaced under the same id.
  EXPECT_EQ(At(1)->GetTypeProj(), 6u);
  EXPECT_EQ(At(1)->GetID(), 1u);
  fList.Unlock();

  // Another answer keeps it as it was; its id comes back all the same.
  TDessin other;
  fDialogs.ConfirmName("Plan");
  fDialogs.Answer(zun::test::kCancel);
  EXPECT_EQ(fList.DialAddFromView(&other, nullptr), 1u);
  // `other` is an unprepared view; type 6 still being there shows that its values were not
  // captured.
  EXPECT_EQ(At(1)->GetTypeProj(), 6u);
  fList.Unlock();

  At(1)->Effacer();
  fList.Unlock();
  fDialogs.ConfirmName("Section");
  // A deleted environment gives its place to the next new name, so id 1 returns and the count
  // stays at 2.
  EXPECT_EQ(fList.DialAddFromView(&other, nullptr), 1u);
  EXPECT_FALSE(At(1)->EstEffacable());
  EXPECT_EQ(NameOf(*At(1)), "Section");
  fList.Unlock();

  fDialogs.Answer(zun::test::kCancel);
  // Cancelling the name dialog answers 0, which is no element's id here, and must leave the list
  // unlocked.
  EXPECT_EQ(fList.DialAdd(nullptr), 0u);
  EXPECT_EQ(fList.GetNbElem(), 2u);
  EXPECT_FALSE(fList.IsLocked());
}

TEST_F(EnvironmentListTest, ChunkRoundTrip) {
  PrepareView(fView);
  fDialogs.ConfirmName("a");
  fList.DialAddFromView(&fView, nullptr);
  fDialogs.ConfirmName("b");
  fList.DialAddFromView(&fView, nullptr);
  At(2)->Effacer();
  fList.Unlock();
  zun::test::RecordFile file;
  const std::string chunk = file.Write([&](TZunFile& f) { return fList.WriteListe(&f, zun::FourCC("ENV1")); });
  // A 12-byte head, then two records of 198 bytes: the deleted environment is written too, which
  // keeps the ids in step.
  EXPECT_EQ(chunk.size(), 12u + 2 * 198);
  EnvListe back;
  back.IListe(zun::FourCC("ENVI"), nullptr, 10);
  // ReadListe starts after the first 4 bytes of the head, so they are cut off here.
  EXPECT_EQ(file.ReadFrom(chunk.substr(4), [&](TZunFile& f) { return back.ReadListe(&f); }), 0);
  ASSERT_EQ(back.GetNbElem(), 2u);
  EXPECT_FALSE(back.GetElement(1)->EstEffacable());
  EXPECT_TRUE(back.GetElement(2)->EstEffacable());
  back.Unlock();
}

}  // namespace
