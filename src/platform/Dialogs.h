// The seam through which the program shows alerts, questions and modal edit dialogs. The
// program asks; the installed service answers with the code of the button that closed the window
// (a four-character code such as 'okok', or an alert's item number). Until the application installs
// its windows, and in tests, another service answers: the headless one confirms nothing, and a
// scripted one gives the answers a test lines up and keeps what was asked.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TDialogWindow;

namespace zun::platform {

// A modal edit dialog: its view template, where its window was last left ((0, 0) until then), and
// the texts of its fields by four-character identifier. The service shows the fields, lets the
// user change them, and leaves the edited texts and the window's last place here.
struct DialogRequest {
  short templateNumber = 0;
  int32_t h = 0;
  int32_t v = 0;
  std::map<uint32_t, std::string> fields;
};

// The system's print dialog for a job of the pages minPage to maxPage: the user chooses the
// printer (or a PDF file instead) and the pages to print; the choice is left here.
struct PrintRequest {
  int32_t minPage = 1;
  int32_t maxPage = 1;
  int32_t firstPage = 1;
  int32_t lastPage = 1;
  std::string printer;  // the print system's printer; empty: its default one
  std::string pdfFile;  // a PDF file instead of a printer; empty: the printer
  int32_t copies = 1;
};

// The system's page-setup dialog: the paper in points and the printer's resolution.
struct PaperRequest {
  double width = 595.0;
  double height = 842.0;
  int32_t dotsPerInch = 300;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // The answer of a service that has no print or page-setup dialog of the system: the program
  // then shows its own.
  static constexpr uint32_t kNoSystemDialog = 0;
  // The system's print and page-setup dialogs; answer 'okok' with the choice left in the
  // request, the cancel code, or kNoSystemDialog.
  virtual uint32_t Print(PrintRequest&) { return kNoSystemDialog; }
  virtual uint32_t PageSetup(PaperRequest&) { return kNoSystemDialog; }
  // The standard alert with its text; answers the number of the item that closed it.
  virtual short Alert(short alertId, const std::string& text) = 0;
  // A question view with its text in 'stat', opened at (h, v) unless that is (0, 0); answers the
  // closing button's code and leaves the window's last place in (h, v).
  virtual uint32_t Question(short view, const std::string& text, int32_t& h, int32_t& v) = 0;
  // A modal edit dialog; answers the closing button's code.
  virtual uint32_t Edit(DialogRequest& request) = 0;
  // A dialog built from its view template (its views bound by the program), opened where the
  // window was located: answers the code of the button that closed it and leaves the window's
  // last place in it.
  virtual uint32_t PoseModally(TDialogWindow& window) = 0;
};

// Answers every question and dialog with 'canc' and every alert with item 1, showing nothing.
class HeadlessDialogs : public DialogService {
 public:
  short Alert(short alertId, const std::string& text) override;
  uint32_t Question(short view, const std::string& text, int32_t& h, int32_t& v) override;
  uint32_t Edit(DialogRequest& request) override;
  // Answers the cancel code 'cncl'.
  uint32_t PoseModally(TDialogWindow& window) override;
};

// Answers from a queue that a test fills (then 'canc' and item 1 when it runs dry), and records
// what was asked. An edit answer may carry new field texts, as if the user had typed them.
class ScriptedDialogs : public DialogService {
 public:
  struct Asked {
    char kind = 0;                           // 'a' alert, 'q' question, 'e' edit dialog
    short number = 0;                        // alert, view or template number
    std::string text;                        // the alert's or question's text
    std::map<uint32_t, std::string> fields;  // an edit dialog's fields as shown
    std::map<uint32_t, std::string> texts;   // a template dialog's views' texts as shown
  };
  struct Answer {
    uint32_t code = 0;
    std::map<uint32_t, std::string> typed;  // edit dialogs: fields the user changes
    int32_t h = 0;  // where the user leaves the window; (0, 0) leaves it where it opened
    int32_t v = 0;
  };
  // Template dialogs: what the user does in the window before the answer (typing, ticking,
  // choosing through the views' User* calls); a button it clicks gives the answer itself.
  using Act = std::function<void(TDialogWindow&)>;

  void Push(uint32_t code) { Push(Answer{code, {}, 0, 0}); }
  // With the system's print dialogs offered, print and page setup take the next answers: typed
  // 'prnt' the printer, 'file' the PDF file, 'frst' and 'last' the pages, 'copy' the copies; 'papw', 'paph' and
  // 'dpin' the paper and resolution (asked as 'p' and 's' with the request in the fields).
  // Without, they answer kNoSystemDialog and the program's own dialogs are asked.
  void OfferSystemPrintDialogs(bool on) { fSystemPrint = on; }
  uint32_t Print(PrintRequest& request) override;
  uint32_t PageSetup(PaperRequest& request) override;
  void Push(Answer answer, Act act = {}) { fAnswers.push_back({std::move(answer), std::move(act)}); }

  short Alert(short alertId, const std::string& text) override;
  uint32_t Question(short view, const std::string& text, int32_t& h, int32_t& v) override;
  uint32_t Edit(DialogRequest& request) override;
  uint32_t PoseModally(TDialogWindow& window) override;

  const std::vector<Asked>& GetAsked() const { return fAsked; }

 private:
  std::pair<Answer, Act> Next();

  std::deque<std::pair<Answer, Act>> fAnswers;
  std::vector<Asked> fAsked;
  bool fSystemPrint = false;
};

// The service in use (the headless one until another is installed). Setting null restores it.
DialogService& Dialogs();
void SetDialogService(DialogService* service);

// The alert of a failure (an error icon and one OK button); every other number is a caution.
inline constexpr short kStopAlert = 1001;
short RunAlert(short alertId, const char* text);
uint32_t RunQuestion(short view, const char* text, int32_t& h, int32_t& v);
// Any remembered place with fields h and v (a question's or a dialog's last location).
template <typename Location>
uint32_t RunQuestion(short view, const char* text, Location& where) {
  return RunQuestion(view, text, where.h, where.v);
}
uint32_t RunEdit(DialogRequest& request);
uint32_t RunPrintDialog(PrintRequest& request);
uint32_t RunPageSetupDialog(PaperRequest& request);

}  // namespace zun::platform
