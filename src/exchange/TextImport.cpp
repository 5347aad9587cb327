// Texts, multi-line texts and the rotated and aligned dimensions of an imported drawing.
#include <cmath>
#include <cstdio>
#include <string>

#include "database/BaseDD.h"
#include "exchange/EntityAttributes.h"
#include "exchange/EntityTranslation.h"
#include "exchange/ImportBuilders.h"
#include "exchange/ImportRun.h"
#include "exchange/TableImport.h"
#include "model/StyleTexte.h"

namespace zun::exchange {

namespace {

XVecteur3 Vec(const kit::Point3& p) { return XVecteur3(p.x, p.y, p.z); }

// The handle in hexadecimal: the text of an empty text.
std::string HandleText(const kit::Entity& e) {
  char h[24];
  std::snprintf(h, sizeof h, "%llX", static_cast<unsigned long long>(e.handle));
  return h;
}

// The font of a text's style, as the drawing's text styles take theirs.
std::string FontOf(const std::string& styleName) {
  const kit::Database* db = gConversion.drawing;
  return FontNameOf(db != nullptr ? db->textStyles().find(styleName) : nullptr);
}

double StyleTextSize(const std::string& styleName) {
  const kit::Database* db = gConversion.drawing;
  const kit::TextStyleRecord* style = db != nullptr ? db->textStyles().find(styleName) : nullptr;
  return style != nullptr ? style->textSize : 0.0;
}

// The document style of these values, found or added; style 1 when the list has no room.
uint32_t StyleIndex(const std::string& name, double H, short face, const std::string& font) {
  STxtListe* styles = gNewZunBDD->GetListeStyleTxt();
  if (styles == nullptr) return 1;
  uint32_t const index =
      styles->AddStyleTexte(1, name.c_str(), H, 1.25 * H, 1.0, face, 0, 1, font.c_str(), font.c_str());
  return index == 0 ? 1 : index;
}

}  // namespace

std::string MTextContents(const std::string& contents) {
  std::string text;
  text.reserve(contents.size());
  for (std::size_t i = 0; i < contents.size(); ++i) {
    if (contents[i] == '\\' && i + 1 < contents.size() && contents[i + 1] == 'P') {
      text += '\r';
      ++i;
    } else {
      text += contents[i];
    }
  }
  std::size_t const close = text.rfind('}');
  if (text.find('{') != std::string::npos && close != std::string::npos && close != 0) {
    text.erase(close, 1);
    text.erase(text.find('{'), 1);
  }
  return text;
}

short MTextAttachPt(int attachment) {
  if (attachment >= 1 && attachment <= 10) return static_cast<short>(attachment);
  if (attachment == 12) return 11;
  return 0;
}

short TraiterText(const kit::Text& text) {
  short const layer = ODToZunLayer(text), colour = ODToZunColor(text);
  XVecteur3 const N = Vec(text.normal);
  std::string const chars = text.text.empty() ? HandleText(text) : text.text;
  if (text.kind == kit::Kind::kAttributeDefinition) return 0;
  if (gNewZunBDD == nullptr) return -1;
  double h = text.height;
  if (h == 0) h = StyleTextSize(text.style);
  double const u = gAcadToZunUnits;
  XPoint3 const P = ToModel(text.position());
  XPoint3 const O = W(P);
  XPoint3 const Q = W(XPoint3(P.x + h * u * std::cos(text.rotation), P.y + h * u * std::sin(text.rotation), P.z));
  std::string const converted = ToSystemText(chars);
  STxtListe* styles = gNewZunBDD->GetListeStyleTxt();
  if (styles != nullptr && gInitStyleTexte == 0) {
    styles->Vider();
    gInitStyleTexte = 1;
  }
  double const H = h * u * kAcadToZunTextHeight;
  short const face = text.oblique != 0 ? 2 : 0;
  uint32_t const style = StyleIndex("", H, face, FontOf(text.style));
  return ImportercText(O, Q, N, converted.c_str(), style, layer, colour, 1, H, 0.0);
}

short TraiterMText(const kit::MText& mtext) {
  short const layer = ODToZunLayer(mtext), colour = ODToZunColor(mtext);
  XVecteur3 const N = Vec(mtext.normal);
  std::string const chars = MTextContents(mtext.contents.empty() ? HandleText(mtext) : mtext.contents);
  if (gNewZunBDD == nullptr) return -1;
  double const u = gAcadToZunUnits, r = mtext.rotation();
  XPoint3 const P = ToModel(mtext.location);
  double const h = mtext.height * u;
  XPoint3 const O = W(P);
  XPoint3 const Q = W(XPoint3(P.x + h * std::cos(r), P.y + h * std::sin(r), P.z));
  std::string const converted = ToSystemText(chars);
  double const H = h * kAcadToZunTextHeight;
  uint32_t const style = StyleIndex(ToSystemText(mtext.style), H, 0, FontOf(mtext.style));
  return ImportercText(O, Q, N, converted.c_str(), style, layer, colour, MTextAttachPt(mtext.attachment), H, 0.0);
}

short TraiterRotatedDim(const kit::Dimension& dimension) {
  short const layer = ODToZunLayer(dimension), colour = ODToZunColor(dimension);
  XVecteur3 const N = Vec(dimension.normal);
  XPoint3 const X1 = W(ToModel(dimension.xLine1Point())), X2 = W(ToModel(dimension.xLine2Point()));
  XPoint3 const D = W(ToModel(dimension.dimLinePoint()));
  XVecteur3 const V(std::cos(dimension.rotation), std::sin(dimension.rotation), 0);
  XPoint3 A = X1.PlusProcheD(D, V), B = X2.PlusProcheD(D, V);
  XPoint3 const B3 = B;
  return ImportercDimension1(A, B, B3, 0.0, N, 1, layer, colour);
}

short TraiterAlignedDim(const kit::Dimension& dimension) {
  short const layer = ODToZunLayer(dimension), colour = ODToZunColor(dimension);
  XVecteur3 const N = Vec(dimension.normal);
  XPoint3 X1 = W(ToModel(dimension.xLine1Point())), X2 = W(ToModel(dimension.xLine2Point()));
  XPoint3 const D = W(ToModel(dimension.dimLinePoint()));
  return ImportercDimension1(X1, X2, D, 0.0, N, 1, layer, colour);
}

}  // namespace zun::exchange
