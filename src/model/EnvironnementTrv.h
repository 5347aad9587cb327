// Working environments: named states of a view (scale and origin, working plane, camera target
// and observer, projection and clip types) that the user stores and calls back. Saved drawings
// may take their working plane from one, by id, so ids never change: a deleted environment keeps
// its place under the deletion name and is reused by the next one added.
#pragma once

#include <cstdint>

#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/ElemListe.h"
#include "model/ListeTrier.h"

class TDessin;

class EnvironnementTrv : public ElemListe {
 public:
  static constexpr int kNameSize = 64;
  static constexpr int32_t kDiskSize = 198;
  // The name of a deleted environment; read back, it marks the record deleted.
  static constexpr const char* kDeletedName = "zzzzzzzzzzzz";

  EnvironnementTrv();
  ~EnvironnementTrv() override = default;
  EnvironnementTrv(const EnvironnementTrv&) = default;
  // The list header's values and every field.
  EnvironnementTrv& operator=(const EnvironnementTrv&) = default;

  // Clears the deleted flag; with a drawing context, captures its view and takes the name (the
  // text of message 404 for a null name).
  void IEnvironnementTrv(TDessin* drawing, const char* name);
  // Restores the view of a drawing context: its scale, its camera and its working plane, each
  // when its switch is set; the clip volume is rebuilt in every case.
  void Reset(TDessin* drawing, unsigned char camera, unsigned char plane, unsigned char scale);
  // The camera slot that restores the environment's projection and clip types.
  uint32_t GetCameraSlot() const;

  char* GetName(char* name) override;
  // Cut to 63 characters.
  void SetName(const char* name) override;
  bool EstEffacable() override { return fDeleted != 0; }
  // Marks the environment deleted and gives it the deletion name; 1.
  short Effacer() override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override { size += kDiskSize; }

  XPoint3 const& GetOrigine() const { return fOrigine; }
  XVecteur3 const& GetNormale() const { return fNormale; }
  // The working plane, as stored (the normal is not rescaled).
  void SetPlanTravail(XPoint3 const& origin, XVecteur3 const& normal) {
    fOrigine = origin;
    fNormale = normal;
  }
  XPoint3 const& GetCible() const { return fCible; }
  XPoint3 const& GetObservateur() const { return fObservateur; }
  XPoint2 const& GetOrigineEchelle() const { return fOrigineEchelle; }
  int32_t GetNumer() const { return fNumer; }
  int32_t GetDenom() const { return fDenom; }
  uint32_t GetTypeProj() const { return fTypeProj; }
  uint16_t GetTypeClip() const { return fTypeClip; }

 private:
  unsigned char fDeleted = 0;
  char fName[kNameSize] = {};
  XPoint2 fOrigineEchelle;
  int32_t fNumer = 1;
  int32_t fDenom = 5000;
  XPoint3 fOrigine;
  XVecteur3 fNormale;
  XPoint3 fCible;
  XPoint3 fObservateur;
  uint32_t fTypeProj = 0;
  uint16_t fTypeClip = 0;
  double fReserve = 0.0;
};

class EnvListe : public ListeTrier {
 public:
  EnvListe() = default;
  ~EnvListe() override = default;

  // The list is replaced by the chunk's environments.
  short ReadListe(TZunFile* file) override;
  // Adds the document's current view as an environment through the name dialog.
  uint32_t DialAdd(TZunDoc* doc) override;
  // The same for the view of a given drawing context: the id of the environment added, replaced
  // (a name in use whose replacement the user confirms) or found (a name in use that the user
  // keeps); 0 when cancelled or when there is no room.
  uint32_t DialAddFromView(TDessin* drawing, TZunDoc* doc);
};
