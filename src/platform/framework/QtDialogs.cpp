#include "platform/framework/QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QHelpEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "base/FourCC.h"
#include "platform/framework/TApplication.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TDialogView.h"
#include "platform/framework/TGridView.h"
#include "platform/framework/TTracker.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageImpl.h"
#include "platform/print/PrintDialogs.h"

namespace zun::framework {

namespace {

constexpr uint32_t kOk = FourCC("okok");
constexpr uint32_t kCancel = FourCC("canc");
// The question view of one button: a message the user acknowledges, not a choice.
constexpr short kOneButtonQuestion = 1056;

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

// A picker's panel: a borderless window right of the face, drawn by the picker.
class PickerPanel : public QWidget {
 public:
  PickerPanel(TDialogView* view, QWidget* parent)
      : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), fView(view) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    zun::platform::Image picture(width(), height());
    fView->DrawPanel(picture);
    QPainter painter(this);
    if (!picture.IsNull()) painter.drawImage(0, 0, picture.GetImpl()->image);
  }

 private:
  TDialogView* fView;
};

// A picker's face, drawn by the picker; the mouse held on it goes to the picker, which opens its
// panel.
class PickerFace : public QWidget {
 public:
  PickerFace(TDialogView* view, QWidget* parent) : QWidget(parent), fView(view) {}

