// The document: one drawing with its element database and its parameter set, kept in one file.
// It saves and opens through the framework's file protocol; the overrides here decide what is
// written for each output format (the native document or an export), the file header, the preview
// picture, how a file is recognised on opening, the journal lines, and the automatic save.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/MessageLine.h"
#include "platform/UniString.h"
#include "tools/base/KbdPnt3.h"

class BaseDD;
class Fonction;
namespace zun::exchange {
struct ImportReport;
}
class KnowLoader;
namespace zun::platform {
struct MacFile;
}
class PreferenceDoc;
class PrmPers;
class TMemo;
struct PrecTime;
class TDessin;
class XPlan;
class TFile;
class TZunFile;
class TZuNPrintHandler;
class TZuNView;
class TZuNViewPrint;
class TWindow;
struct CLongPoint_AC;
enum TrackPhase : short;

// Output format of the next save: 1 the native document (also 0 and anything above 10), 2 DWG,
// 3 DXF, 4 bitmap picture, 5 vector picture, 6 quantity take-off text, 7 HP-GL/2, 8 and 9 3D scenes,
// 10 VRML. Set by the export commands just before a save; back to 1 after every save.
extern uint16_t gOutputFormat;
// Store a preview picture in saved files.
extern unsigned char gCreatePreview;
// The entry form of the typed-point dialog chosen last (1 x, y, z; 2 plane x, y; 3 plane radius
// and angle; 4 distance), kept from one dialog to the next.
extern int32_t gEditClickType;
// The text the text palette holds: new texts and leaders receive it. A one-line sample at start.
class EVStr;
extern EVStr gInputTexte;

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
  // the set-up codes; -1 without memory. Installs the plain tool last.
  virtual short ITZunDoc();

  BaseDD* GetBase() const { return fBase; }
  // Gives the database away: the document no longer has nor deletes it.
  BaseDD* ExtraireBase();
  void DocumentModified(unsigned char modified);
  // The database's background colour word; every drawing context keeps its address so that a
  // change reaches every view.
  void SetBackGroundColor(uint32_t colour);
  uint32_t* GetBackGroundColorRef();
  PreferenceDoc* GetPrefDoc() const { return fPrefDoc; }
  // The drawing context of the front drawing view, else the one set by SetDessin; not owned.
  TDessin* GetDessin() const;
  void SetDessin(TDessin* drawing) { fDessin = drawing; }
  const std::string& GetImportedName() const { return fNomFichierImporte; }
  // A DXF or DWG drawing opens as a new, untitled document named after it: the path it was
  // imported from (empty for every other document), and what the import met (null when none ran).
  // The drawing's file never becomes the document's own, so that no save writes into it.
  const std::string& GetImportedFrom() const { return fImportedFrom; }
  const zun::exchange::ImportReport* GetImportReport() const { return fImportReport.get(); }
  // Whether `path` names a DXF or DWG drawing by its extension, in any case.
  static bool IsExchangeDrawingName(const std::string& path);
  bool NativeReadSucceeded() const { return fNativeReadOK; }
  // Why the last read failed, as a message of the open alert (the empty file, a file that is not
  // a document, a damaged one); 0 after a read that succeeded.
  short GetReadFailureMessage() const { return fReadFailure; }
  // The caller of Open tells the user of a failed read itself, naming the file: the read shows no
  // alert of its own.
  // The alerts the read posts meanwhile are held, then shown when the read succeeded.
  void SetOpenAlertByCaller(bool byCaller);
  // Keeps an alert of the read while the caller tells of failures; false when it is not held.
  bool HoldReadAlert(short alertId);
  // The page count of the PDF file the document was opened on; -1 otherwise.
  int32_t GetPdfPageCount() const { return fPdfPageCount; }

  // ---- commands posted to the document, run from the event loop
  using TFileBasedDocument::PostCommand;
  // Posts command `number` to this document (it reaches DoMenuCommand from the event loop).
  void PostCommand(short number);
  // The numbers of the commands waiting for this document, oldest first.
  std::vector<short> GetPostedCommands() const;
  // Runs the commands waiting for this document now, as the event loop would.
  void RunPostedCommands();

  // ---- command dispatch and the tool slots (TZunDocCommands.cpp)
  // Command numbers of fixed meaning.
  static constexpr short kCmdNothing = 0;
  static constexpr short kCmdPlainTool = 9998;
  static constexpr short kLastToolCommand = 30999;
  static constexpr short kCmdCancel = 32767;
  // Answers of the command blocks. A block that writes its own message on the message line answers
  // kBlockHandledOtherwise, so that the command's prompt does not replace it.
  static constexpr short kBlockHandled = 0;
  static constexpr short kBlockNotMine = 2;
  static constexpr short kBlockHandledOtherwise = 3;
  // Messages of the dispatch: a command's prompt, a command nothing handles, a cancelled tool.
  static constexpr short kMsgCommandPrompt = 160;
  static constexpr short kMsgNoTool = 410;
  static constexpr short kMsgNotHandled = 161;
  static constexpr short kMsgToolCancelled = 175;

  bool DoMenuCommand(int32_t number) override;
  // The dispatcher: a block result code.
  short DoMenuChoice(short number);
  // The tool-command chain and the state-command chain.
  short InitFonction(short number);
  short InitFonctionEtat(short number);
  // Installs a bound tool in the slot it belongs to and makes it active.
  void SetNewActiveFonction(Fonction* tool);
  Fonction* FonctionActive() const { return fonctionActive; }
  Fonction* FonctionResidente() const { return fonctionResidente; }
  Fonction* FonctionPonctuelle() const { return fonctionPonctuelle; }
  // What every tool-building block does with the tool it made: binds it to the document and, when
  // that succeeds, installs it; the binding's code. A tool that could not be made answers 0; one
  // that does not bind is deleted.
  short BindAndInstall(Fonction* tool);
  void DoSetupMenus() override;
  bool DoIdle(IdlePhase phase) override;
  // The message line takes the colour of the history switch.
  void Activated() override { UpdateCouleurMessage(); }
  // Posts an alert of a message number, or of a text, shown once the current operation returned.
  void PostAlerteCommand(uint32_t message);
  void PostAlerteStrCommand(const char* text);
  // The pressed state of the palette buttons follows the active tool (the palettes do it).
  void MAJPictButton();
  // The pressed state of the palette picture button `id` ('SNAP', 'HIST'...) that mirrors a switch;
  // kept by the document so that a palette made later shows it.
  void UpdatePictButtonState(uint32_t id, bool pressed);
  bool IsPictButtonPressed(uint32_t id) const;
  // Releases the last perspective result: its block is unlocked and freed.
  virtual void LibereMemoirePers();

  // ---- perspective runs (TZunDocPers.cpp)
  // Answers of a run besides those of BaseDD::CalculPers: no holder for the result's block.
  static constexpr short kPersSansBloc = 3;
  // A perspective or section of the active drawing, drawn in the view; progress, times and
  // problems on the message line. Escape stops it.
  void CalculPers();
  // The drawing context's run parameters set up for a run of this document; null without a
  // drawing context.
  PrmPers* MakeNewPrmPers();
  // The result drawn in the view, surfaces before lines.
  void TracerResultatPers();
  // Message 165: elements taken and in the base, then build, hiding, lights, drawing and total
  // times between the five stamps.
  void PrintMessageFinPers(PrecTime const* stamps, int32_t count);
  // The memory alert (148) for a run that could not have its block; nothing for success or a
  // stop.
  void ProblemeFinPers(short code, uint32_t size, int32_t count);
  // A new drawing document made of the result (computed first when there is none); nothing is
  // left behind when the result does not fit it.
  void CreateNewDocForPers();
  // A new saved drawing of the view and the perspective settings, through the add dialog.
  void CreateNewDrawing();
  bool HasResultPers() const { return fMemoPers != nullptr; }
  // The viewpoint tools (27000, 27012) and the axonometric view tool (27013) come from the tool
  // layer through this maker; without one the commands make no tool and answer 0.
  using PersToolMaker = std::function<Fonction*(TZunDoc* doc, short command)>;
  static void SetPersToolMaker(PersToolMaker maker);
  // Where the document made from a result comes from, and how one that stays empty goes away:
  // by default (and after empty functions) a new drawing document of the application, closed
  // again.
  using PersDocMaker = std::function<TZunDoc*()>;
  using PersDocDiscarder = std::function<void(TZunDoc*)>;
  static void SetPersDocMaker(PersDocMaker maker, PersDocDiscarder discarder);

  // A press and a release of the drawing view delivered to the active tool at `point`; a finished
  // one-shot tool hands back to the resident tool at the release.
  // With Control held the press first opens the typed-point dialog: its 'ignr' drops the press
  // (and is the answer), its 'okok' gives the typed point in place of the clicked one.
  int32_t DoTrackMouseBegin(XPoint3 point);
  short DoTrackMouseEnd(XPoint3 point);
  // The typed-point dialog (1028) for a clicked point and the tool's last click: the point in any
  // of its forms, opening relative to the last click. Answers the closing button's code; with
  // 'okok' `point` holds the typed point and the tool's last capture is that free point.
  uint32_t EditClickPt(XPoint3& point, XPoint3& lastClick);

  // The framework's close: the resident and one-shot tools finish their work first.
  using TFileBasedDocument::Close;
  bool Close(bool quitting) override;

  // ---- the message line of the main window
  // Formats a text (255 characters at most) onto the message line; nothing without a main window.
  void AfficheMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The same after the sound of `sound` (unless the preferences silence sounds).
  void AfficheMessageSon(uint32_t sound, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // The main window puts its message line in place when it is made (null when it goes).
  void SetMessageLine(zun::framework::MessageLine* line) { fMessageLine = line; }
  // The message line's colour: the history colour while construction history is recorded.
  void SetCouleurMessage(bool history);
  // The same from the document's history switch: when the views are made, when the document comes
  // to the front, and when the switch changes.
  void UpdateCouleurMessage();
  // After a click: the active tool's prompt for its next step, unless something else wrote on the
  // message line since `writesBefore` (a tool's error stays).
  void ShowToolPrompt(uint32_t writesBefore);
  // The active tool's prompt for its next step (message 160), or, for the plain tool, which has
  // none, that a tool is to be chosen.
  void AfficheInvite();

  // ---- keys typed into the drawing view (app/commands/KeyCommands.cpp)
  // A key is given by the text it types and, for the arrows, Delete and Escape, by its classic
  // character code (see TView::KeyPress). The framework's key-down: true when the key was consumed.
  bool DoKeyEvent(std::string const& text, int32_t code);
  // 2 when the key is not handled, otherwise the answer of the command it ran.
  short BDoKeyDown(std::string const& text, int32_t code);
  // The key-up side, used by the arrow keys only.
  void DoKeyUp(std::string const& text, int32_t code);
  short BDoKeyUp(std::string const& text, int32_t code);

  // ---- windows, views and redraw (TZunDocViews.cpp)
  // Builds the document window with its drawing view; false when no window could be made.
  virtual bool DoMakeViews(bool forPrinting);
  // Gives the view the database's working plane, scale and camera, then posts the start-up
  // commands in their order.
  virtual void DoPostMakeViews(bool forPrinting);
  // Redraws the drawing views that `level` selects: 0 and 1 all, 2 the front view and those not in
  // perspective, 3 the front view, 4 the front view unless in perspective, above none.
  virtual void Tracer(short level);
  // Whether `level` redraws a view: the front one or not, showing a perspective or not, and for a
  // perspective whether it hides by its cut with no working environment.
  static bool TracerSelects(int32_t level, bool front, bool perspective, bool cutHidingNoEnvironment);
  // Draws the document into `view` now.
  void Tracer(TZuNView* view);
  // Redraws the front drawing view at once.
  virtual void Retracer();
  // The main window's drawing view, or null.
  TZuNView* GetZuNView() const;
  const std::vector<TZuNView*>& GetViews() const { return fVues; }
  // The print handler and its print view, made with the views; null when printing cannot be set up.
  TZuNPrintHandler* GetPrintHandler() const { return printHandler.get(); }
  TZuNViewPrint* GetPrintView() const { return fVuePrint.get(); }
  // The first of the document's windows with that identifier, or null.
  TWindow* GetWindowByIdentifier(uint32_t identifier) const;
  // The fields of key `key` (0: all) of the document's first window of that identifier show their
  // values again.
  void UpdatePalZuN(short identifier, uint32_t key);
  // The document's drawing windows.
  int32_t GetNbZuNWin() const;
  // The close box of one of two or more drawing windows closes only that window.
  bool CloseWindowAlone(TWindow* window) override;
  void AddView(TZuNView* view);
  void RemoveView(TZuNView* view);

  // ---- text-style exchange file (app/system/TextStyleFile.cpp)
  // 'writ' writes the document's text styles to a file chosen in the save dialog, 'read' reads
  // one chosen in the open dialog into them; anything else, a cancelled dialog or a file that
  // cannot be opened does nothing. The list view is not used.
  void TextStylesImportExportText(uint32_t direction, void* listView);
  static constexpr short kCmdImportStyles = 1497;
  static constexpr short kCmdExportStyles = 1498;
  // The text palette, whose field 'styl' lists the styles.
  static constexpr short kPaletteTexte = 1023;
  static constexpr short kMsgExportStyles = 299;
  static constexpr short kMsgExportStylesName = 300;

  // ---- layer files of the layer page (palettes/LayerFiles.cpp)
  // Writes the layer settings to a file chosen in the save dialog; nothing without a setting.
  void ExportLayerSetup();
  // Reads a layer-setting file chosen in the open dialog: added to the document's settings, or
  // (without `add`) replacing them once the file gave at least one.
  void ImportLayerSetup(unsigned char add);

  // ---- point input (TZunDocSaisie.cpp)
  // The point the active tool works with at a pixel of `view`: the working-plane point, snapped to
  // an element or to the grid, held to 15-degree steps; `moving` is 1 for a pointer move.
  XPoint3 Saisie(TZuNView* view, CLongPoint_AC const& pixel, unsigned char moving);
  // The same for a pointer at `pointer` (projection-plane coordinates) of drawing context `d`.
  XPoint3 Saisie(TDessin* d, CLongPoint_AC const& pixel, XPoint2 pointer, unsigned char moving);
  // Phase 0 delivers the press, 2 the release; every phase then moves the reticle again.
  void DoTrackMouse(XPoint3 point, TrackPhase phase);
  XPoint3 GetPointDepartGlisser() const { return pointDepartGlisser; }
  void SetPointDepartGlisser(XPoint3 const& point) { pointDepartGlisser = point; }
  virtual bool IsLayout() const { return false; }

  // ---- the user's defaults: the document-preference file of the document's kind
  const char* GetDocumentPrefsName() const;
  // The built-in text style a new drawing's texts and room labels take when the user saved no
  // defaults: legible at the plan scales.
  static constexpr uint32_t kPlanTextStyle = 6;
  void UsePlanTextStyleUnlessUserDefaults();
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
  int32_t GetDrawingFilter() const { return fFiltreDessin; }
  void SetDrawingFilter(int32_t drawing) { fFiltreDessin = drawing; }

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
  // A drawing export takes the version of the file type chosen.
  void SaveDialogAnswered(const SaveDialogParams& params) override;

  // ---- command blocks: each answers a block result code, kBlockNotMine for a number that is not
  // its own. The tools of each block come with the block.
  virtual short DoCmdAcc2D(short number);
  virtual short DoCmdPers(short number);
  virtual short DoCmdPlan(short number);
  // The observer moves of the view block (app/commands/ViewCommands.cpp): advance or retreat
  // (32215, 32216), sideways and up or down (32231 to 32234), turn and tilt (32211 to 32214; 1 when
  // the camera moved, 0 when the move was refused).
  short ChangeObs(short command, TDessin* dessin);
  short ChangeObsCible(short command, TDessin* dessin);
  unsigned char ChangeDirObs(short command, TDessin* dessin);
  // The working-plane palette's clip buttons show the clip type again.
  void UpdateClipButtons();
  // Set by the key handler while the first step of an arrow key runs: the observer moves do not
  // redraw.
  unsigned char sansRetracer = 0;
  virtual short DoCmdFile(short number);
  virtual short DoCmdAcc(short number);
  virtual short DoCmdEdit(short number);
  // After a cut or a copy: a picture of the copied elements on the system clipboard.
  void AddPictToScrap();
  virtual short DoCmdManip(short number);
  virtual short DoCmdSegment(short number);
  virtual short DoCmdCercle(short number);
  virtual short DoCmdBloc(short number);
  // Contour lines: the selected elements cut by the working plane, kept as one multiface.
  static constexpr short kCmdCourbesNiveau = 1025;
  void CrCourbeNiveau();
  // Splits a wall, a segment or a circle in two by the plane: 0 cut, -1 not cut (refused or no
  // room), -2 nothing done (circles). `newOperation` 1 opens a new operation stamp for the pieces;
  // the caller has taken the undo snapshot.
  short CoupeBloc(uint32_t wallId, XPlan* plane, unsigned char newOperation, unsigned char withMessages);
  short CoupeSeg(uint32_t segmentId, XPlan* plane, unsigned char newOperation, unsigned char withMessages);
  short CoupeCer(uint32_t circleId, XPlan* plane, unsigned char newOperation, unsigned char withMessages);
  // A copy of the opening in the wall, with the opening's whole geometry; its id, 0 without room.
  uint32_t CreerNewOuv(uint32_t openingId, uint32_t wallId);
  // Cuts every selected wall by the working plane and says how many were cut.
  void CouperElement();
  virtual short DoCmdTexte(short number);
  virtual short DoCmdCota(short number);
  virtual short DoCmdGreen(short number);
  // Turns, shifts or resets the working plane (32220 to 32223, 32238, 32240, 32241); 0.
  short ChangePlanTrv(short command, TDessin* dessin);
  virtual short DoCmdPrint(short number);
  virtual short DoCmdZoom(short number);
  // The drawing view's scroll bars follow its scale; nothing without a drawing view.
  void UpdateScrolls();
  // The switches, palettes, preference pages and diagnostics at the end of the state chain.
  virtual short DoCmdEtat(short number);
  // The perspective display switch: off for 31041, on for any other number.
  void UpdatePersOnOff(short command);
  // The windows the state commands make or show that live in other parts of the program (palettes,
  // preference pages). Each is reached through a maker those parts install; until then the command
  // is carried out as far as the document goes (its switch, its page memory) and shows nothing.
  // A palette window by identifier; a page of a preference window ('PRF1' or 'PRF2').
  using PaletteMaker = std::function<void(TZunDoc* doc, short palette)>;
  using PageShower = std::function<void(TZunDoc* doc, uint32_t window, short page)>;
  static void SetPaletteMaker(PaletteMaker maker);
  static void SetPageShower(PageShower shower);
  // The last page shown of each preference window (shared by all documents), and the palette
  // show/hide switch.
  static short GetLastPreferencePage(uint32_t window);
  static void ResetStateMemories();
  // The first ('PRF1', settings) and second ('PRF2', named lists) preference window of the
  // document with the page of `command` in place: the open one, else a new one at its remembered
  // frame; null without a running application. A layout document lists its own pages.
  virtual TWindow* SelectPalPref1(short command);
  virtual TWindow* SelectPalPref2(short command);
  // Writes "InfoBDD.txt" in the program's folder: the element listing; false when it cannot be
  // created.
  bool WriteInfoBDD();
  // A second window onto the document, with the cameras and scale of the front view; false
  // without one.
  bool OpenSecondWindow();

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

  // ---- imports and exports of the exchange formats
  short Importer(KnowLoader* loader);
  // An older Macintosh drawing or model of the given Finder type through its reader and Importer.
  short ImportOlderFile(const zun::platform::MacFile& mac, uint32_t type);
  // The import run on `path`; with `report`, what it met goes there and nothing is shown.
  short ODRead(const CUniString_AC& path, zun::exchange::ImportReport* report = nullptr);
  // The document as a DWG (format 2) or DXF (3) drawing at `path`: 0, or -1 / -2 after a failure
  // already told to the user. Inside a save, the drawing goes into the file being saved.
  short ODWrite(const CUniString_AC& path, short format);
  // Points of a text point file chosen in the open dialog, as point elements in one undo step;
  // the read's code (0 also when the dialog was cancelled).
  short ReadTextPointFile();

  // The preview picture of a drawing context, as the drawing subsystem makes it: true with the
  // picture's bytes. Unset (no drawing device in this build), no picture is made.
  using PreviewMaker = std::function<bool(TDessin* drawing, std::string& picture)>;
  static void SetPreviewMaker(PreviewMaker maker);

 protected:
  // A document of another file type (the layout document).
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
  // The block of the last perspective result, locked while it lives.
  TMemo* fMemoPers = nullptr;
  // The arena of the last run, kept unlocked once its result goes: the next run reuses its pages,
  // already the process's, instead of having fresh ones zeroed.
  TMemo* fArenePers = nullptr;
  TDessin* fDessin = nullptr;
  // The inline table at the end of the tool chain: the tool of `number`, or null with `known`
  // false for a number the table does not hold.
  Fonction* MakeTableTool(short number, bool& known);
  // Deletes the resident tool, then the one-shot tool; no tool is left.
  void DeleteTools();
  // Message 161 for a number nothing handles, unless the framework takes it.
  void NotHandled(short number, bool throughPrintMessage);

  std::vector<TZuNView*> fVues;
  // The typed point the dialog opened with (Revert returns to it) and the dialog's working copy.
  KbdPnt3 fKbdPnt;
  KbdPnt3 fKbdPntEdit;
  std::vector<std::pair<uint32_t, bool>> fPictButtons;
  XPoint3 pointDepartGlisser;
  Fonction* fonctionActive = nullptr;
  Fonction* fonctionResidente = nullptr;
  Fonction* fonctionPonctuelle = nullptr;
  zun::framework::MessageLine* fMessageLine = nullptr;
  std::string fNomFichierImporte;
  std::string fImportedFrom;
  std::unique_ptr<zun::exchange::ImportReport> fImportReport;
  bool fNativeReadOK = false;
  bool fNativeHeadOK = false;
  bool fOpenAlertByCaller = false;
  std::vector<short> fHeldAlerts;
  short fReadFailure = 0;
  int32_t fPdfPageCount = -1;
  uint32_t fSaveStartTicks = 0;
  uint32_t fDessinCourant = 0;
  // The saved drawing the elements are filtered by: only its elements show while it is positive;
  // 0 for none.
  int32_t fFiltreDessin = 0;
  // Last, so that they go before the view list they leave.
  std::unique_ptr<TZuNViewPrint> fVuePrint;
  std::unique_ptr<TZuNPrintHandler> printHandler;
};

