#include "palettes/LayerFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "base/FourCC.h"
#include "base/SystemClock.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "exchange/TFileText.h"
#include "model/LCalque.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileDocument.h"
#include "prefs/Messages.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/LayerList.h"
#include "prefs/ElemParam.h"
#include "prefs/PreferenceDoc.h"

namespace zun {

namespace {

constexpr const char* kLayerWord = "LAYERS[]";
constexpr const char* kUnnamedSetting = "UnNamed Layer Setting";
constexpr short kMsgSaveLayers = 301;
constexpr short kMsgSaveLayersName = 302;
constexpr short kMsgSaveSetup = 303;
constexpr short kMsgSaveSetupName = 304;
constexpr short kMsgOpenSetup = 310;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }


// The text of the file at `path`, written whole or not at all.
bool WriteWhole(TZunFile& file, const std::string& path, const std::string& text) {
  file.Specify(path);
  if (file.OpenDataFork(kReplacePermission) != 0) return false;
  short code = text.empty() ? 0 : file.WriteBytes(text.data(), static_cast<int32_t>(text.size()));
  code |= file.CloseDataFork();
  return code == 0;
}

std::string FileName(const std::string& path) {
  std::size_t const slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string LayerListText(LCalque& layers, const char* session) {
  std::string text = "//Session : " + BlanksForControls(session) + "\n\n";
  text += "//\t'state': enabled=1|shown=2|hidden=3\n";
  text += "//\t'name' : 31 characters max \n";
  text += "//\tLAYERS[]: index\tstate name\n";
  uint32_t const count = layers.GetNbElem();
  text.reserve(text.size() + count * 56);
  for (uint32_t n = 1; n <= count; ++n) {
    auto* const layer = static_cast<ECalque*>(layers.GetElement(n));
    char name[kNameBufferSize] = {};
    short state = ECalque::kActif;
    if (layer != nullptr) {
      layer->GetName(name);
      state = layer->GetState();
    }
    char head[64];
    std::snprintf(head, sizeof head, "\tLAYERS[]: %05lu\t%#lx\t", static_cast<unsigned long>(n),
                  static_cast<unsigned long>(static_cast<unsigned short>(state)));
    text += head;
    text += BlanksForControls(name);
    text += '\n';
  }
  layers.Unlock();
  text += "\nFIN\n";
  return text;
}

bool SetLayerAt(LCalque& layers, uint32_t n, const char* name, short state) {
  if (n == 0 || n > layers.GetNbElem() + 1) return false;
  if (n > layers.GetNbElem()) {
    void* const room = layers.GetNouveau(sizeof(ECalque));
    if (room == nullptr) {
      layers.Unlock();
      return false;
    }
    auto* const made = new (room) ECalque;
    made->IECalque(name, state);
    uint32_t const id = layers.AjouterNouveau();
    layers.Unlock();
    return id != 0;
  }
  auto* const layer = static_cast<ECalque*>(layers.GetElement(n));
  if (layer != nullptr) {
    layer->SetName(name);
    layer->SetState(state);
    layer->Restaurer();
  }
  layers.Unlock();
  return layer != nullptr;
}

LayerListRead ReadLayerList(std::FILE* file, LCalque& layers, bool add) {
  LayerListRead read;
  uint32_t n = add ? layers.GetNbElem() + 1 : 1;
  char line[kLayerLinePiece + 1];
  // A piece that does not end its line leaves the rest of that line to the next pieces, which
  // are no lines of their own.
  bool continuation = false;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    std::size_t length = std::strlen(line);
    bool const continues = continuation;
    continuation = length == 0 || line[length - 1] != '\n';
    if (continues || length < 4) continue;
    char const* word = line;
    while (Blank(*word)) ++word;
    std::size_t const wordLength = std::strcspn(word, " \t\r\n\v\f");
    if (wordLength == 0 || word[0] == '/') continue;
    // The word without its last character (the writer's colon) opens "LAYERS[]".
    std::size_t const key = wordLength - 1;
    if (key >= 1 && key <= std::strlen(kLayerWord) && std::strncmp(word, kLayerWord, key) == 0) {
      char const* const after = word + wordLength;
      char* end = nullptr;
      errno = 0;
      std::strtol(after, &end, 10);
      if (end == after) continue;
      char const* const stateText = end;
      long const state = std::strtol(stateText, &end, 0);
      if (end == stateText) continue;
      if (state < ECalque::kActif || state > ECalque::kCache) continue;
      // The name: after the one character that follows the state (the tab), to the line's end.
      char const* name = *end != '\0' && *end != '\n' ? end + 1 : end;
      std::size_t nameLength = std::strcspn(name, "\n");
      if (nameLength > 0 && name[nameLength - 1] == '\r') --nameLength;
      std::string const cut(name, std::min<std::size_t>(nameLength, kLayerNameMax));
      if (n > kLayerFileMaxLayers) continue;
      bool const making = n > layers.GetNbElem();
      if (!SetLayerAt(layers, n, cut.c_str(), static_cast<short>(state))) continue;
      ++n;
      ++read.layerLines;
      if (making) ++read.made;
      continue;
    }
    if (std::strncmp(word, "FIN", 3) == 0) break;
  }
  return read;
}

std::string LayerSetupText(LReglageCalque& settings, const char* date) {
  std::string text = "LAYERSETUP\n//Layer setup : " + BlanksForControls(date) + "\n\n";
  text += "//name, state [actif:1 visible:2 cache:3] \n";
  for (uint32_t id = 1; id <= settings.GetNbElem(); ++id) {
    auto* const setting = static_cast<EReglageCalque*>(settings.GetElement(id));
    if (setting == nullptr || setting->EstEffacable()) continue;
    char name[kNameBufferSize] = {};
    setting->GetName(name);
    // The reader drops the blanks around a name: a name of blanks alone would leave its line
    // without a name, and the setting would not come back.
    std::string plain = BlanksForControls(name);
    plain.erase(0, plain.find_first_not_of(' '));
    plain.erase(plain.find_last_not_of(' ') + 1);
    if (plain.empty()) plain = kUnnamedSetting;
    for (std::size_t k = 0; k < plain.size(); ++k) {
      text += plain[k];
      if (plain[k] == '/' && k + 1 < plain.size() && (plain[k + 1] == '/' || plain[k + 1] == '*')) text += ' ';
    }
    text += '\t';
    uint32_t const count = setting->GetNbCalques();
    for (uint32_t k = 1; k <= count; ++k) {
      short const stored = *setting->GetCalquePos(k);
      short const state = (stored & ECalque::kNonListe) != 0 ? static_cast<short>(stored - ECalque::kNonListe) : stored;
      text += state >= ECalque::kActif && state <= ECalque::kCache ? static_cast<char>('0' + state) : '0';
    }
    text += '\n';
  }
  settings.Unlock();
  text += "//THE END";
  return text;
}

int32_t ReadLayerSetup(const TFileText& reader, LCalque* layers, LReglageCalque& into) {
  if (reader.GetNbLine() < 1 || std::strcmp(reader.Line(1), "LAYERSETUP") != 0) return -1;
  uint32_t const layerCount = layers != nullptr ? layers->GetNbElem() : 0;
  int32_t read = 0;
  for (uint32_t i = 2; i <= reader.GetNbLine(); ++i) {
    char const* const line = reader.Line(i);
    // The reader has taken the comments out: a line that still starts with '/' is a setting whose
    // name does, which the writer wrote and must read back.
    if (line[0] == '\0' || (line[0] == '/' && (line[1] == '/' || line[1] == '*'))) continue;
    // The cleaned line is the name, one blank and the states: the name may hold blanks.
    char const* const blank = std::strrchr(line, ' ');
    if (blank == nullptr || blank[1] == '\0') continue;
    char const* const states = blank + 1;
    std::size_t const nameLength = static_cast<std::size_t>(blank - line);
    std::string const name(line, std::min<std::size_t>(nameLength, kLayerNameMax));
    uint32_t count = static_cast<uint32_t>(std::min<std::size_t>(std::strlen(states), kLayerFileMaxLayers));
    count = std::min(count, layerCount);
    if (count == 0) continue;
    uint32_t const room = EReglageCalque::TailleAvec(count);
    void* const place = into.GetNouveau(room);
    if (place == nullptr) {
      into.Unlock();
      break;
    }
    auto* const setting = new (place) EReglageCalque;
    setting->SetTailleMax(room);
    // The layers' current states first: a character other than '1', '2', '3' keeps its layer's.
    if (setting->IEReglageCalque(name.c_str(), layers, count) != 0) {
      into.Unlock();
      break;
    }
    for (uint32_t k = 1; k <= count; ++k) {
      char const c = states[k - 1];
      if (c >= '1' && c <= '3') *setting->GetCalquePos(k) = static_cast<short>(c - '0');
    }
    if (into.AjouterNouveau() != 0) ++read;
    into.Unlock();
  }
  if (read > 0) into.Modified(1);
  return read;
}

bool IsNativeDocumentFile(const std::string& path) {
  uint32_t const first = TApplicationZuN::FirstWordOf(path);
  // Saved files hold their kind low byte first; the word in order is taken too.
  return first == FourCC("ZF01") || first == FourCC("10FZ") || first == FourCC("ZFLY") || first == FourCC("YLFZ");
}

}  // namespace zun

