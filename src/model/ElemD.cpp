#include "model/ElemD.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/SystemUtils.h"
#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "base/Utilitaires.h"
#include "model/DocumentParts.h"
#include "model/EnvironnementTrv.h"
#include "model/ListRecordHelpers.h"
#include "prefs/Messages.h"
#include "prefs/PersParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/StandardColours.h"

namespace {

constexpr short kMessageListFull = 50;
constexpr short kMessageNameUsed = 222;
constexpr short kMessageDrawingName = 236;

// A plane through the origin with the vertical normal kept at length 1, as a new drawing stores it.
XPlan DefaultPlane() {
  XPlan plane(XPoint3(), XVecteur3(0.0, 0.0, 1.0));
  plane.Normer();
  return plane;
}

short ReadPlane(TZunFile* file, XPlan& plane) {
  XPoint3 origin;
  XVecteur3 normal;
  const short code = zun::OrCodes({file->Read(&origin, 1), file->Read(&normal)});
  plane.Init(origin, normal);
  return code;
}

PersParam* PerspectiveOf(TZunDoc* document) {
  PreferenceDoc* const set = zun::DocumentParams(document);
  return set != nullptr ? set->fPersParam : nullptr;
}

// The document of the database that owns a document list; null for a database without one.
TZunDoc* DocumentOf(Liste* list) {
  auto* base = static_cast<BaseDD*>(list->GetProprietaire());
  return base != nullptr ? static_cast<TZunDoc*>(base->GetProprietaire()) : nullptr;
}

}  // namespace

zun::PerspectiveSettings::PerspectiveSettings()
    : colours{StandardColourIndex(0), StandardColourIndex(4)} {}

// ---- ElemD

ElemD::ElemD() : fPlan(DefaultPlane()) {
  SetTailleMax(sizeof(ElemD));
  SetTaille(sizeof(ElemD));
  fPhoto.fObservateur = XPoint3(0.0, 0.0, 1.0);
  fPhoto.fNumer = 1;
  fPhoto.fDenom = 1;
}

short ElemD::IElemD(char* name) {
  SetName(name);
  return 0;
}

short ElemD::IElemD(TZunDoc* document) {
  TDessin* const drawing = zun::DocumentDrawing(document);
  PreferenceDoc* const set = zun::DocumentParams(document);
  // Without a document the view is that of a new drawing document.
  int32_t numerator = 1;
  int32_t denominator = 5000;
  if (set != nullptr) {
    numerator = set->fEchelleNum;
    denominator = set->fEchelleDen;
  }
  zun::SectionChoice current = fChoice;
  if (PersParam* perspective = PerspectiveOf(document)) {
    current.environment = static_cast<uint16_t>(perspective->environnement.Get());
    current.direction = perspective->sensCoupe;
    current.sectionSet = static_cast<uint16_t>(perspective->coupe.Get());
  }
  return TakeView(drawing, numerator, denominator, current);
}

short ElemD::TakeView(TDessin* drawing, int32_t numerator, int32_t denominator, const zun::SectionChoice& current) {
  if (drawing != nullptr) {
    fTypeVue = drawing->GetIndexPhoto();
    drawing->GetCurrentPhoto(&fPhoto);
  } else {
    XPoint3 target;
    XPoint3 observer(0.0, 0.0, 1000.0);
    XPoint2 origin;
    fPhoto = Photo(target, observer, numerator, denominator, origin);
    fTypeVue = 0;
  }
  fNbElem = 0;
  fChoice.environment = current.environment;
  fChoice.direction = current.direction;
  if (current.sectionSet != 0) fChoice.sectionSet = current.sectionSet;
  return 0;
}

void ElemD::SetElemD(ElemD* source) {
  if (source == nullptr || source == this) return;
  fDeleted = source->fDeleted;
  fVersion = source->fVersion;
  std::memcpy(fName, source->fName, kNameSize);
  fPhoto = source->fPhoto;
  fPlan = source->fPlan;
  fTypeVue = source->fTypeVue;
  fChoice = source->fChoice;
  fMode = source->fMode;
  fPerspective = source->fPerspective;
}

char* ElemD::GetName(char* name) { return zun::GetFixedText(fName, kNameSize, name); }

void ElemD::SetName(const char* name) { zun::SetFixedText(fName, kNameSize, name); }

short ElemD::Effacer() {
  fDeleted = 1;
  return 1;
}

