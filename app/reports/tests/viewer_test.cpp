// The viewer's rules (zoom, paging buttons, save format, error-report decision), its binding
// to a page view's document, the caret and header/footer commands, and the part-load run's
// section selection.
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "app/reports/frmReport.h"
#include "app/reports/tests/report_fixture.h"
#include "app/storage/modDataIO.h"
#include "libs/vb/vbcompat.h"
#include "platform/richtext/layout.h"

namespace reporttest {
namespace {

using namespace richtext;

TEST(ViewerRules, ZoomTakesTheLeadingNumberClampedTo20To200) {
  const struct {
    const char* text;
    int zoom;
  } cases[] = {{"100%", 100}, {"250", 200}, {"5", 20},    {"abc", 20}, {"", 20},
               {"20", 20},    {"200", 200}, {"75 %", 75}, {" 80", 80}, {"99999999999999", 200},
               {"-50", 20}};
  for (const auto& c : cases) EXPECT_EQ(frmReport::ParseZoom(c.text), c.zoom) << c.text;
}

TEST(ViewerRules, PagingButtonsAndFocus) {
  const struct {
    int32_t s, c;
    bool prev, next;
    int focus;
  } cases[] = {
      {0, 0, false, false, -1}, {1, 0, false, false, -1}, {3, 0, false, true, 1},
      {3, 1, true, true, -1},   {3, 2, true, false, 0},
  };
  for (const auto& c : cases) {
    const auto s = frmReport::NavButtons(c.s, c.c);
    EXPECT_EQ(s.prev, c.prev) << c.s << "/" << c.c;
    EXPECT_EQ(s.next, c.next) << c.s << "/" << c.c;
    EXPECT_EQ(s.focus, c.focus) << c.s << "/" << c.c;
  }
}

TEST(ViewerRules, SaveFormatByExtensionThenFilter) {
  const struct {
    const char* path;
    int filter;
    const char* format;
  } cases[] = {
      {"/t/x.rtf", 2, "rtf"}, {"/t/x.RTF", 3, "rtf"}, {"/t/x.pdf", 1, "pdf"},
      {"/t/x.Pdf", 1, "pdf"}, {"/t/x", 1, "rtf"},     {"/t/x", 2, "pdf"},
      {"/t/x", 3, "pdf"},     {"/t.rtf/x", 3, "pdf"}, {"/t/x.txt", 1, "rtf"},
  };
  for (const auto& c : cases) EXPECT_EQ(frmReport::SaveFormat(c.path, c.filter), c.format) << c.path;
  EXPECT_EQ(frmReport::ProposedFileName("/w/PLVReport_for_A.rtf", 2), "/w/PLVReport_for_A.pdf");
  EXPECT_EQ(frmReport::ProposedFileName("/w/PLVReport_for_A.rtf", 1), "/w/PLVReport_for_A.rtf");
  EXPECT_EQ(frmReport::ProposedFileName("", 2), "");
}

TEST(ViewerRules, ErrorReportOnlyAfterAFinishedUncancelledRunWithErrors) {
  for (int bits = 0; bits < 16; ++bits) {
    const bool canceled = bits & 1, ok = bits & 2, input = bits & 4, calc = bits & 8;
    EXPECT_EQ(frmReport::NeedsErrorReport(canceled, ok, input, calc), !canceled && ok && (input || calc)) << bits;
  }
}

TEST(ViewerRules, EconomicTypeChangesTheCaption) {
  EnsureApp();
  frmReport a, b;
  a.ReportType(1);
  b.ReportType(2);
  EXPECT_EQ(a.Caption(), "Economic Analysis Reports");
  EXPECT_EQ(b.Caption(), "Reports Viewer");
  EXPECT_FALSE(a.bCancel());
}

class ViewerBinding : public ReportTest {};

TEST_F(ViewerBinding, BindsToTheViewsDocumentAndLeavesItToTheView) {
  const TerHwnd view = TerCreateWindow();
  {
    clsReport r;
    const TerHwnd own = r.TerHwnd();
    ASSERT_TRUE(r.InitializeReportForm(view));
    EXPECT_TRUE(r.Bound());
    EXPECT_EQ(r.TerHwnd(), view);
    EXPECT_EQ(TerEditor(own), nullptr);  // its own document is released
    EXPECT_EQ(TerMenuSelect(view, kCmdPageMode), kMenuChecked);
    EXPECT_TRUE(r.WriteTextLine("in the view"));
  }
  ASSERT_NE(TerEditor(view), nullptr);  // the view's document outlives the report object
  TerDestroyWindow(view);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ViewerBinding, AHandleWithoutDocumentIsRefusedWithTheBox) {
  clsReport r;
  EXPECT_FALSE(r.InitializeReportForm(987654));
  ASSERT_EQ(host.messages.size(), 1U);
  EXPECT_EQ(host.messages[0].text.rfind("Wrong control type:", 0), 0U);
  EXPECT_EQ(host.messages[0].title, "clsReport.InitializeReportForm()");
  EXPECT_FALSE(r.Bound());
  EXPECT_TRUE(r.WriteTextLine("still its own document"));
}

TEST_F(ViewerBinding, TogglesAreSetOnlyWhenTheyDiffer) {
  EXPECT_FALSE(report->IsTerCommandChecked(kCmdReturnToBody));
  EXPECT_TRUE(report->pOCMSELECT(kCmdReturnToBody, true));
  EXPECT_TRUE(report->pOCMSELECT(kCmdReturnToBody, true));  // no second toggle
  EXPECT_FALSE(report->pOCMSELECT(kCmdReturnToBody, false));
  EXPECT_FALSE(report->pOCMSELECT(kCmdReturnToBody, false));
}

TEST_F(ViewerBinding, BreaksAtTheEndAndOtherKindsOnlyMoveTheCaret) {
  ASSERT_TRUE(report->WriteTextLine("one"));
  ASSERT_TRUE(report->WriteTextLine("two"));
  SetTerCursorPos(report->TerHwnd(), 0, 0, false);
  const size_t sections = doc().sections.size();
  const size_t blocks = BodyTexts().size();
  for (int kind : {4, -1}) {
    report->InsertBreak(kind);
    int32_t line = 0, col = 0;
    GetTerCursorPos(report->TerHwnd(), line, col);
    EXPECT_GT(line, 0) << kind;  // moved to the end
    EXPECT_EQ(doc().sections.size(), sections);
    EXPECT_EQ(BodyTexts().size(), blocks);
  }
  report->InsertBreak(0);
  EXPECT_EQ(doc().sections.size(), sections + 1);
  report->InsertBreak(2);
  EXPECT_EQ(TerGetPageCount(report->TerHwnd()), 2);
}

TEST_F(ViewerBinding, HeaderEditingEndsInTheBodyWithTheToggleOff) {
  ASSERT_TRUE(report->WriteTextLine("body"));
  report->EditHeader(true, true);
  EXPECT_EQ(ed().story.section, 0);
  EXPECT_FALSE(ed().story.footer);
  report->EditHeader(false, false);
  EXPECT_EQ(ed().story.section, -1);
  EXPECT_FALSE(report->IsTerCommandChecked(kCmdReturnToBody));
  EXPECT_TRUE(report->CommonFtr());
  EXPECT_EQ(ed().story.section, -1);
  EXPECT_TRUE(host.messages.empty());
}

// The viewer's window as the paging sees it: the state of Prev and Next.
class PagingView : public frmReport::View {
 public:
  TerHwnd toc = TerCreateWindow();
  bool prev = true, next = true;
  ~PagingView() override { TerDestroyWindow(toc); }
  void Caption(const std::string&) override {}
  void NavButton(int index, const std::string&, bool enabled) override { (index == 0 ? prev : next) = enabled; }
  void FocusNavButton(int) override {}
  void ExitEnabled(bool) override {}
  void ReportCommandsEnabled(bool) override {}
  std::string ZoomText() const override { return "100"; }
  void ZoomText(const std::string&) override {}
  TerHwnd Toc1() const override { return toc; }
  void TocCommand(int) override {}
  void FocusToc() override {}
  void ShowWait(frmWait&) override {}
  std::string ShowSaveDialog(const std::string&, const std::vector<std::string>&, int&, const std::string&) override {
    return "";
  }
  void HideWindow() override {}
  void ShowHelp(long) override {}
};

class ViewerPaging : public ReportTest {};

// A part-load run of three sections, each on a page of its own. When the last one fails after
// the others were begun, the run ends in its one-page error page: Prev and Next stay off, a
// press of Next included, and the page stays. The whole report pages as before.
TEST_F(ViewerPaging, TheErrorPageOfAFailedRunOffersNoOtherSubReport) {
  ASSERT_NO_FATAL_FAILURE(WriteEmptyResults());
  modDataIO::gProject.ProjectName = "Plant X";
  ReportData options;
  options.ReportType = 2;
  options.bSummaryReport = options.bCustomPLVSpec = options.bInputSummary = -1;
  ASSERT_TRUE(modDataIO::bReportsWrite(options));
  const struct {
    const char* name;
    bool inputSummary;
    bool next;           // after the run
    bool prevAfterNext;  // after a press of Next
    int32_t pageAfterNext;
  } cases[] = {{"input summary fails", false, false, false, 1}, {"whole report", true, true, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PagingView view;
    frmReport form;
    form.SetView(&view);
    clsReport& r = form.Report();
    ASSERT_TRUE(r.InitializeReportForm(view.Toc1()));
    auto& b = r.PLVSections();
    b.SummaryReport = [&r] { return r.WriteTextLine("Summary body"); };
    b.CustomPLVSpec = [&r] { return r.WriteTextLine("Spec body"); };
    b.InputSummary = [&r, &c] { return r.WriteTextLine("Input summary body") && c.inputSummary; };
    EXPECT_EQ(r.PLVAnalysisReports(), c.inputSummary);
    ASSERT_EQ(r.SubReportsCount(), 3) << "the run began its three sections";
    form.EnableReportButtons();
    EXPECT_FALSE(view.prev);
    EXPECT_EQ(view.next, c.next);
    form.cmdRpt_Click(1);
    int32_t page = 0;
    TerGetPageCount(view.Toc1(), &page);
    EXPECT_EQ(page, c.pageAfterNext);
    EXPECT_EQ(view.prev, c.prevAfterNext);
    EXPECT_EQ(view.next, c.next);
  }
}

TEST(ViewerRules, PageSetupOffersTheCommonPapersAndAnyOtherSheetFirst) {
  const std::vector<frmReport::Paper> common = frmReport::PaperSizes(12240, 15840);
  std::vector<std::string> names;
  for (const auto& p : common) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Letter (8.5 x 11 in)", "Legal (8.5 x 14 in)",
                                             "Executive (7.25 x 10.5 in)", "Tabloid (11 x 17 in)", "A5 (148 x 210 mm)",
                                             "A4 (210 x 297 mm)", "A3 (297 x 420 mm)", "B5 (176 x 250 mm)"}));
  const struct {
    int32_t width, height;  // the sheet the document is on
    const char* offeredFirst;
    const char* matched;  // the paper the dialog opens on
  } cases[] = {
      {12240, 15840, "Letter (8.5 x 11 in)", "Letter (8.5 x 11 in)"},
      {11906, 16838, "Letter (8.5 x 11 in)", "A4 (210 x 297 mm)"},
      {11900, 16840, "Letter (8.5 x 11 in)", "A4 (210 x 297 mm)"},  // A4 in whole points
      {16838, 11906, "Letter (8.5 x 11 in)", "A4 (210 x 297 mm)"},  // held turned
      {10440, 15120, "Letter (8.5 x 11 in)", "Executive (7.25 x 10.5 in)"},
      {12000, 16000, "The report's paper (212 x 282 mm)", "The report's paper (212 x 282 mm)"},
      {11960, 16838, "The report's paper (211 x 297 mm)", "The report's paper (211 x 297 mm)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const auto papers = frmReport::PaperSizes(c.width, c.height);
    ASSERT_FALSE(papers.empty());
    EXPECT_EQ(papers.front().name, c.offeredFirst);
    const int i = frmReport::PaperIndex(papers, c.width, c.height);
    ASSERT_GE(i, 0);
    EXPECT_EQ(papers[static_cast<size_t>(i)].name, c.matched);
    EXPECT_LE(papers[static_cast<size_t>(i)].width, papers[static_cast<size_t>(i)].height) << "held upright";
  }
}

// The viewer's window as the page setup sees it: its page view runs the print commands, and
// the page setup dialog answers with the paper of a name and an orientation (or Cancel),
// recording what it was opened on.
class PageSetupView : public PagingView {
 public:
  struct Answer {
    std::string paper;  // "" cancels
    int orientation = 0;
  };
  Answer answer;
  std::vector<std::pair<std::string, int>> offered;
  std::string saveAs;
  std::function<void()> onWait;
  void TocCommand(int command) override { TerCommand(toc, command); }
  void ShowWait(frmWait&) override {
    if (onWait) onWait();
  }
  std::string ShowSaveDialog(const std::string&, const std::vector<std::string>&, int& filterIndex,
                             const std::string&) override {
    filterIndex = 2;
    return saveAs;
  }
  bool ShowPageSetup(const std::vector<frmReport::Paper>& papers, int& paper, int& orientation) override {
    offered.emplace_back(papers.at(static_cast<size_t>(paper)).name, orientation);
    if (answer.paper.empty()) return false;
    const auto it = std::find_if(papers.begin(), papers.end(), [&](const auto& p) { return p.name == answer.paper; });
    if (it == papers.end()) return false;
    paper = static_cast<int>(it - papers.begin());
    orientation = answer.orientation;
    return true;
  }
};

class ViewerPageSetup : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    form.SetView(&view);
    ASSERT_TRUE(form.Report().InitializeReportForm(view.Toc1()));
    BuildReport();
    // Print and Print Preview go to the PDF file printTo; no dialog of the page view opens.
    SetPrintDialogHook([this](PrintDialogKind kind, QPrinter& printer, TerHwnd) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(printTo));
      return kind != PrintDialogKind::PageSetup;
    });
  }
  void TearDown() override {
    SetPrintDialogHook({});
    ReportTest::TearDown();
  }
  // A cover upright, a section turned and one upright, each on pages of its own, as a
  // part-load report has them.
  void BuildReport() {
    clsReport& r = form.Report();
    r.CurrentReportID(r.AddReportInfo("PLVReport_for_Turn.rtf", "Custom PLV Reports", 1, false));
    int32_t n = 0;
    ASSERT_TRUE(r.BeginNewReport("", 1, n, false));
    ASSERT_TRUE(r.WriteTextLine("Cover"));
    ASSERT_TRUE(r.BeginNewReport("CUSTOM PLV FACTORS REPORT", 2, n, true));
    ASSERT_TRUE(r.WriteTextLine("Factors"));
    ASSERT_TRUE(r.BeginNewReport("Cooling Duty Profiles", 1, n, true));
    ASSERT_TRUE(r.WriteTextLine("Duty"));
  }
  // The sizes of the pages shown, in points ("612 x 792" a Letter page upright).
  std::vector<std::string> ShownPages() {
    std::vector<std::string> sizes;
    for (const auto& page : TerEditor(view.Toc1())->layout().pages)
      sizes.push_back(std::to_string(std::lround(page.width / 20.0)) + " x " +
                      std::to_string(std::lround(page.height / 20.0)));
    return sizes;
  }
  // The page sizes of a PDF, from pdfinfo.
  static std::vector<std::string> PdfPages(const std::string& pdf) {
    const std::string info = RunCommand("pdfinfo -f 1 -l 99 '" + pdf + "' 2>&1");
    std::vector<std::string> sizes;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
      const size_t size = line.find(" size: ");
      if (line.rfind("Page ", 0) != 0 || size == std::string::npos) continue;
      sizes.push_back(vb::Trim(line.substr(size + 7, line.find(" pts") - size - 7)));
    }
    return sizes;
  }
  // The pages Save as PDF, Print (to a PDF file) and Print Preview give.
  std::vector<std::vector<std::string>> OutputPages(const std::string& name) {
    view.saveAs = Working(name + "-saved.pdf");
    form.cmdSaveAsPDF_Click();
    Keep(view.saveAs);
    printTo = Working(name + "-printed.pdf");
    form.mnuFile_Print_Click();
    printTo = Working(name + "-preview.pdf");
    form.mnuFile_PrintPreview_Click();
    return {PdfPages(view.saveAs), PdfPages(Working(name + "-printed.pdf")), PdfPages(Working(name + "-preview.pdf"))};
  }

  std::string FirstMessage() const { return host.messages.empty() ? "" : host.messages.front().text; }

  PageSetupView view;
  frmReport form;
  std::string printTo;
};