namespace {

// The layers of another native document, copied in order after the document's (add) or over
// them from layer 1; only layers in one of the three states are taken. Nothing changes when the
// document cannot be read.
void CopyLayersOfDocument(TZunDoc* doc, const std::string& path, TZuNCalqueList* listView, bool add) {
  LCalque* const layers = doc->GetBase()->GetListeCalque();
  std::unique_ptr<TZunDoc> other = TApplicationZuN::DoMakeDocument(zun::framework::kCmdOpen, path);
  bool readable = other->ITZunDoc() == 0;
  if (readable) {
    other->SetOpenAlertByCaller(true);
    readable = other->Open(path) == 0 && other->NativeReadSucceeded();
    other->SetOpenAlertByCaller(false);
  }
  LCalque* const source = readable && other->GetBase() != nullptr ? other->GetBase()->GetListeCalque() : nullptr;
  if (source == nullptr) {
    Alerte(zun::kMsgLayersNotRead, zun::FileName(path).c_str());
    return;
  }
  uint32_t n = add ? layers->GetNbElem() + 1 : 1;
  for (uint32_t k = 1; k <= source->GetNbElem() && n <= zun::kLayerFileMaxLayers; ++k) {
    auto* const layer = static_cast<ECalque*>(source->GetElement(k));
    char name[zun::kNameBufferSize] = {};
    short state = 0;
    if (layer != nullptr && !layer->IsDeleted()) {
      layer->GetName(name);
      state = layer->GetState();
    }
    source->Unlock();
    if (state < ECalque::kActif || state > ECalque::kCache) continue;
    if (zun::SetLayerAt(*layers, n, name, state)) ++n;
  }
  doc->DocumentModified(1);
  layers->Trier(3);
  PreferenceDoc* const params = doc->GetPrefDoc();
  EUShort* const current = params != nullptr && params->fElemParam != nullptr ? &params->fElemParam->Calque : nullptr;
  if (listView != nullptr && listView->GetRootView() != nullptr)
    ICalqueList(listView->GetRootView(), zun::FourCC("LIST"), doc->GetBase(), current, listView->GetCallback());
  doc->GetBase()->CacherParCalque();
  doc->Tracer(short{2});
}

}  // namespace

