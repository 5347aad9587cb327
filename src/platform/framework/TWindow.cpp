#include "platform/framework/TWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

#include "platform/framework/FileDocument.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TView.h"

TWindow::TWindow(uint32_t identifier, TFileBasedDocument* document)
    : fIdentifier(identifier), fDocument(document), fMessage(new QLabel) {
  statusBar()->addWidget(fMessage, 1);
  if (TApplication* application = TApplication::Instance()) application->InstallMenuBar(this);
}

TWindow::~TWindow() = default;

void TWindow::SetContentView(std::unique_ptr<TView> view) {
  fContentView = std::move(view);
  if (fContentView != nullptr) setCentralWidget(fContentView->GetWidget());
}

void TWindow::SetTitleForDocument(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void TWindow::Show(const char* text) {
  fMessage->setText(QString::fromUtf8(text != nullptr ? text : ""));
  zun::framework::NoteMessageLineWrite();
}

void TWindow::SetColourMode(bool history) { fMessage->setStyleSheet(history ? "color: #b00000;" : ""); }

QString TWindow::MessageText() const { return fMessage->text(); }

void TWindow::CloseByApplication() {
  fClosingByApplication = true;
  close();
}

void TWindow::closeEvent(QCloseEvent* event) {
  if (fClosingByApplication || fDocument == nullptr) {
    event->accept();
    return;
  }
  // The window's close box closes its document the way the Close command does; the document may
  // refuse, and then the window stays.
  event->ignore();
  if (TApplication* application = TApplication::Instance()) application->CloseDocument(fDocument, false);
}
