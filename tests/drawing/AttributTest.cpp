/*
 * Checks how a drawing attribute stores its fields and how an override set replaces them. Custom
 * supplies values unlike the defaults, so a field that was kept can be told from one that was
 * overridden. The table applies each override set to a new Custom attribute through Modifier and
 * compares the result, while the last test queries override sets directly, with no attribute
 * involved. An override counts only while its field is flagged as fixed; a variable field lets the
 * attribute's value through.
 */
#include "drawing/Attribut.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drawing/DessinSystem.h"

namespace {

// An attribute whose every drawing field differs from the defaults.
Attribut Custom() {
  Attribut a;
  a.SetTextureSeg(3);
  a.SetEpaisSeg(2);
  a.SetBrosseSeg(9);
  a.SetCouleurSeg(11);
  a.SetCouleurFac(12);
  a.SetLayer(7);
  a.SetId(42);
  a.SetSousId(-3);
  a.SetBase(reinterpret_cast<BaseDD*>(0x1000));
  return a;
}

TEST(Attribut, DefaultsSharedFieldsAndEmptiness) {
  Attribut a;
  EXPECT_FALSE(a.EstVide());
  EXPECT_EQ(a.GetLayer(), 1u);
  EXPECT_EQ(a.GetCouleurSeg(), gToClut[0]);
  EXPECT_EQ(a.GetCouleurFac(), gToClut[0]);
  EXPECT_TRUE(a.GetDessins().IsOn(1));
  a.SetEpaisSeg(3);
  EXPECT_EQ(a.GetEpaisFac(), 3);
  a.SetBrosseFac(5);
  EXPECT_EQ(a.GetBrosseSeg(), 5u);
  // A negative texture is enough to make the attribute empty: the thickness is still 3 here.
  a.SetTextureFac(-1);
  EXPECT_TRUE(a.EstVide());
  Attribut b;
  b.SetEpaisSeg(-2);
  EXPECT_TRUE(b.EstVide());

  // A copy takes everything but the drawing membership.
  Attribut c;
  // Drawing 5 is switched on before Init, and Custom never sets it, so finding it afterwards shows
  // that the target keeps its own membership.
  c.GetDessins().SetON(5);
  c.Init(Custom());
  EXPECT_EQ(c.GetTextureSeg(), 3);
  EXPECT_EQ(c.GetCouleurFac(), 12u);
  EXPECT_EQ(c.GetSousId(), -3);
  EXPECT_TRUE(c.GetDessins().IsOn(5));
}

// Each row configures a fresh override set and says what an applied attribute holds afterwards.
struct ModifCase {
  std::string name;
  std::function<void(ModifAttribut&)> setup;
  int32_t texture;
  int32_t thickness;
  uint32_t brush;
  uint32_t segColour;
  uint32_t facColour;
  uint32_t layer;
};

TEST(ModifAttribut, ApplyTable) {
  ModifAttribut::GrisailleStandard();
  uint32_t const grey = gToClut[4];
  uint32_t const base = gToClut[0];
  // Rows after the first begin with SetFlagsVariable, because a fresh set fixes the fields at
  // their defaults and would hide Custom's 3, 2, 9, 11, 12, 7. Fixing the segment colour at 7 also
  // fixes the face colour, which then gives its default gToClut[0].
  ModifCase const cases[] = {
      {"fresh set fixes the defaults", [](ModifAttribut&) {}, 0, 0, 0, base, base, 1},
      {"all variable keeps the attribute", [](ModifAttribut& m) { m.SetFlagsVariable(); }, 3, 2, 9, 11, 12, 7},
      {"greyscale", [](ModifAttribut& m) { m.SetFlagsVariable(); m.InitGrisaille(); }, 1, 5, 0, grey, grey, 7},
      {"segment colour fixes both colours",
       [](ModifAttribut& m) { m.SetFlagsVariable(); m.SetCouleurSegFixe(7); }, 3, 2, 9, 7, base, 7},
      {"face colour alone",
       [](ModifAttribut& m) { m.SetFlagsVariable(); m.SetCouleurFacFixe(8); m.CouleurSegVariable(); }, 3, 2, 9, 11,
       8, 7},
      {"both colours", [](ModifAttribut& m) { m.SetFlagsVariable(); m.SetCouleurFixe(6); }, 3, 2, 9, 6, 6, 7},
      {"layer and thickness",
       [](ModifAttribut& m) { m.SetFlagsVariable(); m.SetLayerFixe(4); m.SetEpaisFixe(-1); }, 3, -1, 9, 11, 12, 4},
      {"flags by value",
       [](ModifAttribut& m) { m.SetTextureFixe(2); m.SetBrosseFixe(5); m.SetFlags(1, 0, 0, 0, 1, 0); }, 2, 2, 5, 11,
       12, 7},
  };
  for (ModifCase const& c : cases) {
    SCOPED_TRACE(c.name);
    ModifAttribut m;
    c.setup(m);
    Attribut a = Custom();
    m.Modifier(a);
    EXPECT_EQ(a.GetTextureSeg(), c.texture);
    EXPECT_EQ(a.GetEpaisSeg(), c.thickness);
    EXPECT_EQ(a.GetBrosseSeg(), c.brush);
    EXPECT_EQ(a.GetCouleurSeg(), c.segColour);
    EXPECT_EQ(a.GetCouleurFac(), c.facColour);
    EXPECT_EQ(a.GetLayer(), c.layer);
    // The origin of the primitive is never overridden.
    EXPECT_EQ(a.GetId(), 42u);
    EXPECT_EQ(a.GetSousId(), -3);
    EXPECT_EQ(a.GetBase(), reinterpret_cast<BaseDD*>(0x1000));
  }
}

TEST(ModifAttribut, ReadThroughAndCacheTout) {
  ModifAttribut m;
  m.SetFlagsVariable();
  m.SetTextureFixe(-1);
  EXPECT_TRUE(m.CacheTout());
  EXPECT_EQ(m.GetTexture(4), -1);
  m.TextureVariable();
  EXPECT_FALSE(m.CacheTout());
  EXPECT_EQ(m.GetTexture(4), 4);
  // Setting a texture fixes it again, but only -1 hides everything; -2 does not. The thickness of
  // -1 below then does so by itself.
  m.SetTextureFixe(-2);
  EXPECT_FALSE(m.CacheTout());
  m.SetEpaisFixe(-1);
  EXPECT_TRUE(m.CacheTout());

  ModifAttribut other;
  // Flags are taken over from m, where the layer is variable; a fresh set would have it fixed.
  other.SetFlags(m);
  EXPECT_TRUE(other.IsTextureFixe());
  EXPECT_FALSE(other.IsLayerFixe());
  EXPECT_FALSE(other.IsHachureFixe());
  other.HachureFixe();
  other.SetHachure(3, nullptr);
  EXPECT_TRUE(other.IsHachureFixe());
  EXPECT_EQ(other.GetHachure(), 3u);
}

}  // namespace