void ElemD::Reset(TDessin* drawing, TZunDoc* document) {
  BaseDD* const base = zun::DocumentBase(document);
  zun::SectionChoice current;
  ApplyTo(drawing, base != nullptr ? base->GetListeEnvTrv() : nullptr, &current);
  if (PersParam* perspective = PerspectiveOf(document)) {
    perspective->environnement.Set(current.environment);
    perspective->sensCoupe = current.direction;
    perspective->coupe.Set(current.sectionSet);
  }
  zun::SetDocumentCurrentDrawing(document, GetID());
}

void ElemD::ApplyTo(TDessin* drawing, EnvListe* environments, zun::SectionChoice* current) {
  if (fChoice.environment != 0 && environments != nullptr) {
    auto* environment = static_cast<EnvironnementTrv*>(environments->GetElement(fChoice.environment));
    if (environment != nullptr) {
      fPlan.Init(environment->GetOrigine(), environment->GetNormale());
    } else {
      fPlan.Init();
    }
    environments->Unlock();
  }
  if (drawing != nullptr) {
    XPoint3 origin = fPlan.GetOrigine();
    XVecteur3 normal = fPlan.GetNormal();
    drawing->SetPlanTravail(origin, normal);
    XPoint2 scaleOrigin = fPhoto.fOrigine;
    drawing->SetScale(&scaleOrigin, fPhoto.fNumer, fPhoto.fDenom, 1);
    drawing->InitProjectionPhoto(fTypeVue, fPhoto);
  }
  if (current != nullptr) *current = fChoice;
  if (drawing != nullptr) drawing->MiseAJourClipVol();
}

// ---- Stored forms

short ElemD::ReadCommon(TZunFile* file) {
  short code =
      zun::OrCodes({zun::ReadFixedText(file, fName, kNameSize), fPhoto.Read(file), ReadPlane(file, fPlan)});
  code |=
      zun::OrCodes({file->Read(&fTypeVue), file->Read(&fChoice.environment), file->Read(&fChoice.direction)});
  code |= file->Read(&fChoice.sectionSet);
  return code;
}

short ElemD::ReadPerspective(TZunFile* file) {
  zun::PerspectiveSettings& p = fPerspective;
  short code = file->Read(&p.settingWord);
  for (auto& s : p.switchesA) code |= file->Read(&s);
  for (auto& c : p.colours) code |= file->Read(&c);
  for (auto& s : p.switchesB) code |= file->Read(&s);
  for (auto& d : p.sunDate) code |= file->Read(&d);
  code |= zun::OrCodes(
      {file->Read(&p.latitude), file->Read(&p.shadowAttenuation), file->Read(&p.lightAttenuation)});
  code |= zun::OrCodes({file->Read(&p.north), file->Read(&p.furtherAngle)});
  for (auto& s : p.switchesC) code |= file->Read(&s);
  return code;
}

short ElemD::ReadVersions(TZunFile* file, unsigned char lastVersion) {
  short code = zun::OrCodes({file->Read(&fDeleted), file->Read(&fVersion)});
  if (code != 0) return code;
  const unsigned char version = fVersion;
  fVersion = kVersion;
  if (version < 1 || version > lastVersion) return kUnknownVersion;
  code |= ReadCommon(file);
  if (version == 1) {
    fMode = kSection;
    return code;
  }
  code |= file->Read(&fMode);
  if (version == 3) code |= ReadPerspective(file);
  return code;
}

short ElemD::Read(TZunFile* file) { return ReadVersions(file, 3); }

short ElemD::Read220405(TZunFile* file) { return ReadVersions(file, 2); }

short ElemD::Read260300(TZunFile* file) {
  unsigned char unused = 0;
  short code =
      zun::OrCodes({file->Read(&fDeleted), file->Read(&unused), zun::ReadFixedText(file, fName, kNameSize)});
  // The rest of the old record (a view of that time) is not kept.
  unsigned char rest[kDiskSize260300 - 34];
  int32_t count = sizeof rest;
  code |= file->Read(rest, &count);
  fVersion = kVersion;
  fMode = kPlain;
  return code;
}

short ElemD::Write(TZunFile* file) {
  short code = zun::OrCodes(
      {file->Write(&fDeleted), file->Write(&fVersion), zun::WriteFixedText(file, fName, kNameSize)});
  code |= fPhoto.Write(file);
  code |= zun::OrCodes({file->Write(&fPlan.GetOrigine(), 1), file->Write(&fPlan.GetNormal())});
  code |= zun::OrCodes(
      {file->Write(&fTypeVue), file->Write(&fChoice.environment), file->Write(&fChoice.direction)});
  code |= zun::OrCodes({file->Write(&fChoice.sectionSet), file->Write(&fMode)});
  const zun::PerspectiveSettings& p = fPerspective;
  code |= file->Write(&p.settingWord);
  for (const auto& s : p.switchesA) code |= file->Write(&s);
  for (const auto& c : p.colours) code |= file->Write(&c);
  for (const auto& s : p.switchesB) code |= file->Write(&s);
  for (const auto& d : p.sunDate) code |= file->Write(&d);
  code |= zun::OrCodes(
      {file->Write(&p.latitude), file->Write(&p.shadowAttenuation), file->Write(&p.lightAttenuation)});
  code |= zun::OrCodes({file->Write(&p.north), file->Write(&p.furtherAngle)});
  for (const auto& s : p.switchesC) code |= file->Write(&s);
  return code;
}