  // Shows, moves, hides and repaints the panel as the picker's state says.
  void Refresh() {
    update();
    if (fView->IsPanelOpen()) {
      CLongPoint_AC const size = fView->GetPanelSize();
      if (fPanel == nullptr) fPanel = new PickerPanel(fView, this);
      fPanel->setGeometry(QRect(mapToGlobal(QPoint(width(), 0)), QSize(size.h, size.v)));
      fPanel->show();
      fPanel->update();
    } else if (fPanel != nullptr) {
      fPanel->hide();
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    zun::platform::Image picture(width(), height());
    QPainter painter(this);
    if (fView->DrawFace(picture)) {
      painter.drawImage(0, 0, picture.GetImpl()->image);
    } else {
      painter.drawText(rect(), Qt::AlignCenter, QString::number(fView->GetCurrentItem()));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !fView->IsEnabled()) return;
    fTracking = true;
    fView->TrackBegin();
    Continue(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (fTracking) Continue(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!fTracking) return;
    fTracking = false;
    QPoint const at = event->position().toPoint();
    fView->TrackEnd(CLongPoint_AC{at.x(), at.y()});
  }

 private:
  void Continue(QMouseEvent* event) {
    QPoint const at = event->position().toPoint();
    // The colour under the pointer, for the pickers that take a colour from the screen with
    // Option (Alt) held; the screen is read only then.
    uint16_t rgb[3] = {0, 0, 0};
    const uint16_t* known = nullptr;
    QScreen* const screen = (event->modifiers() & Qt::AltModifier) != 0
                                ? QGuiApplication::screenAt(event->globalPosition().toPoint())
                                : nullptr;
    if (screen != nullptr) {
      QPoint const global = event->globalPosition().toPoint();
      QImage const pixel = screen->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
      if (!pixel.isNull()) {
        QColor const colour = pixel.pixelColor(0, 0);
        rgb[0] = static_cast<uint16_t>(colour.red() * 257);
        rgb[1] = static_cast<uint16_t>(colour.green() * 257);
        rgb[2] = static_cast<uint16_t>(colour.blue() * 257);
        known = rgb;
      }
    }
    fView->TrackContinue(CLongPoint_AC{at.x(), at.y()}, known);
  }

  TDialogView* fView;
  PickerPanel* fPanel = nullptr;
  bool fTracking = false;
};

}  // namespace

short QtDialogs::Alert(short alertId, const std::string& text) {
  ModalScope modal;
  if (alertId == zun::platform::kStopAlert) {
    QMessageBox::critical(QApplication::activeWindow(), "ZuN", QString::fromStdString(text));
  } else {
    QMessageBox::warning(QApplication::activeWindow(), "ZuN", QString::fromStdString(text));
  }
  return 1;
}

namespace {

// The buttons of a question view's template, in template order: their texts and identifiers.
void CollectButtons(const TDialogView& view, std::vector<std::pair<std::string, uint32_t>>& buttons) {
  for (const auto& sub : view.GetSubViews()) {
    if (sub->GetKind() == DialogViewKind::kButton && sub->GetIdentifier() != 0)
      buttons.emplace_back(sub->GetText(), sub->GetIdentifier());
    CollectButtons(*sub, buttons);
  }
}

}  // namespace

uint32_t QtDialogs::Question(short view, const std::string& text, int32_t& h, int32_t& v) {
  ModalScope modal;
  bool const saveChanges = view == kViewSaveChanges;
  bool const oneButton = view == kOneButtonQuestion;
  // A question view with a template of its own offers that template's buttons and answers the
  // identifier of the one pressed (Escape: its cancel button).
  std::vector<std::pair<std::string, uint32_t>> choices;
  if (!saveChanges && !oneButton) {
    if (std::unique_ptr<TDialogWindow> form = NewTemplateWindow(view, nullptr)) CollectButtons(*form, choices);
  }
  if (!choices.empty()) {
    QMessageBox box(QMessageBox::Question, "ZuN", QString::fromStdString(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<std::pair<QAbstractButton*, uint32_t>> pressed;
    for (const auto& [label, identifier] : choices) {
      bool const cancel = identifier == kAnswerCancel;
      QPushButton* const button =
          box.addButton(QString::fromStdString(label), cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
      button->setObjectName(CodeText(identifier));
      if (cancel) box.setEscapeButton(button);
      pressed.emplace_back(button, identifier);
    }
    if (h != 0 || v != 0) box.move(h, v);
    box.exec();
    h = box.x();
    v = box.y();
    for (const auto& [button, identifier] : pressed) {
      if (box.clickedButton() == button) return identifier;
    }
    return kAnswerCancel;
  }
  QMessageBox::StandardButtons const buttons =
      saveChanges ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
      : oneButton ? QMessageBox::StandardButtons(QMessageBox::Ok)
                  : QMessageBox::Ok | QMessageBox::Cancel;
  QMessageBox box(oneButton ? QMessageBox::Information : QMessageBox::Question, "ZuN", QString::fromStdString(text),
                  buttons, QApplication::activeWindow());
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

// ---------------------------------------------------------------- template dialogs

namespace zun::framework {

namespace {

// A pop-up asks its view to rebuild its items before it opens, as the menu would on a click.
// A picture view: drawn by the view; a press goes to the view, and when the view started a tracker,
// the moves, the release and a steady beat while the mouse is still go to the tracker.
class PictureFace : public QWidget {
 public:
  PictureFace(TDialogView* view, QWidget* parent) : QWidget(parent), fView(view) {
    setObjectName(QStringLiteral("pict%1").arg(view->GetPictureID()));
    fStill.setInterval(kTrackStillMilliseconds);
    QObject::connect(&fStill, &QTimer::timeout, [] { TrackStill(); });
  }
  void Refresh() {
    setObjectName(QStringLiteral("pict%1").arg(fView->GetPictureID()));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    zun::platform::Image picture(width(), height(), false);
    if (!fView->DrawFace(picture)) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture.GetImpl()->image);
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      auto* const help = static_cast<QHelpEvent*>(event);
      QPoint const global = help->globalPos();
      QScreen const* screen = this->screen();
      QRect const area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
      std::string text;
      short side = 0;
      if (!fView->GetHelpTag(CLongPoint_AC{global.x(), global.y()}, CLongPoint_AC{area.width(), area.height()}, text,
                             side)) {
        QToolTip::hideText();
        event->ignore();
        return true;
      }
      // Above and centred (13), left and centred (2), else below right.
      QString const tip = QString::fromStdString(text);
      QSize const size = QFontMetrics(QToolTip::font()).size(0, tip) + QSize(8, 6);
      QPoint where = global + QPoint(8, 16);
      if (side == 13) where = QPoint(global.x() - size.width() / 2, global.y() - size.height() - 8);
      if (side == 2) where = QPoint(global.x() - size.width() - 8, global.y() - size.height() / 2);
      QToolTip::showText(where, tip, this);
      return true;
    }
    return QWidget::event(event);
  }
  void mousePressEvent(QMouseEvent* event) override { Press(event, 1); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { Press(event, 2); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (CurrentTracker() != nullptr && fTracking) TrackTo(Global(event));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!fTracking) return;
    fTracking = false;
    fStill.stop();
    TrackRelease(Global(event));
  }

 private:
  static CLongPoint_AC Global(QMouseEvent* event) {
    QPoint const at = event->globalPosition().toPoint();
    return CLongPoint_AC{at.x(), at.y()};
  }
  void Press(QMouseEvent* event, int clicks) {
    if (event->button() != Qt::LeftButton || !fView->IsEnabled()) return;
    QPoint const at = event->position().toPoint();
    fView->DoMouseDown(CLongPoint_AC{at.x(), at.y()}, Global(event), clicks);
    fTracking = CurrentTracker() != nullptr;
    if (fTracking) fStill.start();
  }

  TDialogView* fView;
  QTimer fStill;
  bool fTracking = false;
};

class PopupBox : public QComboBox {
 public:
  PopupBox(TDialogView* view, QWidget* parent) : QComboBox(parent), fView(view) {}
  void showPopup() override {
    fView->DoMouseCommand();
    QComboBox::showPopup();
  }

 private:
  TDialogView* fView;
};

// A grid of rows drawn by its view (its cells, scrolled); a press, the drag and the release go to
// the grid as one click, the wheel scrolls it by rows.
class GridFace : public QWidget {
 public:
  GridFace(TGridView* grid, QWidget* parent) : QWidget(parent), fGrid(grid) {}
  void Forget() { fGrid = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (fGrid == nullptr || width() <= 0 || height() <= 0) return;
    zun::platform::Image picture(width(), height(), false);
    fGrid->DrawContents(picture);
    QPainter painter(this);
    painter.drawImage(0, 0, picture.GetImpl()->image);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(0, 0, width() - 1, height() - 1);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    fPress = Local(event);
    fPath.clear();
    fHeld = true;
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    mousePressEvent(event);
    fClicks = 2;
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (fHeld) fPath.push_back(Local(event));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!fHeld || event->button() != Qt::LeftButton) return;
    fHeld = false;
    fPath.push_back(Local(event));
    int const clicks = fClicks;
    fClicks = 1;
    // The grid may rebuild the window around it; this face stays valid until the next event.
    if (fGrid != nullptr) fGrid->UserClickCell(fPress, zun::framework::CurrentModifiers(), clicks, fPath);
    update();
  }
  void wheelEvent(QWheelEvent* event) override {
    if (fGrid == nullptr) return;
    int const steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    fGrid->SetScroll(fGrid->GetScroll() - steps * 3 * TGridView::kRowHeight);
    update();
  }

 private:
  static CLongPoint_AC Local(QMouseEvent* event) {
    QPoint const at = event->position().toPoint();
    return CLongPoint_AC{at.x(), at.y()};
  }
  TGridView* fGrid;
  CLongPoint_AC fPress{0, 0};
  std::vector<CLongPoint_AC> fPath;
  bool fHeld = false;
  int fClicks = 1;
};

// Each view gets a widget that mirrors its state; the widget's signals go back to the view
// through the same User* calls a test makes.
class Mirror : public ViewMirror {
 public:
  Mirror(TDialogWindow& window, QWidget& host, std::function<void()> answered)
      : fWindow(window), fHost(host), fAnswered(std::move(answered)) {
    for (const auto& sub : window.GetSubViews()) Build(*sub, &host);
    window.SetTreePeer([this](TDialogView& view, bool added) {
      if (added) Joined(view);
      else Leaving(view);
    });
  }
  ~Mirror() override {
    fWindow.SetPeer(nullptr);
    fWindow.SetTreePeer(nullptr);
    for (auto& [view, widget] : fWidgets) view->SetPeer(nullptr);
  }
  Mirror(const Mirror&) = delete;
  Mirror& operator=(const Mirror&) = delete;

  // The text typed in the field that has the focus is final before a button acts.
  void CommitEdits() override {
    for (auto& [view, widget] : fWidgets) {
      auto* const edit = qobject_cast<QLineEdit*>(widget);
      if (edit != nullptr && edit->text().toStdString() != view->GetText()) view->UserType(edit->text().toStdString());
    }
  }

 private:
  void Build(TDialogView& view, QWidget* parent) {
    QWidget* widget = nullptr;
    TDialogView* const v = &view;
    switch (view.GetKind()) {
      case DialogViewKind::kGroup: widget = new QWidget(parent); break;
      case DialogViewKind::kStaticText: widget = new QLabel(parent); break;
      case DialogViewKind::kEditText: {
        auto* const edit = new QLineEdit(parent);
        QObject::connect(edit, &QLineEdit::editingFinished, &fGarde, [v, edit] {
          if (edit->text().toStdString() != v->GetText()) v->UserType(edit->text().toStdString());
        });
        widget = edit;
        break;
      }
      case DialogViewKind::kTextArea: {
        auto* const area = new QPlainTextEdit(parent);
        QObject::connect(area, &QPlainTextEdit::textChanged, &fGarde, [this, v, area] {
          if (!fRefreshing) v->UserType(area->toPlainText().toStdString());
        });
        widget = area;
        break;
      }
      case DialogViewKind::kCheckBox:
      case DialogViewKind::kRadio:
      case DialogViewKind::kDisclosure: {
        QAbstractButton* button = nullptr;
        if (view.GetKind() == DialogViewKind::kRadio) {
          auto* const radio = new QRadioButton(parent);
          radio->setAutoExclusive(false);
          button = radio;
        } else {
          button = new QCheckBox(parent);
        }
        // The view decides the new state; the widget shows it again afterwards.
        QObject::connect(button, &QAbstractButton::clicked, &fGarde, [this, v] {
          CommitEdits();
          v->UserClick();
          Refresh(*v);
        });
        widget = button;
        break;
      }
      case DialogViewKind::kButton: {
        auto* const button = new QPushButton(parent);
        QObject::connect(button, &QPushButton::clicked, &fGarde, [this, v] {
          CommitEdits();
          v->UserClick();
          if (fWindow.GetAnswer() != 0 && fAnswered) fAnswered();
        });
        if (view.GetIdentifier() == kOk) button->setDefault(true);
        widget = button;
        break;
      }
      case DialogViewKind::kPopup: {
        auto* const box = new PopupBox(v, parent);
        QObject::connect(box, qOverload<int>(&QComboBox::activated), &fGarde, [this, v](int index) {
          CommitEdits();
          v->UserChoose(static_cast<short>(index + 1));
          Refresh(*v);
        });
        widget = box;
        break;
      }
      case DialogViewKind::kPicker: widget = new PickerFace(v, parent); break;
      case DialogViewKind::kPicture: widget = new PictureFace(v, parent); break;
      case DialogViewKind::kList: {
        if (auto* const grid = dynamic_cast<TGridView*>(v)) {
          widget = new GridFace(grid, parent);
          break;
        }
        auto* const list = new QListWidget(parent);
        // Filling the rows changes their boxes too: only the user's ticks are the view's events.
        QObject::connect(list, &QListWidget::itemChanged, &fGarde, [this, v, list](QListWidgetItem* item) {
          if (fRefreshing) return;
          int const row = list->row(item);
          bool const checked = item->checkState() == Qt::Checked;
          if (row >= 0 && row < v->GetNumberOfItems() && v->GetItems()[static_cast<std::size_t>(row)].checked != checked)
            v->UserChoose(static_cast<short>(row + 1));
        });
        widget = list;
        break;
      }
      case DialogViewKind::kSlider: {
        auto* const slider = new QSlider(Qt::Horizontal, parent);
        // A range set while the mirror shows the view clamps the old position and says so: that
        // is no move of the user's.
        QObject::connect(slider, &QSlider::valueChanged, &fGarde, [this, v](int value) {
          if (!fRefreshing && value != v->GetCurrentItem()) v->UserSlide(value);
        });
        widget = slider;
        break;
      }
    }
    CLongRect_AC const frame = view.GetFrame();
    widget->setGeometry(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    widget->setObjectName(CodeText(view.GetIdentifier()));
    fWidgets.emplace_back(v, widget);
    view.SetPeer([this, v] { Refresh(*v); });
    Refresh(view);
    for (const auto& sub : view.GetSubViews()) Build(*sub, widget);
  }

  // A view put into the tree while the window is shown (a page swapped in).
  void Joined(TDialogView& view) {
    TDialogView* const super = view.GetSuperView();
    QWidget* const parent = super == &fWindow ? &fHost : WidgetOf(*super);
    if (parent == nullptr) return;
    Build(view, parent);
    if (QWidget* const widget = WidgetOf(view)) widget->raise();
  }

  // A view about to leave the tree: its widgets and those of its subviews go, and nothing of theirs
  // reaches the views any more (they may be deleted at once).
  void Leaving(TDialogView& view) {
    std::vector<TDialogView*> going;
    std::function<void(TDialogView&)> collect = [&](TDialogView& v) {
      going.push_back(&v);
      for (const auto& sub : v.GetSubViews()) collect(*sub);
    };
    collect(view);
    QWidget* top = nullptr;
    for (TDialogView* v : going) {
      v->SetPeer(nullptr);
      auto const found = std::find_if(fWidgets.begin(), fWidgets.end(), [v](const auto& pair) { return pair.first == v; });
      if (found == fWidgets.end()) continue;
      QWidget* const widget = found->second;
      QObject::disconnect(widget, nullptr, nullptr, nullptr);
      if (auto* const grid = dynamic_cast<GridFace*>(widget)) grid->Forget();
      if (v == &view) top = widget;
      fWidgets.erase(found);
    }
    if (top != nullptr) {
      top->hide();
      top->deleteLater();
    }
  }

  QWidget* WidgetOf(const TDialogView& view) const {
    for (const auto& [v, widget] : fWidgets) {
      if (v == &view) return widget;
    }
    return nullptr;
  }

  static void ApplyTextStyle(QWidget& widget, const DialogTextStyle& style) {
    QFont font = widget.font();
    if (!style.font.empty()) font.setFamily(QString::fromStdString(style.font));
    font.setBold((style.face & 1) != 0);
    font.setItalic((style.face & 2) != 0);
    font.setUnderline((style.face & 4) != 0);
    if (style.size > 0) font.setPointSize(style.size);
    if ((style.face & 32) != 0) font.setStretch(QFont::Condensed);
    else if ((style.face & 64) != 0) font.setStretch(QFont::Expanded);
    else font.setStretch(QFont::Unstretched);
    widget.setFont(font);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, QColor::fromRgb(style.rgb[0] >> 8, style.rgb[1] >> 8, style.rgb[2] >> 8));
    widget.setPalette(palette);
  }

  void Refresh(TDialogView& view) {
    QWidget* const widget = WidgetOf(view);
    if (widget == nullptr || fRefreshing) return;
    fRefreshing = true;
    QString const text = QString::fromStdString(view.GetText());
    widget->setVisible(view.IsShown());
    widget->setEnabled(view.IsEnabled());
    if (auto* const label = qobject_cast<QLabel*>(widget)) {
      label->setText(text);
    } else if (auto* const edit = qobject_cast<QLineEdit*>(widget)) {
      if (edit->text() != text) edit->setText(text);
      ApplyTextStyle(*edit, view.GetTextStyle());
    } else if (auto* const area = qobject_cast<QPlainTextEdit*>(widget)) {
      if (area->toPlainText() != text) area->setPlainText(text);
    } else if (auto* const box = qobject_cast<QComboBox*>(widget)) {
      box->clear();
      for (const DialogItem& item : view.GetItems()) {
        if (item.separator) {
          box->addItem(QString());
          box->insertSeparator(box->count() - 1);
          box->removeItem(box->count() - 1);
        } else {
          box->addItem(QString::fromStdString(item.text));
        }
      }
      box->setCurrentIndex(view.GetCurrentItem() - 1);
    } else if (view.GetKind() == DialogViewKind::kPicker) {
      static_cast<PickerFace*>(widget)->Refresh();
    } else if (view.GetKind() == DialogViewKind::kPicture) {
      CLongRect_AC const frame = view.GetFrame();
      widget->setGeometry(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
      static_cast<PictureFace*>(widget)->Refresh();
    } else if (auto* const grid = dynamic_cast<GridFace*>(widget)) {
      grid->update();
    } else if (auto* const list = qobject_cast<QListWidget*>(widget)) {
      list->clear();
      for (const DialogItem& row : view.GetItems()) {
        auto* const item = new QListWidgetItem(QString::fromStdString(row.text), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
      }
    } else if (auto* const slider = qobject_cast<QSlider*>(widget)) {
      slider->setRange(view.GetMin(), view.GetMax());
      slider->setValue(view.GetCurrentItem());
    } else if (auto* const button = qobject_cast<QAbstractButton*>(widget)) {
      button->setText(text);
      if (button->isCheckable()) button->setChecked(view.IsOn());
    }
    fRefreshing = false;
  }

  TDialogWindow& fWindow;
  QWidget& fHost;
  std::function<void()> fAnswered;
  std::vector<std::pair<TDialogView*, QWidget*>> fWidgets;
  bool fRefreshing = false;
  // The context of every connection made here: they end with the mirror. A window's widgets
  // outlive its views (the Qt widget goes last), and a field that loses the focus as its window
  // closes would otherwise hand its text to a view already gone.
  QObject fGarde;
};

}  // namespace

ViewMirror::~ViewMirror() = default;

std::unique_ptr<ViewMirror> MirrorViews(TDialogWindow& root, QWidget& host, std::function<void()> answered) {
  return std::make_unique<Mirror>(root, host, std::move(answered));
}

uint32_t QtDialogs::PoseModally(TDialogWindow& window) {
  ModalScope modal;
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QString::fromStdString(window.GetText()));
  CLongRect_AC const frame = window.GetFrame();
  dialog.setFixedSize(frame.right - frame.left, frame.bottom - frame.top);
  std::unique_ptr<ViewMirror> mirror = MirrorViews(window, dialog, [&dialog] { dialog.done(QDialog::Accepted); });
  if (window.IsLocated() && (window.GetLocation().h != 0 || window.GetLocation().v != 0))
    dialog.move(window.GetLocation().h, window.GetLocation().v);
  int const result = dialog.exec();
  window.Locate(CLongPoint_AC{dialog.x(), dialog.y()}, false);
  mirror.reset();
  // Closed by the window's close box or Escape: the cancel answer.
  if (result != QDialog::Accepted || window.GetAnswer() == 0) return kAnswerCancel;
  return window.GetAnswer();
}

uint32_t QtDialogs::Print(zun::platform::PrintRequest& request) {
  ModalScope modal;
  return zun::platform::ShowSystemPrintDialog(request);
}

uint32_t QtDialogs::PageSetup(zun::platform::PaperRequest& request) {
  ModalScope modal;
  return zun::platform::ShowSystemPageSetupDialog(request);
}

}  // namespace zun::framework
