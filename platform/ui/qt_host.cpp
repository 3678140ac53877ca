/*
 * Turns the program's numeric message-box style into a configured QMessageBox, and the pressed
 * button back into an answer value. QtHost shows that box modally over the active window, pumps Qt
 * events and keeps a single wait cursor. BuildMessageBox and AnswerOf are free functions, so the
 * mapping can be checked without showing a window.
 */
#include "platform/ui/qt_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QString>

namespace ui {
namespace {

QMessageBox::Icon IconOf(int style) {
  // The mask 0x70 keeps only the icon bits 16, 32 and 64, so the button and default-button bits do
  // not disturb the match. For example, style 4 + 48 + 256 = 308 gives 308 & 0x70 = 48, a warning.
  switch (style & 0x70) {
    case kCritical:
      return QMessageBox::Critical;
    case kQuestion:
      return QMessageBox::Question;
    case kExclamation:
      return QMessageBox::Warning;
    case kInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons ButtonsOf(int style) {
  switch (buttonsOf(style)) {
    case kOkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case kYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    default:
      return QMessageBox::Ok;
  }
}

// The button Enter presses: the first of the set, or the second where the style asks for it.
QMessageBox::StandardButton DefaultButtonOf(int style) {
  // defaultAnswerOf settles the choice from the buttons and the 256 bit; this switch only names
  // the matching Qt button.
  switch (defaultAnswerOf(style)) {
    case kYes:
      return QMessageBox::Yes;
    case kNo:
      return QMessageBox::No;
    case kCancel:
      return QMessageBox::Cancel;
    default:
      return QMessageBox::Ok;
  }
}

}  // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& text, int style, const std::string& title,
                                             QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(IconOf(style));
  box->setText(QString::fromStdString(text));
  box->setWindowTitle(QString::fromStdString(title));
  box->setStandardButtons(ButtonsOf(style));
  box->setDefaultButton(DefaultButtonOf(style));
  return box;
}

int AnswerOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok:
      return kOk;
    case QMessageBox::Yes:
      return kYes;
    case QMessageBox::No:
      return kNo;
    // A box closed without pressing a button reports NoButton, which ends here as Cancel.
    default:
      return kCancel;
  }
}

int QtHost::messageBox(const std::string& text, int style, const std::string& title) {
  auto box = BuildMessageBox(text, style, title.empty() ? applicationTitle() : title, QApplication::activeWindow());
  box->exec();
  return AnswerOf(box->standardButton(box->clickedButton()));
}

void QtHost::processEvents() { QCoreApplication::processEvents(); }

void QtHost::setWaitCursor(bool busy) {
  // Qt stacks override cursors, so this guard keeps at most one pushed, and a single restore
  // clears it.
  if (busy == waitCursor_) return;
  if (busy)
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QGuiApplication::restoreOverrideCursor();
  waitCursor_ = busy;
}

std::string QtHost::applicationTitle() const {
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? Host::applicationTitle() : name.toStdString();
}

}  // namespace ui