TEST_F(ViewerPageSetup, TheChosenPaperAndOrientationAreThePagesShownPrintedPreviewedAndSaved) {
  const std::vector<std::string> own = {"612 x 792", "792 x 612", "612 x 792"};
  ASSERT_EQ(ShownPages(), own);
  const struct {
    const char* name;
    PageSetupView::Answer answer;
    std::pair<std::string, int> offered;  // what the dialog opened on
    std::vector<std::string> pages;
  } steps[] = {
      {"cancelled", {"", 2}, {"Letter (8.5 x 11 in)", 0}, own},
      {"A4 landscape", {"A4 (210 x 297 mm)", 2}, {"Letter (8.5 x 11 in)", 0}, {"842 x 595", "842 x 595", "842 x 595"}},
      {"Letter portrait",
       {"Letter (8.5 x 11 in)", 1},
       {"A4 (210 x 297 mm)", 2},
       {"612 x 792", "612 x 792", "612 x 792"}},
      {"cancelled again", {"", 0}, {"Letter (8.5 x 11 in)", 1}, {"612 x 792", "612 x 792", "612 x 792"}},
      {"as in the report", {"Letter (8.5 x 11 in)", 0}, {"Letter (8.5 x 11 in)", 1}, own},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    view.answer = step.answer;
    view.offered.clear();
    form.mnuFile_PageSetup_Click();
    ASSERT_EQ(view.offered.size(), 1u);
    EXPECT_EQ(view.offered[0], step.offered);
    EXPECT_EQ(ShownPages(), step.pages);
    for (const auto& pages : OutputPages(step.name)) EXPECT_EQ(pages, step.pages);
  }
  EXPECT_EQ(form.ChosenPageSetup(), (frmReport::PageSetup{12240, 15840, 0}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ViewerPageSetup, AReportOptionsStepLaysTheNewReportOutOnTheChosenPages) {
  view.onWait = [this] {
    // The run's new report, its sections in their own orientations.
    ASSERT_TRUE(form.Report().InitReportDocument(1, true));
    BuildReport();
  };
  form.mnuEdit_ReportOptions_Click();
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"612 x 792", "792 x 612", "612 x 792"}))
      << "nothing chosen: each section in its own";
  view.answer = {"A4 (210 x 297 mm)", 2};
  form.mnuFile_PageSetup_Click();
  form.mnuEdit_ReportOptions_Click();
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"842 x 595", "842 x 595", "842 x 595"}));
  view.answer = {"A4 (210 x 297 mm)", 0};
  form.mnuFile_PageSetup_Click();
  form.mnuEdit_ReportOptions_Click();
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"595 x 842", "842 x 595", "595 x 842"}));
}