// The layout document: drawings placed on pages. Its files are of type 'ZFLY' and it prints at
// full size.
class TZunDocLayout : public TZunDoc {
 public:
  TZunDocLayout();
  short ITZunDoc() override;
  bool IsLayout() const override { return true; }
  TWindow* SelectPalPref1(short command) override;
  TWindow* SelectPalPref2(short command) override;
  // A layout file; an HP-GL/2 export is a text file.
  std::unique_ptr<TFile> DoMakeFile(short command) override;
  short WriteHeader(TZunFile* file) override;
};

// The document layer's start and end, called once by the application: at launch, the journal's
// launch line, the message tables, the application preferences, the element and database start-up,
// the first items of the list pop-ups, the hidden-line engine, the global values, the picture
// buttons' look for the screen and the OpenGL bitmap table; 0, or -1 at the first step that fails
// (the later ones do not run). At exit, the same released in turn and the journal's quit line; 0.
short TZunDoc_AtLaunch();
short TZunDoc_AtExit();

// First items of the list pop-ups: the one that creates a new entry and the one that stands for
// the current entry.
extern char gNewAsFirtsItem[256];

namespace zun {
// Lets the edit dialogs reach documents (their database, parameters, commands and views).
void InstallDocumentForDialogs();
}  // namespace zun

