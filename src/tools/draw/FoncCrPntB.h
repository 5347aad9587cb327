// The point tools: one point at a click (1900), one point between two clicks at a distance, a
// percentage or a fraction (1901 to 1903), rows of points between two clicks by count (1904) or by
// spacing (1905), and rows along a clicked segment or circle by count (1907) or by spacing (1909).
// Every point keeps a construction record, so it follows the clicks' elements; a whole row is one
// undo step. All are repetitive.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class PntB;
class PntBParam;

class FoncCrPntB : public FonctionT {
 public:
  static constexpr short kCmdPoint = 1900;
  static constexpr short kCmdDistance = 1901;
  static constexpr short kCmdPourcentage = 1902;
  static constexpr short kCmdFraction = 1903;
  // The tool number of the points of a row between two clicks, and of a row along an element.
  static constexpr uint32_t kNumRangee = 1902;
  static constexpr uint32_t kNumSurElement = 1908;

  explicit FoncCrPntB(short command);
  ~FoncCrPntB() override;

  void Reticule(XPoint3& current) override;
  short Do() override;

  // One point of this tool's record ending on `p`, in new room of the database, not added (the
  // list locked); null (unlocked) when it cannot be made.
  PntB* CalculNewPntB(PntC p);

  // A point of tool number `tool` with these record points and, as parameter 2 when `params` is
  // 2, `value`; parameter 1 is the force. Not added (the list locked); null (unlocked) when the
  // record or the geometry fails, and then `noRoom` says whether room was missing.
  static PntB* NouveauPntB(TZunDoc* doc, uint32_t tool, PntC const* points, uint32_t count, uint32_t params,
                           double value, bool& noRoom);
  static PntBParam* Param(TZunDoc* doc);
};

// What the rows between two clicks share: the number of parts and the row itself.
class FoncCrPntBRangee : public FonctionT {
 public:
  void Reticule(XPoint3& current) override;
  short Do() override;
  // The number of parts of a row between points `length` apart.
  virtual int32_t NombreParts(double length) = 0;

 protected:
  explicit FoncCrPntBRangee(short command);
  // The answer when the database runs out of room in the middle of a row.
  short fSansPlace = -1;
};

class FoncCrNPntB : public FoncCrPntBRangee {
 public:
  static constexpr short kCmd = 1904;
  explicit FoncCrNPntB(short command);
  ~FoncCrNPntB() override;
  int32_t NombreParts(double length) override;
};

class FoncCrDPntB : public FoncCrPntBRangee {
 public:
  static constexpr short kCmd = 1905;
  explicit FoncCrDPntB(short command);
  ~FoncCrDPntB() override;
  // Parts never longer than the spacing; 2 for a spacing that is not positive.
  int32_t NombreParts(double length) override;
};

class FoncCrNCerPntB : public FonctionT {
 public:
  static constexpr short kCmdNombre = 1907;
  static constexpr short kCmdDistance = 1909;

  explicit FoncCrNCerPntB(short command);
  ~FoncCrNCerPntB() override;

  // The click lands on a segment or a circle: the general snap and the snap onto lines.
  unsigned char AvecSnapSpecial(uint32_t* mask) override;
  short Do() override;
};
