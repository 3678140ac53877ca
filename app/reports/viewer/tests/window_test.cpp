// The viewer window's save dialog: it asks nothing about a file that exists, since the file
// the viewer writes may carry an added extension; the viewer asks about that file itself.
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>

#include <memory>
#include <string>
#include <vector>

#include "app/reports/frmReport.h"
#include "app/reports/tests/report_fixture.h"
#include "app/reports/viewer/frmReportWindow.h"

namespace {

class ViewerWindow : public reporttest::ReportTest {
 protected:
  void SetUp() override {
    // The window needs the widgets application, made before the fixture's own.
    static int argc = 1;
    static char name[] = "viewer_window_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    ReportTest::SetUp();
  }
};

TEST_F(ViewerWindow, TheSaveDialogLeavesTheReplaceQuestionToTheViewer) {
  frmReport form;
  frmReportWindow window(form);
  const std::vector<std::string> filters = {"Report Files (*.rtf)", "Report Files (*.pdf)", "All Files (*.*)"};
  for (int filter : {1, 2}) {
    const auto dialog = window.SaveDialog("Save Report", filters, filter, Working("CHL.DAT"));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite)) << filter;
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->selectedNameFilter().toStdString(), filters[static_cast<size_t>(filter - 1)]);
    EXPECT_FALSE(dialog->isVisible());
  }
  EXPECT_TRUE(host.messages.empty());
}

// The window with the papers its page setup offers on a Letter report.
class ViewerPageSetupWindow : public ViewerWindow {
 protected:
  void SetUp() override {
    ViewerWindow::SetUp();
    window = std::make_unique<frmReportWindow>(form);
    ASSERT_GE(letter, 0);
    ASSERT_GE(a4, 0);
  }
  void TearDown() override {
    window.reset();
    ViewerWindow::TearDown();
  }
  frmReport form;
  std::unique_ptr<frmReportWindow> window;
  const std::vector<frmReport::Paper> papers = frmReport::PaperSizes(12240, 15840);
  const int letter = frmReport::PaperIndex(papers, 12240, 15840);
  const int a4 = frmReport::PaperIndex(papers, 11900, 16840);
};

// The page setup dialog offers the paper size and the three orientations, opened on the
// choice in force, and no margins: there is nothing in it that the pages do not take.
TEST_F(ViewerPageSetupWindow, ThePageSetupDialogOffersPaperAndOrientationOnly) {
  const auto dialog = window->PageSetupDialog(papers, a4, 2);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Page Setup"));
  ASSERT_EQ(dialog->paperBox()->count(), static_cast<int>(papers.size()));
  for (size_t i = 0; i < papers.size(); ++i)
    EXPECT_EQ(dialog->paperBox()->itemText(static_cast<int>(i)).toStdString(), papers[i].name);
  EXPECT_EQ(dialog->paper(), a4);
  EXPECT_EQ(dialog->orientation(), 2);
  EXPECT_TRUE(dialog->orientationButton(2)->isChecked());
  EXPECT_EQ(dialog->findChildren<QRadioButton*>().size(), 3);
  // No box to type a number into: no margins.
  EXPECT_TRUE(dialog->findChildren<QAbstractSpinBox*>().isEmpty());
  EXPECT_TRUE(dialog->findChildren<QLineEdit*>().isEmpty());
  dialog->paperBox()->setCurrentIndex(0);
  dialog->orientationButton(0)->click();
  EXPECT_EQ(dialog->paper(), 0);
  EXPECT_EQ(dialog->orientation(), 0);
  EXPECT_FALSE(dialog->isVisible());

  // As the user sees it.
  dialog->show();
  QCoreApplication::processEvents();
  const std::string png = (QDir(dir.path()).filePath(QStringLiteral("page_setup_dialog.png"))).toStdString();
  ASSERT_TRUE(dialog->grab().save(QString::fromStdString(png)));
  Keep(png);
  dialog->hide();
  EXPECT_TRUE(host.messages.empty());
}

// Where tests answer the page view's dialogs through its hook, they answer the viewer's page
// setup there too: offered as a printer's page layout, a changed orientation taken as every
// page's, an unchanged one left as it was, Cancel changing nothing.
TEST_F(ViewerPageSetupWindow, ThePageSetupIsAnsweredThroughThePageViewsDialogHook) {
  struct Offered {
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    bool operator==(const Offered&) const = default;
  };
  std::vector<Offered> offered;
  struct Answer {
    bool accept;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
  } answer{};
  richtext::SetPrintDialogHook([&](richtext::PrintDialogKind kind, QPrinter& printer, richtext::TerHwnd h) {
    EXPECT_EQ(kind, richtext::PrintDialogKind::PageSetup);
    EXPECT_EQ(h, window->Toc1());
    offered.push_back({printer.pageLayout().pageSize().id(), printer.pageLayout().orientation()});
    printer.setPageLayout(QPageLayout(QPageSize(answer.paper), answer.orientation, QMarginsF(0, 0, 0, 0)));
    return answer.accept;
  });
  const struct {
    int paper, orientation;  // offered
    Answer answer;
    bool accepted;
    int paperAfter, orientationAfter;
    Offered offeredAs;
  } cases[] = {
      {letter,
       0,
       {true, QPageSize::A4, QPageLayout::Landscape},
       true,
       a4,
       2,
       {QPageSize::Letter, QPageLayout::Portrait}},
      {a4, 2, {true, QPageSize::A4, QPageLayout::Portrait}, true, a4, 1, {QPageSize::A4, QPageLayout::Landscape}},
      {letter,
       0,
       {true, QPageSize::Letter, QPageLayout::Portrait},
       true,
       letter,
       0,
       {QPageSize::Letter, QPageLayout::Portrait}},
      {letter,
       1,
       {false, QPageSize::A4, QPageLayout::Landscape},
       false,
       letter,
       1,
       {QPageSize::Letter, QPageLayout::Portrait}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.paper) + "/" + std::to_string(c.orientation));
    answer = c.answer;
    offered.clear();
    int paper = c.paper, orientation = c.orientation;
    EXPECT_EQ(window->ShowPageSetup(papers, paper, orientation), c.accepted);
    EXPECT_EQ(paper, c.paperAfter);
    EXPECT_EQ(orientation, c.orientationAfter);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered[0] == c.offeredAs);
  }
  richtext::SetPrintDialogHook({});
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
