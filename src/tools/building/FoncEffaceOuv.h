// The tools that act on an existing opening picked in its wall: delete it with its frames (command
// 1117), open its dialog (1107), take its sizes back into the opening parameters (1106), and
// stretch or move it (1101, 1102, 1122).
//
// The cursor of the one-click tools snaps only onto openings, so the constrained point under the
// cursor names the opening; the preview remembers it and the click acts on it.
#pragma once

#include <cstdint>

#include "tools/base/Fonction.h"

class BaseDD;
class Ouv;
class TDessin;

class FoncEffaceOuv : public FonctionT {
 public:
  static constexpr short kCmd = 1117;
  // The cursor names no opening.
  static constexpr short kMsgAucuneOuv = 159;
  // General snap, and only onto points on openings.
  static constexpr uint32_t kSnapSurOuv = 514;

  explicit FoncEffaceOuv(short command);

  unsigned char AvecSnapSpecial(uint32_t* mask) override;
  void Reticule(XPoint3& cursor) override;
  short Do() override;

  uint32_t GetPique() const { return fPique; }

 protected:
  // The base of the derived tools: one click, the command left to them.
  FoncEffaceOuv();

  // The live opening of that id, list locked; null (list unlocked) otherwise.
  Ouv* OuvAt(uint32_t id);
  // The click found no opening: the message and its sound.
  void SansOuv();
  // The picked opening under the cursor: through OpenGL its edges with wide lines, elsewhere
  // its own trace.
  static void Surligner(Ouv& opening, TDessin& drawing);
  static constexpr float kLargeurSurlignage = 3.0F;
  // After a deletion no point of the tool may still name an element: the ids were renumbered.
  // The picked id, the last capture, the last click and every slot become free points at `at`;
  // the click counter starts again.
  void OublierPoints(XPoint3 const& at);
  // What a deletion kills of the opening, under `stamp`; it rebuilds the child chain it changed.
  using Tueur = void (*)(BaseDD& base, uint32_t opening, uint32_t stamp);
  // The deletion of the delete tools: one undo snapshot (its code answered), the wall erased,
  // `kill` run under the new operation's stamp, with `faces` the wall's face multifaces rerun,
  // the wall drawn again, the list compacted and the tool's points freed.
  short Supprimer(uint32_t opening, Tueur kill, bool faces);

  uint32_t fPique = 0;
};

class FoncEditOuv : public FoncEffaceOuv {
 public:
  static constexpr short kCmd = 1107;
  explicit FoncEditOuv(short command);
  short Do() override;
};

class FoncReprendOuv : public FoncEffaceOuv {
 public:
  static constexpr short kCmd = 1106;
  static constexpr short kPaletteOuv = 1004;
  explicit FoncReprendOuv(short command);
  short Do() override;
  unsigned char EstRepetitive() override { return 0; }

  // A measure kept to the nearest multiple of 10 model units.
  static double Arrondi(double measure);
};

// Two clicks: the first picks the opening and, by where it falls, the face to move; the second
// gives the target. The change is kept as an action child of the opening, replayed with the
// records.
class FoncDeformerOuv : public FoncEffaceOuv {
 public:
  static constexpr short kCmdCote = 1101;
  static constexpr short kCmdSymetrique = 1102;
  static constexpr short kCmdDeplacer = 1122;
  static constexpr short kMsgAucuneOuv = 158;
  static constexpr short kMsgCopieHistorique = 157;

  explicit FoncDeformerOuv(short command);

  unsigned char AvecSnapSpecial(uint32_t* mask) override;
  void DoBeforeDelete(short command) override;
  void Reticule(XPoint3& cursor) override;
  short Do() override;

 private:
  short Premier();
  short Second();
  // The face of the opening a point picks: an end, the bottom or the top.
  short FaceDe(Ouv* opening, XPoint3 point);
  // Applies the command's change for `to` to a copy of the opening.
  short Appliquer(Ouv& copy, XPoint3 from, XPoint3 to);
  void RetracerOuv(uint32_t id);
};
