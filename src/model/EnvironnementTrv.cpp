/*
 * Captures a view's scale, working plane, camera and projection types in a record, puts them back
 * into a drawing context, and carries them to and from file. The list adds a record by filling a
 * scratch copy from the view, letting the user edit it, and only then touching the list. The copy
 * overwrites the record of the same name if the user agrees, else takes over a deleted record,
 * else is appended. An overwritten record keeps its id, because saved drawings refer to it.
 */
#include "model/EnvironnementTrv.h"

#include <cstring>

#include "base/SystemUtils.h"
#include "base/TZunFile.h"
#include "drawing/Photo.h"
#include "drawing/TDessin.h"
#include "base/Utilitaires.h"
#include "model/DocumentParts.h"
#include "model/ListRecordHelpers.h"
#include "prefs/Messages.h"

namespace {

constexpr short kMessageEnvironment = 404;
constexpr short kMessageReplace = 220;

}  // namespace

EnvironnementTrv::EnvironnementTrv() {
  SetTailleMax(sizeof(EnvironnementTrv));
  SetTaille(sizeof(EnvironnementTrv));
}

void EnvironnementTrv::IEnvironnementTrv(TDessin* drawing, const char* name) {
  fDeleted = 0;
  SetTailleMax(sizeof(EnvironnementTrv));
  SetTaille(sizeof(EnvironnementTrv));
  // Without a drawing the name is not set either, so the caller must give one.
  if (drawing == nullptr) return;
  drawing->GetScale(&fOrigineEchelle, &fNumer, &fDenom);
  drawing->GetPlanTravail(fOrigine, fNormale);
  fObservateur = drawing->GetObsClic();
  XVecteur3 unused;
  drawing->GetPlanProj(fCible, unused);
  fTypeProj = static_cast<uint32_t>(drawing->GetTypeProj());
  fTypeClip = static_cast<uint16_t>(drawing->GetTypeClip());
  SetName(name != nullptr ? name : GetZunMessage(kMessageEnvironment));
}

uint32_t EnvironnementTrv::GetCameraSlot() const {
  switch (fTypeProj) {
    case 3:
    case 5:
      return 2;
    case 6:
      // Projection type 6 alone depends on the clip type: clip 2 gives slot 3, clip 3 gives slot
      // 4, and any other clip gives slot 1.
      return fTypeClip == 2 ? 3 : fTypeClip == 3 ? 4 : 1;
    case 8:
      return 5;
    case 9:
      return 6;
    default:
      return 0;
  }
}

void EnvironnementTrv::Reset(TDessin* drawing, unsigned char camera, unsigned char plane, unsigned char scale) {
  if (drawing == nullptr) return;
  XPoint2 origin = fOrigineEchelle;
  int32_t numer = fNumer;
  int32_t denom = fDenom;
  if (scale) {
    drawing->SetScale(&origin, numer, denom, 1);
  } else {
    // The photo below carries a scale too, so with the scale switch off the stored values are
    // replaced by the context's current ones and a camera change leaves the scale alone.
    drawing->GetScale(&origin, &numer, &denom);
  }
  if (camera) {
    XPoint3 target = fCible;
    XPoint3 observer = fObservateur;
    drawing->SelectPhoto(GetCameraSlot(), Photo(target, observer, numer, denom, origin));
  }
  if (plane) {
    XPoint3 o = fOrigine;
    XVecteur3 n = fNormale;
    drawing->SetPlanTravail(o, n);
  }
  drawing->MiseAJourClipVol();
}

char* EnvironnementTrv::GetName(char* name) { return zun::GetFixedText(fName, kNameSize, name); }

void EnvironnementTrv::SetName(const char* name) { zun::SetFixedText(fName, kNameSize, name); }

short EnvironnementTrv::Effacer() {
  fDeleted = 1;
  // The flag itself is not written to file; this name is what lets Read mark the record deleted
  // again.
  SetName(kDeletedName);
  return 1;
}

short EnvironnementTrv::Write(TZunFile* file) {
  CompleterChaine(fName, kNameSize, 0);
  // Read must take the fields in this same order. With the name they make 16 + 8 + 96 + 14 + 64 =
  // 198 bytes, which is kDiskSize.
  short code = zun::OrCodes({file->Write(&fOrigineEchelle), file->Write(&fNumer), file->Write(&fDenom)});
  code |= zun::OrCodes({file->Write(&fOrigine, 1), file->Write(&fNormale), file->Write(&fCible, 1),
                        file->Write(&fObservateur, 1)});
  code |= zun::OrCodes({file->Write(&fTypeClip), file->Write(&fTypeProj), file->Write(&fReserve)});
  code |= zun::WriteFixedText(file, fName, kNameSize);
  return code;
}

short EnvironnementTrv::Read(TZunFile* file) {
  short code = zun::OrCodes({file->Read(&fOrigineEchelle), file->Read(&fNumer), file->Read(&fDenom)});
  code |= zun::OrCodes({file->Read(&fOrigine, 1), file->Read(&fNormale), file->Read(&fCible, 1),
                        file->Read(&fObservateur, 1)});
  code |= zun::OrCodes({file->Read(&fTypeClip), file->Read(&fTypeProj), file->Read(&fReserve)});
  code |= zun::ReadFixedText(file, fName, kNameSize);
  if (std::strcmp(fName, kDeletedName) == 0) fDeleted = 1;
  return code;
}

// ---- EnvListe

short EnvListe::ReadListe(TZunFile* file) {
  // The first size is a record's length on file, the second its length in memory.
  return ReadRecords<EnvironnementTrv>(file, EnvironnementTrv::kDiskSize, sizeof(EnvironnementTrv));
}

uint32_t EnvListe::DialAdd(TZunDoc* doc) {
  // Without a view the environment keeps the values of a new one.
  return DialAddFromView(zun::DocumentDrawing(doc), doc);
}

uint32_t EnvListe::DialAddFromView(TDessin* drawing, TZunDoc* doc) {
  EnvironnementTrv scratch;
  scratch.IEnvironnementTrv(drawing, nullptr);
  // The capture returned before naming the record, so the default name is given here.
  if (drawing == nullptr) scratch.SetName(GetZunMessage(kMessageEnvironment));
  if (scratch.Edit(doc) != 1) return 0;

  uint32_t result = ExisteElem(&scratch);
  if (result != 0) {
    Unlock();
    if (Question2(kMessageReplace) == zun::kAnswerOK) {
      auto* existing = static_cast<EnvironnementTrv*>(GetElement(result));
      *existing = scratch;
      // The assignment also copies the scratch record's list header, id included, so the id must
      // be put back.
      existing->SetID(result);
    }
  } else if (const uint32_t deleted = zun::FirstDeletedRecord(this); deleted != 0) {
    auto* record = static_cast<EnvironnementTrv*>(GetElement(deleted));
    *record = scratch;
    record->SetID(deleted);
    result = deleted;
  } else {
    Unlock();
    result = zun::AppendRecord<EnvironnementTrv>(this, [&](EnvironnementTrv& added) { added = scratch; });
  }
  if (result != 0) Modified(1);
  Unlock();
  return result;
}
