// Library objects: their library's elements traced through the context, and the stand-in of an
// empty library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/curves/Segment3.h"
#include "elements/objects/Accessoire.h"
#include "geometry/PointFunctions.h"
#include "model/ElementTestSupport.h"
#include "support/RecordingDevice.h"

namespace zun::test {
namespace {

// An object showing the given library base, with a fixed box.
class ShowsLibrary : public Accessoire {
 public:
  // The library is borrowed: it must outlive the object, which never deletes it. Null stands for
  // an object without a library.
  explicit ShowsLibrary(BaseDD* library) : fLibrary(library) {}
  BaseDD* GetAccBase() const override { return fLibrary; }
  // Sides of 3000 and 4000 give a diagonal of exactly 5000, from which the label's height is
  // worked out.
  short GetEncombrement(XPoint3* min, XPoint3* max) const override {
    *min = XPoint3(0, 0, 0);
    *max = XPoint3(3000, 4000, 0);
    return 1;
  }

 private:
  BaseDD* fLibrary;
};

class AccessoireDrawTest : public ElementBase {
 protected:
  void SetUp() override {
    InitDessinSystem();
    library.IBaseDD(nullptr, 0, 1);
    d.SetDrawArea(200, 100);
    XPoint2 centre;
    ASSERT_EQ(d.SetScale(&centre, 1, 100, 0), 0);
    d.RecordAll(true);
  }
  void TearDown() override { library.Unlock(); }

  // Declared first, so it is built before the library and the context and destroyed after them.
  EngineTolerances tolerances;
  BaseDD library;
  TDessin d;
};

TEST_F(AccessoireDrawTest, EmptyLibraryShowsAMarkerAndALabel) {
  ShowsLibrary object(&library);
  d.DrawAccessoire(object, nullptr);
  auto const markers = CallsOf(d, "DrawMarker");
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0].points[0], XPoint3(0, 0, 0));
  EXPECT_EQ(markers[0].values[0], 3);
  auto const labels = CallsOf(d, "DrawTexte");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, GetZunMessage(283));
  // A character height of 1/25 of the box's diagonal.
  auto const texts = CallsOf(d, "DrawText");
  ASSERT_EQ(texts.size(), 1u);
  // The distance of the recorded vector from the origin is the character height, here 5000 / 25 =
  // 200.
  EXPECT_NEAR(Distance(texts[0].points[1], XPoint3()), 5000.0 / 25.0, 1e-9);

  // Without a library nothing is drawn.
  d.ClearCalls();
  ShowsLibrary none(nullptr);
  d.DrawAccessoire(none, nullptr);
  // One call is still recorded without a library, so the count is 1 and not 0; the calls of the
  // first object were cleared above.
  EXPECT_EQ(d.Calls().size(), 1u);
}

TEST_F(AccessoireDrawTest, LibraryElementsAreTracedThroughTheContext) {
  XPoint3 a(0, 0, 0), b(1000, 0, 0);
  // The segment is built in room given by the library's own list, hence the placement new and no
  // delete. Its sizes are set before ISegment3, and it joins the list only when complete.
  void* place = library.GetNouveau(sizeof(Segment3));
  ASSERT_NE(place, nullptr);
  auto* segment = new (place) Segment3;
  segment->SetTailleMax(sizeof(Segment3));
  segment->SetTaille(sizeof(Segment3));
  segment->ISegment3(&a, &b, &library, nullptr);
  segment->FlagON(kElemDrawnOnScreen);
  ASSERT_EQ(library.AjouterElement(segment, 0, 0), 0);
  library.Unlock();
  ShowsLibrary object(&library);
  d.DrawAccessoire(object, nullptr);
  auto const drawn = CallsOf(d, "DrawSegment3");
  ASSERT_EQ(drawn.size(), 1u);
  // The end point arrives in model units, 1000 along x, whatever scale SetUp gave the context.
  EXPECT_EQ(drawn[0].points[1], b);
  // With an element to show, the marker of an empty library must not appear.
  EXPECT_TRUE(CallsOf(d, "DrawMarker").empty());
}

}  // namespace
}  // namespace zun::test