// The lines of a laid-out page: their text and where on the page they start, in twips.
struct PageLine {
  QString text;
  double x = 0;  // the left edge of the line's first character
  double y = 0;
  double labelX = 0;  // the left edge of its first character that is not a space
};
std::vector<PageLine> LinesOf(const PageLayout& page) {
  std::vector<PageLine> lines;
  for (const DrawItem& item : page.items) {
    const auto* t = std::get_if<DrawText>(&item);
    if (!t) continue;
    const QTextLine line = t->layout->lineAt(t->line);
    const QString text = t->layout->text().mid(line.textStart(), line.textLength());
    const auto blanks = static_cast<int>(text.size() - QString(text).remove(QRegularExpression("^ +")).size());
    lines.push_back({text, t->origin.x() + line.cursorToX(line.textStart()), t->origin.y() + line.y(),
                     t->origin.x() + line.cursorToX(line.textStart() + blanks)});
  }
  return lines;
}

// The default part-load report's cover, with every block filled in and a "Representing" line
// that wraps, then a section turned and one upright with the footer logo, laid out on every
// paper and in every orientation the page setup offers: the footer logo stands at the middle
// of the text on every page, the cover ends on its own first page, and the wrapped line goes
// on under the label. Back on the report's own Letter pages, the document is as written.
// Every block of the cover filled in, the "Representing" line long enough to wrap.
void FillCoverBlocks() {
  modDataIO::gProject.ProjectName = "Default Plant";
  modDataIO::gProject.ClientName = "Harbor Medical Center";
  modDataIO::gProject.ContactAddress = "1200 Harbor Way, Suite 400";
  modDataIO::gProject.ContactName = "Ann Client";
  modDataIO::gProject.ContactEmail = "ann@example.com";
  modDataIO::gProject.ContactPhone = "555-0100";
  modDataIO::gSettings.UserName = "J. Engineer";
  modDataIO::gSettings.OfficeName =
      "Northern Regional Engineering and Commissioning Services of the Consolidated Facilities Group";
  modDataIO::gSettings.UserEmail = "je@example.com";
  modDataIO::gSettings.UserPhone = "555-0199";
}

