#include "exchange/ImportRun.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/RunLog.h"
#include "exchange/kit/dwg/Container2004.h"
#include "database/BaseDD.h"
#include "exchange/DbDumper.h"
#include "exchange/EntityDumpers.h"
#include "exchange/kit/Database.h"
#include "exchange/kit/DrawingFile.h"
#include "exchange/kit/OdError.h"
#include "exchange/ImportProgress.h"
#include "exchange/TableImport.h"
#include "platform/Folders.h"
#include "platform/Memory.h"
#include "prefs/ImportParam.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceApp.h"

namespace zun::exchange {

ConversionState gConversion;

namespace {

// Text from a file is shown as it stands: never as a format.
void ShowKitError(const std::string& description) { Question1("%s", description.c_str()); }


// The kit numbers a saved version by the digits of its name ("AC1015" → 1015).
int VersionNumber(const std::string& version) {
  int n = 0;
  for (char c : version)
    if (c >= '0' && c <= '9' && n < 100000) n = n * 10 + (c - '0');
  return n;
}

struct DictionaryWalk {
  const kit::Database& db;
  std::unordered_set<uint64_t> active;
  int walked = 0;
  bool depthLogged = false;

  void Visit(uint64_t handle, const std::string& name, int depth) {
    const auto* dict = dynamic_cast<const kit::Dictionary*>(db.object(handle));
    if (dict == nullptr) return;
    if (active.count(handle) != 0) {
      ZunPrintf("Dictionary \"%s\" holds itself: skipped", name.c_str());
      return;
    }
    if (depth >= kMaxDictionaryDepth) {
      if (!depthLogged) ZunPrintf("Dictionaries nested deeper than %d levels: skipped", kMaxDictionaryDepth);
      depthLogged = true;
      return;
    }
    active.insert(handle);
    ++walked;
    writeLine(0, "", "", 38);
    std::vector<std::pair<std::string, uint64_t>> entries(dict->entries.begin(), dict->entries.end());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, id] : entries) Visit(id, key, depth + 1);
    active.erase(handle);
  }
};

std::unique_ptr<Table> NewScratch(uint32_t recordSize) {
  auto table = std::make_unique<Table>();
  table->ITable(recordSize);
  return table;
}

}  // namespace

uint32_t ImportReport::NotImportedCount() const {
  uint32_t n = 0;
  for (const auto& [name, count] : notImported) n += count;
  return n;
}

bool ImportReport::AnythingToTell() const {
  // The reader's lines about damage it survived reach the user through `incomplete` when entities
  // were lost; the others (a missing header, handles given anew) change nothing the user sees.
  return refused || incomplete || !notImported.empty() || referencesLeftOut != 0 || expansionCut;
}

double ImportFactor() {
  if (gPref != nullptr && gPref->dwgdxfParam != nullptr) return gPref->dwgdxfParam->facteurImport.Get();
  return 1.0;
}

double UnitFactor(int64_t measurement, double importFactor) {
  if (measurement == 0) return 2540.0 * importFactor;
  if (measurement == 1) return 100.0 * importFactor;
  return 1000.0;
}

short DebutConversionACAD(ImportHost& host) {
  gConversion.host = &host;
  gConversion.doc = host.Document();
  gConversion.bdd = host.Database();
  gConversion.initCalques = gConversion.initStyleCotation = gConversion.initStyleTexte = 0;
  gConversion.acadToZunUnits = 1000.0;
  gConversion.mat4Acad.Identite();
  gConversion.matAcadActive = 0;
  gConversion.drawing = nullptr;
  gConversion.inBlockReference = false;
  gConversion.blockLayer.clear();
  gMFacPts = NewScratch(sizeof(XPoint3));
  gMFacSseg = NewScratch(sizeof(MFacSegment));
  gMFacSfac3 = NewScratch(sizeof(MFacTriangle));
  gMFacSfac4 = NewScratch(sizeof(MFacQuad));
  return 0;
}

void FinConversionACAD() {
  AfficheProgression(2, nullptr, nullptr, 0, nullptr, nullptr);
  for (auto* table : {&gMFacPts, &gMFacSseg, &gMFacSfac3, &gMFacSfac4}) {
    if (*table) (*table)->UnlockAll();
    table->reset();
  }
  gConversion.matAcadActive = 0;
  gConversion.mat4Acad.Identite();
  gConversion.drawing = nullptr;
  gConversion.inBlockReference = false;
  gConversion.blockLayer.clear();
  ForgetLayerLookUp();
  if (gConversion.bdd != nullptr) gConversion.bdd->DeselectAll(nullptr, 1);
  ImportHost* host = gConversion.host;
  gConversion.bdd = nullptr;
  gConversion.doc = nullptr;
  gConversion.host = nullptr;
  if (host != nullptr) host->PostFitAll();
}

std::string FormatLogLine(int indent, const std::string& left, const std::string& right, int width) {
  static const std::string kBlanks(60, ' ');
  static const std::string kLeader = [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += ". ";
    return s;
  }();
  std::string line = kBlanks.substr(0, static_cast<std::size_t>(std::clamp(2 * indent, 0, 60))) + left;
  if (right.empty()) return line;
  long const gap = static_cast<long>(width) - static_cast<long>(line.size());
  if (gap < 1) return line + " " + right;
  std::size_t const from = std::min(line.size(), kLeader.size());
  return line + kLeader.substr(from, static_cast<std::size_t>(gap)) + right;
}

