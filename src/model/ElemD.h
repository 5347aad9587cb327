// Saved drawings: named views of the model that the user can return to (camera, view kind,
// working plane, plain, perspective or section mode with its working environment and section-cut
// set, and the drawing's copy of the perspective settings). Elements belong to saved drawings by
// number (1 to 128), so ids never change: a deleted drawing keeps its place and is reused.
#pragma once

#include <cstdint>

#include "drawing/Photo.h"
#include "geometry/XPlan.h"
#include "model/ElemListe.h"
#include "model/ListeTrier.h"

class EnvListe;
class TDessin;

namespace zun {

// The settings of the perspective record of which a saved drawing keeps a copy.
struct PerspectiveSettings {
  PerspectiveSettings();

  int32_t settingWord = 1;
  unsigned char switchesA[2] = {1, 0};
  uint32_t colours[2];
  unsigned char switchesB[4] = {0, 0, 1, 1};
  // Day, month, year, hour and minute of the sun (hour and minute one above the clock's).
  int16_t sunDate[5] = {14, 7, 2000, 15, 1};
  double latitude = 45.0;
  uint16_t shadowAttenuation = 75;
  uint16_t lightAttenuation = 0;
  double north = 0.0;
  double furtherAngle = 1.5707963267948966;
  unsigned char switchesC[2] = {0, 0};
};

// The choices of the document's perspective record that a saved drawing takes and gives back.
struct SectionChoice {
  uint16_t environment = 0;
  unsigned char direction = 0;
  uint16_t sectionSet = 1;
};

}  // namespace zun

class ElemD : public ElemListe {
 public:
  static constexpr int kNameSize = 32;
  static constexpr int32_t kDiskSize = 225;
  static constexpr int32_t kDiskSize260300 = 264;
  static constexpr unsigned char kVersion = 3;
  // Read's answer for a record of a version it does not know: what follows cannot be placed.
  static constexpr short kUnknownVersion = -2;
  enum Mode : int32_t { kPlain = 0, kPerspective = 1, kSection = 2 };

  ElemD();
  ~ElemD() override = default;
  ElemD(const ElemD&) = default;
  ElemD& operator=(const ElemD&) = default;

  short IElemD(char* name);
  // Takes the document's view: its drawing context's camera, or without one the plan camera at
  // the parameter set's default scale (1/5000 without a document); and the environment, section
  // direction and section set chosen in the document's perspective record.
  short IElemD(TZunDoc* document);
  // Takes the view of a drawing context (the default camera without one, with the given scale)
  // and the current choices of the perspective record; 0.
  short TakeView(TDessin* drawing, int32_t numerator, int32_t denominator, const zun::SectionChoice& current);
  // Every field of the source but the list header and the element count.
  void SetElemD(ElemD* source);

  char* GetName(char* name) override;
  // Cut to 31 characters.
  void SetName(const char* name) override;
  bool EstEffacable() override { return fDeleted != 0; }
  // Marks the drawing deleted; 1.
  short Effacer() override;
  short Edit(TZunDoc* doc) override;
  short Edit2(TZunDoc* doc);

  // Applies the saved drawing to a view: its working plane (from its working environment when it
  // names one), scale and camera; its choices go to the document's perspective record, and it
  // becomes the document's current drawing.
  void Reset(TDessin* drawing, TZunDoc* document);
  // Applies it with the working environments given; the choices go to `current` when not null.
  void ApplyTo(TDessin* drawing, EnvListe* environments, zun::SectionChoice* current);

  // The current layout (versions 1 to 3); kUnknownVersion for another version.
  short Read(TZunFile* file) override;
  // The layout dated 2005-04-22 (versions 1 and 2).
  short Read220405(TZunFile* file);
  // The layout dated 2000-03-26: 264 bytes of which only the deleted flag and the name are kept.
  short Read260300(TZunFile* file);
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override { size += kDiskSize; }

  unsigned char GetVersion() const { return fVersion; }
  int32_t GetMode() const { return fMode; }
  void SetMode(int32_t mode) { fMode = mode; }
  uint32_t GetTypeVue() const { return fTypeVue; }
  Photo const& GetPhoto() const { return fPhoto; }
  XPlan const& GetPlan() const { return fPlan; }
  void SetPlan(XPlan const& plane) { fPlan = plane; }
  zun::SectionChoice const& GetChoice() const { return fChoice; }
  zun::SectionChoice& Choice() { return fChoice; }
  // The camera and the slot of the view it was taken in.
  void SetCamera(uint32_t slot, Photo const& camera) {
    fTypeVue = slot;
    fPhoto = camera;
  }
  zun::PerspectiveSettings const& GetPerspective() const { return fPerspective; }
  zun::PerspectiveSettings& Perspective() { return fPerspective; }
  uint32_t GetNbElem() const { return fNbElem; }
  void SetNbElem(uint32_t n) { fNbElem = n; }

 private:
  // Versions 1 to lastVersion of the current layouts.
  short ReadVersions(TZunFile* file, unsigned char lastVersion);
  short ReadCommon(TZunFile* file);
  short ReadPerspective(TZunFile* file);

  unsigned char fDeleted = 0;
  unsigned char fVersion = kVersion;
  char fName[kNameSize] = {};
  Photo fPhoto;
  XPlan fPlan;
  uint32_t fTypeVue = 0;
  zun::SectionChoice fChoice;
  int32_t fMode = kPlain;
  zun::PerspectiveSettings fPerspective;
  uint32_t fNbElem = 0;
};

class DListe : public ListeTrier {
 public:
  // Saved drawings a document can have (elements hold their drawings in 128 bits).
  static constexpr uint32_t kMaxDrawings = 128;

  DListe() = default;
  ~DListe() override = default;

  // The chunk bodies of the tags 'DLS5' (current), 'DLS4' (2005-04-22) and 'DLS3' (2000-03-26).
  // A record of an unknown version ends the list: the records before it stay, the rest of the
  // chunk is skipped, and the answer is 0.
  short ReadListe(TZunFile* file) override;
  short ReadListe220405(TZunFile* file);
  short ReadListe260300(TZunFile* file);

  uint32_t DialAdd(TZunDoc* doc) override;
  // A copy of `source` through the short dialog.
  uint32_t DialAdd2(TZunDoc* doc, ElemD* source);
  // Appends a drawing of the document's current view; 0, or -1 when there is no room.
  short AddDListe(char* name, TZunDoc* document);
  int32_t Compacter() override { return ListeTrier::Compacter(); }

 private:
  enum class Layout { kCurrent, k220405, k260300 };
  short ReadDrawings(TZunFile* file, Layout layout);
  uint32_t AddThroughDialog(TZunDoc* doc, ElemD* source);
};