TEST_F(ViewerPageSetup, EveryPaperAndOrientationCentresTheFooterLogoAndHoldsTheCoverOnOnePage) {
  clsReport& r = form.Report();
  r.Options().bShowLogo = -1;
  FillCoverBlocks();
  ASSERT_TRUE(r.InitReportDocument(1, true));
  r.CurrentReportID(r.AddReportInfo("PLVReport_for_Default Plant.rtf", "Custom PLV Reports", 1, false));
  int32_t n = 0;
  ASSERT_TRUE(r.BeginNewReport("", 1, n, false));
  ASSERT_TRUE(r.StdRptCoverPage());
  ASSERT_TRUE(r.BeginNewReport("CUSTOM PLV FACTORS REPORT", 2, n, true));
  ASSERT_TRUE(r.WriteTextLine("Factors"));
  ASSERT_TRUE(r.BeginNewReport("Cooling Duty Profiles", 1, n, true));
  ASSERT_TRUE(r.WriteTextLine("Duty"));
  Editor& e = *TerEditor(view.Toc1());
  const Document written = e.doc;

  const std::vector<frmReport::Paper> papers = frmReport::PaperSizes(12240, 15840);
  for (const frmReport::Paper& paper : papers)
    for (int orientation : {0, 1, 2}) {
      SCOPED_TRACE(paper.name + ", orientation " + std::to_string(orientation));
      view.answer = {paper.name, orientation};
      form.mnuFile_PageSetup_Click();
      const Layout& lay = e.layout();
      int logos = 0;
      for (const PageLayout& page : lay.pages) {
        const SectionFormat& fmt = e.doc.sections.at(static_cast<size_t>(page.section)).fmt;
        const double middle = fmt.marginLeft + fmt.textWidth() / 2.0;
        for (const DrawItem& item : page.items)
          if (const auto* pic = std::get_if<DrawPicture>(&item); pic && pic->rect.top() > page.height / 2.0) {
            ++logos;
            EXPECT_NEAR(pic->rect.center().x(), middle, 20.0) << "footer logo, page of section " << page.section;
          }
      }
      EXPECT_EQ(logos, static_cast<int>(lay.pages.size()) - lay.sectionFirstPage.at(1)) << "one on each footer";
      // The cover's logo, at the top of its page, is centred on the text too.
      const PageLayout& first = lay.pages.front();
      const SectionFormat& coverFmt = e.doc.sections.at(static_cast<size_t>(first.section)).fmt;
      const auto coverLogo = std::find_if(first.items.begin(), first.items.end(), [&](const DrawItem& item) {
        const auto* pic = std::get_if<DrawPicture>(&item);
        return pic != nullptr && pic->rect.top() < first.height / 2.0;
      });
      ASSERT_NE(coverLogo, first.items.end());
      const QRectF logoRect = std::get<DrawPicture>(*coverLogo).rect;
      EXPECT_NEAR(logoRect.center().x(), coverFmt.marginLeft + coverFmt.textWidth() / 2.0, 20.0) << "cover logo";
      EXPECT_GE(logoRect.left(), coverFmt.marginLeft - 1.0) << "cover logo";

      const std::vector<PageLine> cover = LinesOf(lay.pages.front());
      const auto lineWith = [&](const char* text) {
        return std::find_if(cover.begin(), cover.end(), [&](const PageLine& l) { return l.text.contains(text); });
      };
      EXPECT_NE(lineWith("Phone: 555-0199"), cover.end()) << "the cover's last line is on its page";
      const auto representing = lineWith("Representing:");
      ASSERT_NE(representing, cover.end());
      const auto wrapped = std::next(representing);
      ASSERT_NE(wrapped, cover.end());
      EXPECT_GT(wrapped->y, representing->y);
      EXPECT_FALSE(wrapped->text.contains(":")) << "the wrapped rest of the line";
      EXPECT_NEAR(wrapped->x, representing->labelX, 20.0) << "goes on under the label";
    }
  view.answer = {"Letter (8.5 x 11 in)", 0};
  form.mnuFile_PageSetup_Click();
  EXPECT_EQ(e.doc, written);
  EXPECT_TRUE(host.messages.empty());
}

