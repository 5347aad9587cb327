// Documents holding texts and dimensions open, draw and save them whole, and the style lists
// count them as users.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "base/ZunFileFixture.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/dimensions/Cotation.h"
#include "elements/texts/Texte.h"
#include "model/ElementTestSupport.h"
#include "model/StyleCotation.h"
#include "model/StyleTexte.h"
#include "support/FixedTextLayout.h"

namespace {

using zun::test::ElementBase;
using zun::test::ReadBodyAsDocument;
using zun::test::WrittenBody;

// Takes a document of three elements (a text, a linear dimension and an angular one) through two
// rounds of writing and reading. The first written body is opened in a second document, whose
// elements are checked and drawn; that document is written again and opened in a third, where
// style use is counted. Each stage relies on the one before it, so a failed assertion on reading
// ends the test before later casts touch missing elements.
class TextDocumentTest : public ElementBase {
 protected:
  zun::test::FixedTextLayout fLayout;
};

TEST_F(TextDocumentTest, TextsAndDimensionsOpenDrawAndSave) {
  Add<Texte>([&](Texte& t) {
    t.IElemBase(&base, nullptr);
    XPoint3 const origin(10, 20, 0);
    XVecteur3 const up(0, 20000, 0), along(20000, 0, 0);
    t.SetOrigine(&origin);
    t.SetVecHauteur(&up);
    t.SetVecLargeur(&along);
    t.SetStyleIndex(2);
    t.SetTexte(CUniString_AC("Salle\rde bain"));
  });
  uint32_t const n = 2;
  uint32_t const room = static_cast<uint32_t>(CotationL::TailleFixe(n));
  // The number of sub-dimensions decides the element's size, so it is built in place in storage
  // reserved for n = 2. The same byte count serves as the reservation, the capacity and the final
  // size.
  auto* linear = new (base.GetNouveau(room)) CotationL;
  linear->SetTailleMax(room);
  linear->ICotationL(&base, nullptr, n);
  linear->SetCotation(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XVecteur3(0, 0, 1), 1);
  linear->Init1(100, 500, 100, nullptr);
  linear->Init3(2, 700, -50, nullptr, nullptr);
  linear->SetTaille(room);
  ASSERT_EQ(base.AjouterElement(linear, 0, 0), 0);
  base.Unlock();
  Add<CotationA>([&](CotationA& a) {
    a.ICotationA(&base, nullptr);
    a.SetCotation(XPoint3(100, 0, 0), XPoint3(0, 100, 0), XVecteur3(0, 0, 1), 2);
    TAngle quarter;
    // Seen from the origin, (100, 0) and (0, 100) are 90 degrees apart, so the angle agrees with
    // the two points.
    quarter.SetAngleDegres(90.0);
    a.Init(20, quarter, 20, XPoint3(0, 0, 0), XVecteur2(0, 0), 0.0);
  });

  std::string const body = WrittenBody(base);
  BaseDD opened;
  opened.IBaseDD(nullptr, 0, 1);
  ASSERT_EQ(ReadBodyAsDocument(body, opened), 0);
  ASSERT_EQ(opened.GetNbElem(), 3u);
  EXPECT_EQ(opened.GetNbKeptUnread(), 0u);
  // static_cast checks nothing at run time, so the type is asserted before each cast.
  ASSERT_EQ(opened.ElementAt(1)->GetType(), kTypeTexte);
  EXPECT_EQ(static_cast<Texte*>(opened.ElementAt(1))->GetTexte().Utf8(), "Salle\rde bain");
  ASSERT_EQ(opened.ElementAt(2)->GetType(), kTypeCotationL);
  auto* read = static_cast<CotationL*>(opened.ElementAt(2));
  ASSERT_EQ(read->GetNbSousCotL(), 2);
  EXPECT_EQ(read->GetSousCotL(2)->longueur, 700.0);
  ASSERT_EQ(opened.ElementAt(3)->GetType(), kTypeCotationA);
  opened.Unlock();

  // Saved and opened again, the document writes the same bytes.
  std::string const saved = WrittenBody(opened);
  BaseDD again;
  again.IBaseDD(nullptr, 0, 1);
  ASSERT_EQ(ReadBodyAsDocument(saved, again), 0);
  EXPECT_EQ(again.GetNbKeptUnread(), 0u);
  EXPECT_EQ(WrittenBody(again), saved);

  TDessin d;
  d.SetPasseTrace(0);
  opened.Trace(&d, nullptr, 1);
  std::vector<std::string> texts;
  int segments = 0;
  for (zun::DrawCall const& call : d.Calls()) {
    if (call.op == "DrawText") texts.push_back(call.text);
    segments += call.op == "DrawSeg" ? 1 : 0;
  }
  // The return stays at the end of the line it closes. Comparing whole vectors also requires that
  // no other DrawText call was recorded.
  EXPECT_EQ(texts, (std::vector<std::string>{"Salle\r", "de bain"}));
  // The dimension lines and extension lines of both dimensions.
  EXPECT_GE(segments, 4);

  // Opened texts and dimensions are users of their styles.
  auto* textStyle = static_cast<StyleTexte*>(again.GetListeStyleTxt()->GetElement(2));
  ASSERT_NE(textStyle, nullptr);
  textStyle->MAJNbUsed(&again);
  EXPECT_GE(textStyle->GetNbUsed(), 1);
  again.GetListeStyleTxt()->Unlock();
  auto* dimensionStyle = static_cast<StyleCotation*>(again.GetListeStyleCot()->GetElement(1));
  ASSERT_NE(dimensionStyle, nullptr);
  // IsUsed has to be read before MAJNbUsed, which brings the count to 1.
  EXPECT_EQ(dimensionStyle->IsUsed(&again), 0);
  dimensionStyle->MAJNbUsed(&again);
  EXPECT_EQ(dimensionStyle->GetNbUsed(), 1);
  again.GetListeStyleCot()->Unlock();
}

}  // namespace