extern char gCurrentAsFirtsItem[256];
class Table;
// One 4-byte record for each of the indices 1 to 32767, with OpenGL only; null otherwise.
extern Table* gBMPTable;

namespace zun {

// The messages of a document that cannot be opened, each with the file's name: it does not exist,
// may not be read, is empty, is not a document, is damaged, or another system error (its code).
inline constexpr short kMsgOpenMissing = 470;
inline constexpr short kMsgOpenForbidden = 471;
inline constexpr short kMsgOpenEmpty = 472;
inline constexpr short kMsgOpenNotDocument = 473;
inline constexpr short kMsgOpenDamaged = 474;
inline constexpr short kMsgOpenSystemError = 475;
// A DXF or DWG drawing refused (its name, the reason), one imported in part (its name, the
// entities that came in, the log's place), the summary of an import that skipped or cut anything,
// and a native save refused under a drawing's name.
inline constexpr short kMsgImportRefused = 490;
inline constexpr short kMsgImportIncomplete = 491;
inline constexpr short kMsgImportSummary = 492;
inline constexpr short kMsgNativeUnderDrawingName = 494;

// The journal's name in the program's folder for the files it writes.
inline constexpr const char* kJournalName = "Journal.txt";

// The extension of saved documents and the file dialogs' filter for them.
inline constexpr const char* kDocumentExtension = ".zun";
inline constexpr const char* kDocumentFilter = "ZuN documents (*.zun)";
inline constexpr const char* kLayoutExtension = ".zly";
inline constexpr const char* kLayoutFilter = "ZuN layouts (*.zly)";
// The open dialog's filter for the drawings the import reads.
inline constexpr const char* kDrawingFilter = "Drawings (*.dxf *.DXF *.dwg *.DWG)";

// Save-dialog message number and extension of output formats 2 to 10; false for the others.
bool OutputFormatDialog(uint16_t format, short& message, const char*& extension);

// The drawing formats written in a version the user chooses as the Save dialog's file type: the
// output format, the kind's name and the file name patterns. One row per format.
struct VersionedFormat {
  uint16_t format;
  const char* kind;
  const char* patterns;  // the file type's name patterns
};
inline constexpr VersionedFormat kVersionedFormats[] = {
    {3, "DXF", "*.dxf *.DXF"},
    {2, "DWG", "*.dwg *.DWG"},
};
// The versions offered, newest first, each with its index of the export version choice.
struct ExportVersion {
  short index;
  const char* name;
};
inline constexpr ExportVersion kExportVersions[] = {
    {1, "R2007"}, {2, "R2004"}, {3, "R2000"}, {4, "R14"}, {5, "R13"}, {6, "R12"},
};
// The row of output format `format`; null for a format written in no chosen version.
const VersionedFormat* FindVersionedFormat(uint16_t format);
// The Save dialog's file types for a versioned format: "DXF R2000 (*.dxf *.DXF)", the version of
// `current` (an export version index; out of range: the newest) first, then the others newest first.
std::vector<std::string> VersionFileTypes(const VersionedFormat& format, short current);
// The export version index of a file type of VersionFileTypes; -1 for another text.
short VersionOfFileType(const VersionedFormat& format, const std::string& fileType);

}  // namespace zun
