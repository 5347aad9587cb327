#include "platform/framework/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

#include <vector>

#include "base/FourCC.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TCommand.h"

namespace zun::framework {

namespace {

constexpr uint32_t kOk = FourCC("okok");
constexpr uint32_t kCancel = FourCC("canc");

class ModalScope {
 public:
  ModalScope() : fWasOpen(gModalDialogOpen) { gModalDialogOpen = true; }
  ~ModalScope() {
    gModalDialogOpen = fWasOpen;
    ScheduleCommands();
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  bool fWasOpen;
};

QString CodeText(uint32_t code) {
  QString text;
  for (int shift = 24; shift >= 0; shift -= 8) text += QChar(static_cast<char>((code >> shift) & 0xFF));
  return text;
}

}  // namespace

short QtDialogs::Alert(short, const std::string& text) {
  ModalScope modal;
  QMessageBox::warning(QApplication::activeWindow(), "ZuN", QString::fromStdString(text));
  return 1;
}

uint32_t QtDialogs::Question(short view, const std::string& text, int32_t& h, int32_t& v) {
  ModalScope modal;
  bool const saveChanges = view == kViewSaveChanges;
  QMessageBox::StandardButtons const buttons =
      saveChanges ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel : QMessageBox::Ok | QMessageBox::Cancel;
  QMessageBox box(QMessageBox::Question, "ZuN", QString::fromStdString(text), buttons, QApplication::activeWindow());
  if (h != 0 || v != 0) box.move(h, v);
  int const answer = box.exec();
  h = box.x();
  v = box.y();
  switch (answer) {
    case QMessageBox::Ok: return kOk;
    case QMessageBox::Save: return FourCC("save");
    case QMessageBox::Discard: return FourCC("dont");
    default: return kCancel;
  }
}

uint32_t QtDialogs::Edit(zun::platform::DialogRequest& request) {
  ModalScope modal;
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle("ZuN");
  auto* const form = new QFormLayout(&dialog);
  std::vector<std::pair<uint32_t, QLineEdit*>> edits;
  for (const auto& [identifier, text] : request.fields) {
    auto* const edit = new QLineEdit(QString::fromStdString(text));
    edit->setObjectName(CodeText(identifier));
    form->addRow(CodeText(identifier), edit);
    edits.emplace_back(identifier, edit);
  }
  auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (request.h != 0 || request.v != 0) dialog.move(request.h, request.v);
  // The first field starts with its whole text selected.
  if (!edits.empty()) {
    edits.front().second->setFocus();
    edits.front().second->selectAll();
  }
  bool const accepted = dialog.exec() == QDialog::Accepted;
  request.h = dialog.x();
  request.v = dialog.y();
  if (!accepted) return kCancel;
  for (const auto& [identifier, edit] : edits) request.fields[identifier] = edit->text().toStdString();
  return kOk;
}

}  // namespace zun::framework