// The part-load report run writes its cover, saves the report and shows it read back from its
// file. Chosen in Page Setup afterwards, or in force when Report Options runs the report again,
// a paper on which the whole cover does not fit gets the cover on one page, its last line
// there, and Prev / Next Report keep it so; back on the report's own Letter pages, the
// document is the one read from the file. A user's own cover file is left as it was.
TEST_F(ViewerPageSetup, TheCoverOfAReportReadBackFromItsFileHoldsToOnePage) {
  ASSERT_NO_FATAL_FAILURE(WriteEmptyResults());
  FillCoverBlocks();
  const auto runWith = [this](vb::Boolean showLogo, vb::Boolean useCoverFile) {
    ReportData options;
    options.ReportType = 2;
    options.bCoverPage = options.bCustomPLVFactors = options.bCoolingDuty = -1;
    options.bShowLogo = showLogo;
    options.UseCoverFile = useCoverFile;
    ASSERT_TRUE(modDataIO::bReportsWrite(options));
    view.onWait = [this] { ASSERT_TRUE(form.Report().PLVAnalysisReports()) << FirstMessage(); };
    form.mnuEdit_ReportOptions_Click();
  };
  Editor& e = *TerEditor(view.Toc1());
  const auto coverEndsOnItsPage = [&] {
    const PageLayout& page = e.layout().pages.front();
    return std::any_of(page.items.begin(), page.items.end(), [](const DrawItem& item) {
      const auto* t = std::get_if<DrawText>(&item);
      return t != nullptr && t->layout->text().contains("Phone: 555-0199");
    });
  };
  const struct {
    const char* paper;
    int orientation;
    vb::Boolean showLogo;
  } cases[] = {
      {"Executive (7.25 x 10.5 in)", 2, -1},
      {"B5 (176 x 250 mm)", 2, 0},
      {"A5 (148 x 210 mm)", 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + (c.showLogo ? ", logo" : ", blue"));
    view.answer = {"Letter (8.5 x 11 in)", 0};
    form.mnuFile_PageSetup_Click();
    ASSERT_NO_FATAL_FAILURE(runWith(c.showLogo, 0));
    const Document read = e.doc;
    ASSERT_TRUE(coverEndsOnItsPage());

    view.answer = {c.paper, c.orientation};
    form.mnuFile_PageSetup_Click();
    EXPECT_TRUE(coverEndsOnItsPage()) << "chosen after the run";
    ASSERT_NO_FATAL_FAILURE(runWith(c.showLogo, 0));
    EXPECT_TRUE(coverEndsOnItsPage()) << "in force when Report Options runs the report again";
    form.cmdRpt_Click(1);
    form.cmdRpt_Click(1);
    form.cmdRpt_Click(0);
    EXPECT_TRUE(coverEndsOnItsPage()) << "after Prev / Next Report";
    view.saveAs = Working(std::string(c.paper).substr(0, 2) + "-cover.pdf");
    form.cmdSaveAsPDF_Click();
    Keep(view.saveAs);
    EXPECT_NE(RunCommand("pdftotext -f 1 -l 1 '" + view.saveAs + "' - 2>&1").find("Phone: 555-0199"), std::string::npos)
        << "the saved PDF's first page";

    view.answer = {"Letter (8.5 x 11 in)", 0};
    form.mnuFile_PageSetup_Click();
    // The second run wrote its own time into the headers: that may be another minute.
    const auto untimed = [](Document d) {
      for (Section& s : d.sections)
        if (s.fmt.header)
          for (Paragraph& p : s.fmt.header->paragraphs)
            for (richtext::Run& r : p.runs) r.text.clear();
      return d;
    };
    EXPECT_TRUE(untimed(e.doc) == untimed(read)) << "the whole cover back on Letter";
  }

  // A user's own cover file keeps every line, even one saved from a report with the standard
  // cover.
  ASSERT_NO_FATAL_FAILURE(runWith(-1, 0));
  view.saveAs = scratch + "CVG.RTF";
  form.cmdSaveAsRTF_Click();
  ASSERT_NO_FATAL_FAILURE(runWith(-1, -1));
  const Document own = e.doc;
  ASSERT_TRUE(coverEndsOnItsPage());
  view.answer = {"Executive (7.25 x 10.5 in)", 2};
  form.mnuFile_PageSetup_Click();
  // Its pictures are placed on the new text as any document's are; its lines stay.
  const auto lines = [](const Document& d) {
    std::vector<std::vector<richtext::Run>> runs;
    for (const Block& b : d.sections.front().blocks)
      if (const auto* p = std::get_if<Paragraph>(&b)) runs.push_back(p->runs);
    return runs;
  };
  EXPECT_EQ(e.doc.sections.front().blocks.size(), own.sections.front().blocks.size());
  EXPECT_TRUE(lines(e.doc) == lines(own)) << "every line of the cover file kept";
  EXPECT_TRUE(host.messages.empty()) << FirstMessage();
}

