// The text tool: paragraph texts in the working plane, whose text is the one typed in the text
// palette with its variables in braces replaced (date, time, file name, text style, font,
// character charts). Repetitive: one text per completed click series.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EValue.h"
#include "tools/base/Fonction.h"

class BaseDD;
class ElemParam;
class Texte;
class TexteParam;

// The text typed in the text palette, that new texts and leaders receive.
extern EVStr gInputTexte;

// The room of an expanded text: a text element holds at most this many bytes with its zero.
inline constexpr std::size_t kTailleTexteVariables = 2048;

// Copies `source` into `result` (room for `size` bytes, its zero included) with every variable in
// braces replaced; names are matched whole and in their own letter case, anything else in braces
// stays as written. Without a document the variables that need one stay as written too. The
// result never overruns: plain text stops at the last character that fits, and a variable whose
// replacement does not fit whole is left out and ends the expansion.
void TraiterVariables(TZunDoc* doc, char const* source, char* result, std::size_t size = kTailleTexteVariables);

class FoncCrTexte : public FonctionT {
 public:
  static constexpr short kCmdTexte = 1400;
  static constexpr short kCmdLeader = 1401;
  static constexpr short kCmdTexte2Pt = 1404;
  static constexpr short kCmdParagraphe = 1405;
  static constexpr short kCmdPiece = 1607;

  explicit FoncCrTexte(short command);
  ~FoncCrTexte() override;

  void Reticule(XPoint3& current) override;
  short Do() override;

  // The text of the clicks so far with `p` as its last point, in new room of the database, not
  // added: the element list stays locked. Null (the list unlocked) when the palette's text is
  // empty or the room, the record or the geometry fails.
  ElemBase* CalculNewTexte(PntC p);

  // A new text of `size` bytes in new room of `base` (the list locked), its layer, reference and
  // drawings from `layer`, its color, style, own height, attach point and frame from `param`
  // (when not null); null when the room fails.
  static Texte* NouveauTexte(BaseDD* base, uint32_t size, ElemParam* layer, TexteParam const* param);

 private:
  TexteParam* Param() const;
};