void writeLine(int indent, const std::string& left, const std::string& right, int width) {
  ZunPrintf("%s\n", FormatLogLine(indent, left, right, width).c_str());
}

int ODReadObject(const kit::Database& db, uint64_t handle, const std::string& name) {
  DictionaryWalk walk{db, {}, 0, false};
  walk.Visit(handle, name, 0);
  return walk.walked;
}

short ODRead(ImportHost& host, const std::string& path, ImportReport* report) {
  // The kit's objects of a large drawing are made and let go of by the hundred megabytes.
  zun::platform::HeapRun const heap;
  DebutConversionACAD(host);
  gConversion.report = report;
  // With a report the caller tells the user once; without one, the run shows what it meets.
  auto tell = [report, &path](const std::string& reason) {
    if (report == nullptr) {
      ShowKitError(reason);
      return;
    }
    // The caller's message names the file: its path is not said twice.
    std::string said = reason;
    if (std::size_t const at = said.find(path + ": "); at != std::string::npos) said.erase(at, path.size() + 2);
    if (!report->refused) report->reason = said;
    report->refused = true;
  };
  if (report != nullptr) report->logPath = zun::platform::UserDataFolder() + "/" + zun::kRunLogName;
  // The progress window appears at the first refresh, a second into the run; none without a display.
  {
    std::string const title = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    AfficheProgression(0, nullptr, nullptr, 0, title.c_str(), NewImportProgressWindow());
  }
  ZunPrintf("\nOdReadEx developed using %s ver %s\n", kKitProductName, kKitVersion);
  ZunPrintf("Reading \"%s\"", path.c_str());
  std::unique_ptr<kit::Database> db;
  ExProtocolExtension handlers;
  try {
    handlers.initialize();
    if (report != nullptr) {
      std::ifstream in(path, std::ios::binary | std::ios::ate);
      if (in && in.tellg() == 0) throw kit::OdError(kit::ErrorCode::kNotADrawing, "the file is empty");
    }
    // DWG or DXF by the file's first bytes, whatever its name.
    db = kit::ReadDrawingFile(path);
    if (db) {
      for (const std::string& warning : db->warnings()) ZunPrintf("Reader: %s", warning.c_str());
      kit::Database::ReadState const& read = db->readState();
      if (report != nullptr) {
        report->readerWarnings = static_cast<uint32_t>(db->warnings().size());
        report->incomplete = read.entitiesCut || read.damaged;
      }
      // A drawing without entities to walk is no drawing to open, whatever else it holds.
      if (!read.entitiesSection)
        throw kit::OdError(kit::ErrorCode::kNotADrawing,
                           read.damaged || !db->warnings().empty() ? "it is cut short or damaged before its entities"
                                                                   : "it has no ENTITIES section");
      gConversion.drawing = db.get();
      ZunPrintf("\nFile Version: %d\n", VersionNumber(db->version()));
      // A paged drawing that lost pages opens with the rest: the user is told once, the reasons go
      // to the run log.
      for (const std::string& w : db->warnings()) {
        if (w.rfind(kit::dwg::kPagesLost2004, 0) != 0) continue;
        for (const std::string& detail : db->warnings())
          if (detail.rfind("page ", 0) == 0 || detail.rfind("section ", 0) == 0) ZunPrintf("%s\n", detail.c_str());
        std::string const message = path + ": " + w;
        ZunPrintf("%s\n", message.c_str());
        ShowKitError(message);
        break;
      }
      gAcadToZunUnits = UnitFactor(db->header().getInt("$MEASUREMENT", 0), ImportFactor());
      gZunToAcadUnits = 1.0 / gAcadToZunUnits;
      try {
        ODReadLayers(*db);
        ODReadLinetypes(*db);
        ODReadTextStyles(*db);
        ODReadDimStyles(*db);
        ODReadObject(*db, db->namedObjects().handle, "Named Objects Dictionary");
      } catch (const kit::OdError& e) {
        ZunPrintf("Kit error: %s", e.description().c_str());
        if (report == nullptr) ShowKitError(e.description());
        else report->incomplete = true;
      }
      DbDumper().dump(*db, 0);
    }
  } catch (const kit::OdError& e) {
    // A refused or damaged file: the reason names the version where there is one, in the log as well.
    ZunPrintf("\n%s\n", e.description().c_str());
    if (report != nullptr && gConversion.bdd != nullptr && gConversion.bdd->GetNbElem() != 0) report->incomplete = true;
    else tell(e.description());
  } catch (...) {
    ZunPrintf("Unknown Error.");
    if (report == nullptr) Question1("%s", "Unknown Error.");
    else tell("Unknown Error.");
  }
  gConversion.report = nullptr;
  db.reset();
  try {
    handlers.uninitialize();
  } catch (const kit::OdError&) {
    // Not registered: the run failed before registering them.
  }
  FinConversionACAD();
  return 0;
}

}  // namespace zun::exchange
