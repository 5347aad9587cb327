// The document: one drawing with its element database and its parameter set, kept in one file.
// It saves and opens through the framework's file protocol; the overrides here decide what is
// written for each output format (the native document or an export), the file header, the preview
// picture, how a file is recognised on opening, the journal lines, and the automatic save.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileDocument.h"
#include "platform/UniString.h"

class BaseDD;
class KnowLoader;
class PreferenceDoc;
class TDessin;
class TFile;
class TZunFile;

// Output format of the next save: 1 the native document (also 0 and anything above 10), 2 DWG,
// 3 DXF, 4 bitmap picture, 5 vector picture, 6 quantity take-off text, 7 HP-GL/2, 8 and 9 3D scenes,
// 10 VRML. Set by the export commands just before a save; back to 1 after every save.
extern uint16_t gOutputFormat;
// Store a preview picture in saved files.
extern unsigned char gCreatePreview;
// The final target while a save through a temporary file runs, else null: library entries name
// their files relative to it.
extern TFile* gSavingFile;

class TZunDoc : public TFileBasedDocument {
 public:
  // Ticks between two automatic-save checks.
  static constexpr uint32_t kAutoSaveInterval = 600;
  // Bytes reserved for a preview when the document has no drawing context.
  static constexpr int32_t kNoPreviewSize = 90000;
  // The preview's resources.
  static constexpr int16_t kPreviewPictId = -1999;
  static constexpr int16_t kPreviewNoteId = 0;

  TZunDoc();
  ~TZunDoc() override;

  // Makes the database (with undo and the document lists), then the parameter set from the
  // user's saved defaults (built-in defaults when they cannot be read), whose style lists the
  // database takes; the list indexes of the set are brought into the database's lists. The OR of
  // the set-up codes; -1 without memory.
  short ITZunDoc();

  BaseDD* GetBase() const { return fBase; }
  PreferenceDoc* GetPrefDoc() const { return fPrefDoc; }
  // The drawing context of the document's view (none without a window); not owned.
  TDessin* GetDessin() const { return fDessin; }
  void SetDessin(TDessin* drawing) { fDessin = drawing; }
  const std::string& GetImportedName() const { return fNomFichierImporte; }
  bool NativeReadSucceeded() const { return fNativeReadOK; }
  // The page count of the PDF file the document was opened on; -1 otherwise.
  int32_t GetPdfPageCount() const { return fPdfPageCount; }

  // ---- commands posted to the document, run from the event loop
  void PostCommand(short command) { fPosted.push_back(command); }
  const std::vector<short>& GetPostedCommands() const { return fPosted; }
  // Runs and forgets the posted commands the document layer handles (save, save as, save a copy).
  void RunPostedCommands();

  // Redraws the document (the drawing subsystem's; nothing is drawn without a view).
  virtual void Tracer(short mode);
  virtual bool IsLayout() const { return false; }

  // ---- the user's defaults: the document-preference file of the document's kind
  const char* GetDocumentPrefsName() const;
  // Writes the parameter set and the database's style lists as the user's defaults; the write's
  // code.
  virtual short SaveDocumentPrefs();
  // Takes the user's defaults back into the parameter set and the database's style lists, and
  // brings the set's list indexes into range; a file that cannot be read whole changes nothing.
  // The read's code.
  virtual short RestoreDocumentPrefs();
  // The saved drawing last recalled into the document's view; 0 for none.
  uint32_t GetCurrentDrawing() const { return fDessinCourant; }
  void SetCurrentDrawing(uint32_t id) { fDessinCourant = id; }

  // ---- framework overrides
  // A document file of type 'ZF01' and creator 'ZUN1'; for save a copy (the exports), the type
  // and creator of the output format.
  std::unique_ptr<TFile> DoMakeFile(short command) override;
  bool IsChanged() override { return IsDocumentModified(); }
  short DoSave(short command) override;
  void DoNeedDiskSpace(TFile* file, int32_t& dataBytes, int32_t& rsrcBytes) override;
  short DoRead(TFile* file, bool forPrinting) override;
  short DoWrite(TFile* file, bool makingCopy) override;
  bool GetSaveInfo(short command, bool makingCopy, CatalogInfo& info) override;
  short ReadFile(bool forPrinting) override;
  short SaveFile(short command, TFile* file, SaveOptions options) override;
  short SaveViaTemp(short command, bool makingCopy, bool copyCatalogInfo, TFile* file) override;
  void NavPutFileParms(SaveDialogParams& params) override;

  // The eight-word header of the file.
  virtual short WriteHeader(TZunFile* file);
  bool IsDocumentModified();
  // Stores the preview picture in the file's resource fork; 0.
  short WriteZunPICT(TZunFile* file);
  // Called while the document is idle: at most once every kAutoSaveInterval ticks, posts a save
  // when the document changed and the user asked for automatic saving.
  void AutoSave();
  // The program-wide time of the last automatic-save check.
  static uint32_t gLastAutoSaveCheck;

  // Appends one line to "Journal.txt": the local date and time, then the action and the quoted
  // argument when given. Nothing when the journal cannot be opened.
  static void WriteJournalES(const char* argument, const char* action);
  // The argument cut to 255 characters.
  static void WriteJournalES(const CUniString_AC& argument, const char* action);

  // The warnings about library documents not found during the last open, from the counters.
  static void WarnMissingLibraries();

  // ---- imports and exports of the exchange formats (not in this build: each fails after
  // telling the user, and writes nothing)
  short Importer(KnowLoader* loader);
  short ODRead(const CUniString_AC& path);
  short ODWrite(const CUniString_AC& path, short format);

  // The preview picture of a drawing context, as the drawing subsystem makes it: true with the
  // picture's bytes. Unset (no drawing device in this build), no picture is made.
  using PreviewMaker = std::function<bool(TDessin* drawing, std::string& picture)>;
  static void SetPreviewMaker(PreviewMaker maker);

 protected:
  // A document whose files have the given type.
  explicit TZunDoc(uint32_t fileType);
  // Writes the file for output format `format`; the writer's code.
  virtual short WriteForFormat(TZunFile* file, uint16_t format);

 private:
  // The reader chosen by the file name's extension when the native read failed on an empty
  // database: 0 or 1.
  short ReadByExtension(TZunFile* file);
  short ReadNative(TZunFile* file);
  void SortLists();

  BaseDD* fBase = nullptr;
  PreferenceDoc* fPrefDoc = nullptr;
  TDessin* fDessin = nullptr;
  std::vector<short> fPosted;
  std::string fNomFichierImporte;
  bool fNativeReadOK = false;
  int32_t fPdfPageCount = -1;
  uint32_t fSaveStartTicks = 0;
  uint32_t fDessinCourant = 0;
};

namespace zun {

// The journal's name in the program's folder for the files it writes.
inline constexpr const char* kJournalName = "Journal.txt";

// Save-dialog message number and extension of output formats 2 to 10; false for the others.
bool OutputFormatDialog(uint16_t format, short& message, const char*& extension);

}  // namespace zun