void LayersImportExportText(TZunDoc* doc, uint32_t operation, TZuNCalqueList* listView, unsigned char add) {
  bool const writing = operation == zun::FourCC("writ");
  if (!writing && operation != zun::FourCC("read")) return;
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  LCalque* const layers = base != nullptr ? base->GetListeCalque() : nullptr;
  if (layers == nullptr) return;
  std::string path;
  if (writing) {
    SaveDialogParams params;
    params.message = GetZunMessage(zun::kMsgSaveLayers);
    params.fileName = GetZunMessage(zun::kMsgSaveLayersName);
    if (!zun::platform::PoseSaveDialog(params, path) || path.empty()) return;
    TZunFile file(zun::FourCC("TEXT"), zun::FourCC("CWIE"));
    if (!zun::WriteWhole(file, path, zun::LayerListText(*layers, DateAndTimeStr())))
      Alerte(478, zun::FileName(path).c_str());
    return;
  }
  zun::framework::OpenDialogParams params;
  if (!zun::framework::PoseOpenDialog(params, path) || path.empty()) return;
  if (zun::IsNativeDocumentFile(path)) {
    CopyLayersOfDocument(doc, path, listView, add != 0);
    return;
  }
  std::FILE* const file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  zun::LayerListRead const read = zun::ReadLayerList(file, *layers, add != 0);
  std::fclose(file);
  if (read.layerLines == 0) {
    Alerte(zun::kMsgNoLayerList, zun::FileName(path).c_str());
    return;
  }
  layers->Modified(1);
  if (listView != nullptr) listView->MAJAffichable();
  base->CacherParCalque();
  doc->Tracer(short{2});
}

void TZunDoc::ExportLayerSetup() {
  LReglageCalque* const settings = fBase != nullptr ? fBase->GetReglageCalque() : nullptr;
  if (settings == nullptr || settings->GetNbElem() == 0) return;
  SaveDialogParams params;
  params.message = GetZunMessage(zun::kMsgSaveSetup);
  params.fileName = GetZunMessage(zun::kMsgSaveSetupName);
  std::string path;
  if (!zun::platform::PoseSaveDialog(params, path) || path.empty()) return;
  TFileText file;
  if (!zun::WriteWhole(file, path, zun::LayerSetupText(*settings, DateAndTimeStr())))
    Alerte(478, zun::FileName(path).c_str());
}

void TZunDoc::ImportLayerSetup(unsigned char add) {
  LReglageCalque* const settings = fBase != nullptr ? fBase->GetReglageCalque() : nullptr;
  if (settings == nullptr) return;
  zun::framework::OpenDialogParams params;
  params.message = GetZunMessage(zun::kMsgOpenSetup);
  std::string path;
  if (!zun::framework::PoseOpenDialog(params, path) || path.empty()) return;
  TFileText reader;
  reader.Specify(path);
  if (reader.ITFileText() != 0) return;
  // Without add the settings read replace the document's, but only once some were read: a file
  // that holds none keeps them.
  auto fresh = std::make_unique<LReglageCalque>();
  if (add == 0 && fresh->IListe(zun::FourCC("RCAL"), this, 10) != 0) return;
  LReglageCalque& into = add != 0 ? *settings : *fresh;
  int32_t const read = zun::ReadLayerSetup(reader, fBase->GetListeCalque(), into);
  if (read <= 0) {
    Alerte(zun::kMsgNoLayerSetup, zun::FileName(path).c_str());
    return;
  }
  if (add == 0) fBase->SetReglageCalque(fresh.release());
  settings->Modified(1);
  DocumentModified(1);
}
