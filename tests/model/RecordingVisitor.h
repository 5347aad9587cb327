// A primitive visitor that writes down every primitive it receives, for the tests of element kinds
// and of the family walks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/ProcAction.h"

namespace zun::test {

struct Primitive {
  std::string what;               // "pen", "pnt", "seg", "cer", "arc", "fac3", "fac4", "txt", "style"
  std::vector<XPoint3> points;    // in the order they were passed
  std::vector<uint32_t> pen;      // style, width, colour, pattern for "pen"
  std::string text;
};

class RecordingVisitor : public ProcAction {
 public:
  explicit RecordingVisitor(int32_t kind = kLines) : ProcAction(kind) {}

  std::vector<Primitive> calls;

  void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) override {
    calls.push_back({"pen", {}, {style, width, colour, pattern}, {}});
  }
  short ActionPnt(XPoint3 const& p) override {
    calls.push_back({"pnt", {p}, {}, {}});
    return 0;
  }
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    calls.push_back({"seg", {a, b}, {}, {}});
    return 0;
  }
  short ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override {
    calls.push_back({"cer", {a, b, c}, {}, {}});
    return 0;
  }
  short ActionArc(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override {
    calls.push_back({"arc", {a, b, c}, {}, {}});
    return 0;
  }
  short ActionFac3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override {
    calls.push_back({"fac3", {a, b, c}, {}, {}});
    return 0;
  }
  short ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override {
    calls.push_back({"fac4", {a, b, c, d}, {}, {}});
    return 0;
  }
  short ActionTxt(XPoint3 const& origin, XVecteur3 const&, XVecteur3 const&, double, double,
                  char const* text) override {
    calls.push_back({"txt", {origin}, {}, text == nullptr ? std::string() : std::string(text)});
    return 0;
  }

  // The kinds of the calls in order, e.g. "pen seg seg".
  std::string Kinds() const {
    std::string out;
    for (auto const& c : calls) {
      if (!out.empty()) out += ' ';
      out += c.what;
    }
    return out;
  }
  std::vector<Primitive> Only(std::string const& what) const {
    std::vector<Primitive> out;
    for (auto const& c : calls) {
      if (c.what == what) out.push_back(c);
    }
    return out;
  }
};

}  // namespace zun::test