// ---- DListe

short DListe::ReadListe(TZunFile* file) { return ReadDrawings(file, Layout::kCurrent); }
short DListe::ReadListe220405(TZunFile* file) { return ReadDrawings(file, Layout::k220405); }
short DListe::ReadListe260300(TZunFile* file) { return ReadDrawings(file, Layout::k260300); }

short DListe::ReadDrawings(TZunFile* file, Layout layout) {
  Vider();
  uint32_t count = 0;
  int64_t chunkEnd = 0;
  // The smallest record of the layout: a version-1 record of the current layouts.
  const uint32_t smallest = layout == Layout::k260300 ? ElemD::kDiskSize260300 : 163;
  short err = ReadChunkHead(file, smallest, &count, &chunkEnd);
  for (uint32_t k = 0; err == 0 && k < count; ++k) {
    void* room = GetNouveau(sizeof(ElemD));
    if (room == nullptr) {
      err = -1;
      break;
    }
    auto* drawing = new (room) ElemD;
    short code = 0;
    switch (layout) {
      case Layout::kCurrent:
        code = drawing->Read(file);
        break;
      case Layout::k220405:
        code = drawing->Read220405(file);
        break;
      case Layout::k260300:
        drawing->IElemD(DocumentOf(this));
        code = drawing->Read260300(file);
        break;
    }
    if (code == 0) code = CheckInsideChunk(file, chunkEnd);
    if (code != 0) {
      ActionDel(drawing);
      if (code == ElemD::kUnknownVersion) {
        // The records after it cannot be placed: the list keeps what came before, and the
        // document goes on after the chunk.
        TEST_STOP(1);
        err = file->SetDataMark(static_cast<int32_t>(chunkEnd), kFromStart);
      } else {
        err = code;
      }
      break;
    }
    if (AjouterNouveau() == 0) err = -1;
  }
  Unlock();
  return err;
}

uint32_t DListe::DialAdd(TZunDoc* doc) { return AddThroughDialog(doc, nullptr); }

uint32_t DListe::DialAdd2(TZunDoc* doc, ElemD* source) {
  if (source == nullptr) return 0;
  // The source may lie in this list, which adding can move.
  ElemD copy(*source);
  return AddThroughDialog(doc, &copy);
}

uint32_t DListe::AddThroughDialog(TZunDoc* doc, ElemD* source) {
  const uint32_t count = GetNbElem();
  if (GetNbElemTrier() >= kMaxDrawings) {
    PostAlerte(kMessageListFull);
    return 0;
  }
  if (count >= kMaxDrawings) return 0;
  const uint32_t deleted = zun::FirstDeletedRecord(this);
  const uint32_t number = deleted != 0 ? deleted : count + 1;

  ElemD scratch;
  if (source != nullptr) scratch.SetElemD(source);
  char name[ElemD::kNameSize * 2];
  std::snprintf(name, sizeof name, GetZunMessage(kMessageDrawingName), static_cast<int>(number));
  scratch.SetName(name);
  const short confirmed = source != nullptr ? scratch.Edit2(doc) : scratch.Edit(doc);
  if (confirmed != 1) return 0;
  if (ExisteElem(&scratch) != 0) {
    Unlock();
    Question1(kMessageNameUsed);
    return 0;
  }

  uint32_t id = 0;
  if (deleted == 0) {
    Unlock();
    id = zun::AppendRecord<ElemD>(this, [&](ElemD& added) { added.SetElemD(&scratch); });
  } else {
    static_cast<ElemD*>(GetElement(deleted))->SetElemD(&scratch);
    id = deleted;
  }
  if (id != 0) Modified(1);
  Unlock();
  return id;
}

short DListe::AddDListe(char* name, TZunDoc* document) {
  const uint32_t id = zun::AppendRecord<ElemD>(this, [&](ElemD& added) {
    added.SetName(name);
    added.IElemD(document);
  });
  return id != 0 ? 0 : -1;
}
