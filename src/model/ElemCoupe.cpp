#include "model/ElemCoupe.h"

#include <cstring>
#include <new>
#include <string>

#include "base/TZunFile.h"
#include "base/FourCC.h"
#include "model/ListRecordHelpers.h"
#include "platform/Dialogs.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceDoc.h"

namespace {

constexpr short kMessageReplace = 220;
constexpr const char* kNouvelleCoupe = "New cut";

// Bytes of a set on file.
int32_t DiskSize() {
  static const int32_t size = [] {
    ElemCoupe record;
    int32_t n = 0;
    record.DoNeedDiskSpace(n);
    return n;
  }();
  return size;
}

}  // namespace

zun::DialogLocation gElemCoupeEditLocation;

// ---- ElemCoupe

ElemCoupe::ElemCoupe() {
  SetTailleMax(sizeof(ElemCoupe));
  SetTaille(sizeof(ElemCoupe));
}

short ElemCoupe::IElemCoupe(const char* name, const CoupeParam* parameters) {
  SetName(name);
  if (parameters != nullptr) fParam = *parameters;
  return 0;
}

char* ElemCoupe::GetName(char* name) { return zun::GetFixedText(fName, kNameSize, name); }

void ElemCoupe::SetName(const char* name) { zun::SetFixedText(fName, kNameSize, name); }

short ElemCoupe::Effacer() {
  fDeleted = 1;
  return 1;
}

short ElemCoupe::Read(TZunFile* file) {
  short code = file->Read(&fDeleted);
  code |= file->Read(&fReserve);
  code |= zun::ReadFixedText(file, fName, kNameSize);
  code |= fParam.Read(file);
  return code;
}

short ElemCoupe::Write(TZunFile* file) {
  short code = file->Write(&fDeleted);
  code |= file->Write(&fReserve);
  code |= zun::WriteFixedText(file, fName, kNameSize);
  code |= fParam.Write(file);
  return code;
}

void ElemCoupe::DoNeedDiskSpace(int32_t& size) {
  size += kHeadDiskSize;
  fParam.DoNeedDiskSpace(size);
}

// ---- CoupeListe

short CoupeListe::ReadListe(TZunFile* file) {
  return ReadRecords<ElemCoupe>(file, static_cast<uint32_t>(DiskSize()), sizeof(ElemCoupe));
}

uint32_t CoupeListe::DialAdd(TZunDoc* doc) { return DialAdd(doc, zun::DocumentParams(doc)); }

uint32_t CoupeListe::DialAdd(TZunDoc* doc, PreferenceDoc* parameters) {
  CoupeParam depart;
  if (parameters != nullptr && parameters->fCoupeParam != nullptr) depart = *parameters->fCoupeParam;
  if (parameters != nullptr && parameters->fPersParam != nullptr) {
    if (auto* courant = static_cast<ElemCoupe*>(GetElement(parameters->fPersParam->coupe.Get()))) {
      depart = courant->GetParam();
    }
  }
  Unlock();

  void* room = GetNouveau(sizeof(ElemCoupe));
  if (room == nullptr) return 0;
  auto* nouvelle = new (room) ElemCoupe;
  nouvelle->IElemCoupe(kNouvelleCoupe, &depart);
  if (nouvelle->ElemListe::Edit(doc) != 1) {
    ActionDel(nouvelle);
    Unlock();
    return 0;
  }

  char name[zun::kNameBufferSize];
  uint32_t result = GetNamedElementIndex(nouvelle->GetName(name), 1);
  if (result != 0) {
    // The question may take its time; the list stays locked, so the new set stays where it is.
    if (Question2(kMessageReplace) == zun::kAnswerOK) {
      static_cast<ElemCoupe*>(GetElement(result))->GetParam() = nouvelle->GetParam();
    } else {
      result = 0;
    }
    ActionDel(nouvelle);
  } else {
    result = AjouterNouveau();
  }
  Unlock();
  return result;
}

short CoupeListe::AddCoupeListe(const char* name, const CoupeParam* parameters) {
  const uint32_t id = zun::AppendRecord<ElemCoupe>(this, [&](ElemCoupe& set) { set.IElemCoupe(name, parameters); });
  return id != 0 ? 0 : -1;
}
