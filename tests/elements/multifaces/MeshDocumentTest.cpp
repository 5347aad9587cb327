// Documents holding multifaces and point elements open, draw and save them whole.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "base/ZunFileFixture.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/points/PntB.h"
#include "model/ElementTestSupport.h"

namespace {

using zun::test::ElementBase;
using zun::test::ReadBodyAsDocument;
using zun::test::WrittenBody;

class MeshDocumentTest : public ElementBase {};

// The document passes through three bases: written from the first, read into a second that is
// drawn and saved, then read into a third. The first body is checked through counts, types and the
// point's position; byte equality is asked only between the saves of the second and third bases.
TEST_F(MeshDocumentTest, MultifacesAndPointsOpenDrawAndSave) {
  // Large enough that the mesh's record is far beyond the usual room of an element.
  void* place = base.GetNouveau(20000);
  auto* mesh = new (place) MultiFace;
  // The mesh is built in place in the 20000 bytes reserved above, so it has to be told that limit
  // before the loop adds facets.
  mesh->SetTailleMax(20000);
  mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
  for (int k = 0; k < 150; ++k) {
    double const x = 10.0 * k;
    mesh->AjouterFacette4(XPoint3(x, 0, 0), XPoint3(x + 10, 0, 0), XPoint3(x + 10, 10, 0), XPoint3(x, 10, 0));
    mesh->AjouterSegment(XPoint3(x, 0, 0), XPoint3(x, 10, 0));
  }
  mesh->SetTexture(1);
  ASSERT_EQ(base.AjouterElement(mesh, 0, 0), 0);
  base.Unlock();
  XPoint3 at(5, 6, 7);
  Add<PntB>([&](PntB& p) { p.IPntB(&at, &base, nullptr, 3.0); });

  std::string const body = WrittenBody(base);
  BaseDD opened;
  opened.IBaseDD(nullptr, 0, 0);
  ASSERT_EQ(ReadBodyAsDocument(body, opened), 0);
  ASSERT_EQ(opened.GetNbElem(), 2u);
  EXPECT_EQ(opened.GetNbKeptUnread(), 0u);
  auto* read = static_cast<MultiFace*>(opened.ElementAt(1));
  ASSERT_EQ(read->GetType(), kTypeMultiFace);
  EXPECT_EQ(read->GetNbFacette4(), 150u);
  EXPECT_EQ(read->GetNbSegment(), 150u);
  // Neighbouring squares share an edge and equal points merge: 150 squares need 151 columns of 2
  // points, so 302 and not 600. The segments reuse those points and add none.
  EXPECT_EQ(read->GetNbPoint(), 302u);
  EXPECT_TRUE(read->IsCoherent());
  ASSERT_EQ(opened.ElementAt(2)->GetType(), kTypePntB);
  EXPECT_EQ(static_cast<PntB*>(opened.ElementAt(2))->GetPnt(), at);
  opened.Unlock();

  TDessin d;
  d.SetPasseTrace(0);
  opened.Trace(&d, nullptr, 1);
  int meshes = 0, points = 0;
  for (zun::DrawCall const& call : d.Calls()) {
    meshes += call.op == "DrawMultiFace" ? 1 : 0;
    points += call.op == "DrawPntB" ? 1 : 0;
  }
  // At least one mesh call is accepted, while the point element has to give exactly one.
  EXPECT_GE(meshes, 1);
  EXPECT_EQ(points, 1);

  // Saved and opened again, the document writes the same bytes.
  std::string const saved = WrittenBody(opened);
  BaseDD again;
  again.IBaseDD(nullptr, 0, 0);
  ASSERT_EQ(ReadBodyAsDocument(saved, again), 0);
  EXPECT_EQ(again.GetNbKeptUnread(), 0u);
  EXPECT_EQ(WrittenBody(again), saved);
}

}  // namespace