// A paper or an orientation chosen in the print dialog of Print, or of Print Setup before the
// toolbar's print, other than the one it showed, is the print's, the pages' shown and saved,
// and the page setup's choice that each new report of the report options step is laid out on.
// An untouched or cancelled dialog changes nothing.
TEST_F(ViewerPageSetup, APaperOrOrientationChosenInThePrintDialogIsKeptAsThePageSetup) {
  view.onWait = [this] {
    ASSERT_TRUE(form.Report().InitReportDocument(1, true));
    BuildReport();
  };
  enum Dialog { kPrint, kPrintSetup };
  const std::vector<std::string> own = {"612 x 792", "792 x 612", "612 x 792"}, none;
  const std::function<void(QPrinter&)> landscape = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); };
  const std::function<void(QPrinter&)> portrait = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Portrait); };
  const std::function<void(QPrinter&)> a4 = [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A4)); };
  const std::function<void(QPrinter&)> letter = [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Letter)); };
  const std::function<void(QPrinter&)> nothing = [](QPrinter&) {};
  const struct {
    const char* name;
    Dialog dialog;
    std::function<void(QPrinter&)> change;
    bool accept;
    std::vector<std::string> printed, pages;  // the print's; shown and saved, also after a new report
    std::optional<frmReport::PageSetup> chosen;
  } steps[] = {
      {"print cancelled", kPrint, landscape, false, none, own, std::nullopt},
      {"print untouched", kPrint, nothing, true, own, own, std::nullopt},
      {"print setup untouched", kPrintSetup, nothing, true, own, own, std::nullopt},
      {"print turned",
       kPrint,
       landscape,
       true,
       {"792 x 612", "792 x 612", "792 x 612"},
       {"792 x 612", "792 x 612", "792 x 612"},
       frmReport::PageSetup{12240, 15840, 2}},
      {"print setup on A4",
       kPrintSetup,
       a4,
       true,
       {"842 x 595", "842 x 595", "842 x 595"},
       {"842 x 595", "842 x 595", "842 x 595"},
       frmReport::PageSetup{11900, 16840, 2}},
      {"print setup cancelled",
       kPrintSetup,
       letter,
       false,
       {"842 x 595", "842 x 595", "842 x 595"},
       {"842 x 595", "842 x 595", "842 x 595"},
       frmReport::PageSetup{11900, 16840, 2}},
      {"print upright",
       kPrint,
       portrait,
       true,
       {"595 x 842", "595 x 842", "595 x 842"},
       {"595 x 842", "595 x 842", "595 x 842"},
       frmReport::PageSetup{11900, 16840, 1}},
  };
  const std::function<void(QPrinter&)>* change = &nothing;
  bool accept = true;
  SetPrintDialogHook([&](PrintDialogKind, QPrinter& printer, TerHwnd) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(printTo));
    (*change)(printer);
    return accept;
  });
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    change = &step.change;
    accept = step.accept;
    std::string name = step.name;
    std::replace(name.begin(), name.end(), ' ', '-');
    printTo = Working(name + "-printed.pdf");
    if (step.dialog == kPrint) {
      form.mnuFile_Print_Click();
    } else {
      form.mnuFile_PrintSetup_Click();
      form.Toolbar1_ButtonClick("cmdPrint");
    }
    Keep(printTo);
    EXPECT_EQ(PdfPages(printTo), step.printed);
    EXPECT_EQ(ShownPages(), step.pages);
    view.saveAs = Working(name + "-saved.pdf");
    form.cmdSaveAsPDF_Click();
    EXPECT_EQ(PdfPages(view.saveAs), step.pages);
    EXPECT_EQ(form.ChosenPageSetup(), step.chosen);
    form.mnuEdit_ReportOptions_Click();
    EXPECT_EQ(ShownPages(), step.pages) << "the next report";
  }
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace reporttest
