/*
 * Checks the Qt host against one shared QApplication. It covers the style-to-box mapping without
 * showing anything, that Enter in a really shown modal box returns the default button's answer,
 * and the button-to-answer mapping. It also covers event pumping, the non-stacking wait cursor and
 * the title fallback. A zero-delay timer stands in for the user, firing inside the event loop that
 * the modal box or processEvents runs.
 */
#include "platform/ui/qt_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

// The application is never destroyed (see App): what fontconfig keeps for it is not a leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "qt_host_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: destroyed at exit, after Qt's own statics, it crashes once a key event was sent.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class QtHostTest : public testing::Test {
 protected:
  // Any widget, including the QMessageBox each test builds, needs the QApplication to exist first,
  // so it is created before every test body; later calls return the same instance.
  void SetUp() override { App(); }
};

TEST_F(QtHostTest, StyleSelectsIconButtonsAndDefault) {
  using SB = QMessageBox::StandardButton;
  const struct {
    int style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    SB defaultButton;
  } cases[] = {
      {16, QMessageBox::Critical, SB::Ok, SB::Ok},
      {48, QMessageBox::Warning, SB::Ok, SB::Ok},
      {64, QMessageBox::Information, SB::Ok, SB::Ok},
      {0, QMessageBox::NoIcon, SB::Ok, SB::Ok},
      {4 + 32, QMessageBox::Question, SB::Yes | SB::No, SB::Yes},
      {3 + 48, QMessageBox::Warning, SB::Yes | SB::No | SB::Cancel, SB::Yes},
      {1 + 64, QMessageBox::Information, SB::Ok | SB::Cancel, SB::Ok},
      {4 + 16, QMessageBox::Critical, SB::Yes | SB::No, SB::Yes},
      // 256: the second button is the default (a replace question: Enter keeps the file).
      {4 + 48 + 256, QMessageBox::Warning, SB::Yes | SB::No, SB::No},
      {3 + 32 + 256, QMessageBox::Question, SB::Yes | SB::No | SB::Cancel, SB::No},
      {1 + 64 + 256, QMessageBox::Information, SB::Ok | SB::Cancel, SB::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    // The CR LF pairs must come back unchanged in the text, and with no parent the box is only
    // built, not shown.
    auto box = ui::BuildMessageBox("Text\r\n\r\nError 5 - x", c.style, "Title");
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->standardButtons(), c.buttons);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
    EXPECT_EQ(box->text().toStdString(), "Text\r\n\r\nError 5 - x");
    EXPECT_EQ(box->windowTitle().toStdString(), "Title");
    EXPECT_FALSE(box->isVisible());
  }
}

// Enter in the shown box presses its default button: No for a style with the second-button bit.
TEST_F(QtHostTest, EnterAnswersTheDefaultButton) {
  ui::QtHost host;
  const struct {
    int style;
    int answer;
  } cases[] = {
      {ui::kYesNo | ui::kExclamation, ui::kYes},
      {ui::kYesNo | ui::kExclamation | ui::kDefaultButton2, ui::kNo},
      {ui::kOkCancel | ui::kDefaultButton2, ui::kCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    // The zero-delay timer fires only once messageBox has entered the box's own event loop in
    // exec, when the box is the active modal widget, so the key reaches the shown box.
    QTimer::singleShot(0, [] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      // Return presses the default button, which closes the box and lets exec return its answer.
      QCoreApplication::sendEvent(box, &enter);
    });
    EXPECT_EQ(host.messageBox("x.vxn already exists. Do you want to replace it?", c.style, "Title"), c.answer);
  }
}

TEST_F(QtHostTest, ButtonsMapToAnswers) {
  EXPECT_EQ(ui::AnswerOf(QMessageBox::Ok), ui::kOk);
  EXPECT_EQ(ui::AnswerOf(QMessageBox::Cancel), ui::kCancel);
  EXPECT_EQ(ui::AnswerOf(QMessageBox::Yes), ui::kYes);
  EXPECT_EQ(ui::AnswerOf(QMessageBox::No), ui::kNo);
  EXPECT_EQ(ui::AnswerOf(QMessageBox::NoButton), ui::kCancel);  // closed without a button
}

TEST_F(QtHostTest, ProcessEventsDeliversPendingEvents) {
  ui::QtHost host;
  bool fired = false;
  // The callback runs only when pending events are delivered, so fired turns true only through
  // processEvents.
  QTimer::singleShot(0, [&fired] { fired = true; });
  host.processEvents();
  EXPECT_TRUE(fired);
}

TEST_F(QtHostTest, WaitCursorDoesNotStack) {
  ui::QtHost host;
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  host.setWaitCursor(true);
  // A second true must be ignored; if it pushed another override cursor, the single false below
  // would leave one in place and the null check would fail.
  host.setWaitCursor(true);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  host.setWaitCursor(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  host.setWaitCursor(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtHostTest, ApplicationTitle) {
  ui::QtHost host;
  QGuiApplication::setApplicationDisplayName("Chiller Plant");
  EXPECT_EQ(host.applicationTitle(), "Chiller Plant");
  // The display name is application-wide, so it is cleared again before the default-title check
  // and for later tests.
  QGuiApplication::setApplicationDisplayName("");
  EXPECT_EQ(host.applicationTitle(), "Kestrin");  // no name: the default title
}

}  // namespace
