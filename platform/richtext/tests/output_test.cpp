// PDF output (checked with poppler's pdfinfo/pdftotext), printing through the dialog hook,
// and the API's text and formatting behaviour.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/richtext/picture_image.h"
#include "platform/richtext/ter_internal.h"

#include "platform/richtext/tests/test_support.h"

namespace richtext::test {
namespace {

using Output = DocTest;

// The value of a pdfinfo field ("Pages", "Title", "Page    2 size").
std::string Field(const std::string& info, const std::string& key) {
  const size_t k = info.find(key + ":");
  if (k == std::string::npos) return {};
  size_t i = k + key.size() + 1;
  while (i < info.size() && info[i] == ' ') ++i;
  return info.substr(i, info.find('\n', i) - i);
}

bool SavePdf(TerHwnd h, const std::string& path, const std::string& title) {
  int32_t job = 0;
  const int32_t pdf = TerPdfStart(path, job, "Jane Engineer", "", title, "2024-03-05T14:30:00", "2024-03-06T09:15:00");
  return pdf != 0 && TerPdfPrintPage(h, job, -1) != 0 && TerPdfEnd(pdf, job) != 0;
}

TEST_F(Output, PdfHasTextPageCountSizesAndMetadata) {
  line("Portrait page text");
  TerSectBreak(h, false);
  TerSetSectOrient(h, 2, false);
  line("Landscape page text \xC3\xA9t\xC3\xA9");
  ASSERT_TRUE(TerPosHdrFtrEx(h, 1, kHdrFtrFooter, 0, false));
  InsertTerText(h, "Page ", false);
  TerCommand(h, kCmdPageNumber);
  const std::string pdf = scratch("report.pdf");
  ASSERT_TRUE(SavePdf(h, pdf, "Plant Report"));

  const std::string info = RunCommand("pdfinfo -f 1 -l 2 '" + pdf + "' 2>&1");
  EXPECT_EQ(Field(info, "Pages"), "2") << info;
  EXPECT_EQ(Field(info, "Title"), "Plant Report");
  EXPECT_EQ(Field(info, "Author"), "Jane Engineer");
  EXPECT_EQ(Field(info, "CreationDate").substr(0, 24), "Tue Mar  5 14:30:00 2024");
  EXPECT_EQ(Field(info, "ModDate").substr(0, 24), "Wed Mar  6 09:15:00 2024");
  EXPECT_EQ(Field(info, "Page    1 size").substr(0, 13), "612 x 792 pts");
  EXPECT_EQ(Field(info, "Page    2 size").substr(0, 13), "792 x 612 pts") << "the landscape section";
  const std::string text = RunCommand("pdftotext -layout '" + pdf + "' - 2>&1");
  EXPECT_NE(text.find("Portrait page text"), std::string::npos) << text;
  EXPECT_NE(text.find("Landscape page text \xC3\xA9t\xC3\xA9"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
}

TEST_F(Output, SavingPdfLeavesAnRtfBesideItAndNoTemporaryFiles) {
  const std::string rtf = scratch("PLVReport_for_X.rtf");
  {
    QFile f(QString::fromStdString(rtf));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 existing report}");
  }
  line("content");
  ASSERT_TRUE(SavePdf(h, scratch("PLVReport_for_X.pdf"), "t"));
  QFile f(QString::fromStdString(rtf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("{\\rtf1 existing report}"));
  const QStringList files = QDir(dir.path()).entryList(QDir::Files);
  EXPECT_EQ(files, (QStringList{"PLVReport_for_X.pdf", "PLVReport_for_X.rtf"}));
}

TEST_F(Output, PdfFailuresReportZero) {
  int32_t job = 0;
  EXPECT_EQ(TerPdfStart("", job, "", "", "", "", ""), 0);
  const int32_t pdf = TerPdfStart(scratch("no/such/folder/x.pdf"), job, "", "", "t", "", "");
  ASSERT_NE(pdf, 0);
  EXPECT_EQ(TerPdfPrintPage(h, job, 99), 0) << "a page beyond the document";
  EXPECT_EQ(TerPdfPrintPage(h, job, -1), 1);
  EXPECT_EQ(TerPdfEnd(pdf, job), 0) << "the folder does not exist";
  EXPECT_EQ(TerPdfEnd(pdf, job), 0) << "the job is gone";
}

TEST_F(Output, PrintAndPreviewGoThroughTheDialogHookAndTurnNothingIntoAWindow) {
  line("printed");
  TerSectBreak(h, false);
  TerSetSectOrient(h, 2, false);
  line("second");
  std::vector<PrintDialogKind> asked;
  const std::string out = scratch("printed.pdf");
  SetPrintDialogHook([&](PrintDialogKind k, QPrinter& p, TerHwnd) {
    asked.push_back(k);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(out));
    return true;
  });
  EXPECT_TRUE(TerPrint2(h, true, 0, 0, 1, 1));
  EXPECT_EQ(Field(RunCommand("pdfinfo '" + out + "'"), "Pages"), "2");
  EXPECT_TRUE(TerCommand(h, kCmdPrintPreview));
  SetPrintDialogHook({});
  EXPECT_EQ(asked, (std::vector<PrintDialogKind>{PrintDialogKind::Print, PrintDialogKind::Preview}));
}

// The page sizes of a PDF, page by page ("612 x 792" for a Letter page upright).
std::vector<std::string> PdfPageSizes(const std::string& pdf) {
  const std::string info = RunCommand("pdfinfo -f 1 -l 99 '" + pdf + "' 2>&1");
  std::vector<std::string> sizes;
  for (int page = 1;; ++page) {
    std::string key = std::to_string(page);
    key = "Page " + std::string(4 - std::min<size_t>(4, key.size()), ' ') + key + " size";
    const std::string size = Field(info, key);
    if (size.empty()) return sizes;
    sizes.push_back(size.substr(0, size.find(" pts")));
  }
}

// The box of the first word `word` on a PDF's page (points from the page's top left), from
// pdftotext -bbox; false when the page has no such word.
bool WordBox(const std::string& pdf, int page, const std::string& word, QRectF& box) {
  const std::string p = std::to_string(page);
  const std::string boxes = RunCommand("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' - 2>&1");
  const size_t at = boxes.find(">" + word + "<");
  if (at == std::string::npos) return false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (std::sscanf(boxes.c_str() + boxes.rfind("<word", at), "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                  &x0, &y0, &x1, &y1) != 4)
    return false;
  box = QRectF(QPointF(x0, y0), QPointF(x1, y1));
  return true;
}

// A cover upright, a section turned, a section upright: a chosen orientation turns every page
// so, and going back gives each section its own, after any number of choices.
TEST_F(Output, APageOrientationTurnsEveryPageAndGivesEachSectionItsOwnBack) {
  line("Cover");
  TerSectBreak(h, false);
  TerSetSect2(h, -1, -1, 1, 2, -1, -1);
  line("Turned section");
  TerSectBreak(h, false);
  TerSetSect2(h, -1, -1, 1, 1, -1, -1);
  line("Upright section");
  const std::vector<std::string> own = {"612 x 792", "792 x 612", "612 x 792"};
  const struct {
    int32_t orientation;
    std::vector<std::string> sizes;
  } steps[] = {
      {2, {"792 x 612", "792 x 612", "792 x 612"}},
      {1, {"612 x 792", "612 x 792", "612 x 792"}},
      {2, {"792 x 612", "792 x 612", "792 x 612"}},
      {0, own},
      {0, own},
      {1, {"612 x 792", "612 x 792", "612 x 792"}},
      {0, own},
  };
  int n = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE("step " + std::to_string(n) + ": orientation " + std::to_string(step.orientation));
    ASSERT_TRUE(TerSetPageOrientation(h, step.orientation));
    EXPECT_EQ(TerGetPageOrientation(h), step.orientation);
    const std::string pdf = scratch("turned" + std::to_string(n++) + ".pdf");
    ASSERT_TRUE(SavePdf(h, pdf, "t"));
    EXPECT_EQ(PdfPageSizes(pdf), step.sizes);
  }
  EXPECT_FALSE(TerSetPageOrientation(h, 3));
  EXPECT_EQ(TerGetPageOrientation(h), 0);

  // Read back from its RTF the document keeps the choice and the sections' own orientations.
  ASSERT_TRUE(TerSetPageOrientation(h, 2));
  ASSERT_EQ(TerReloadAsRtf(h), 1);
  EXPECT_EQ(TerGetPageOrientation(h), 2);
  ASSERT_TRUE(TerSetPageOrientation(h, 0));
  ASSERT_TRUE(SavePdf(h, scratch("reloaded.pdf"), "t"));
  EXPECT_EQ(PdfPageSizes(scratch("reloaded.pdf")), own);

  // A document read from a file is in its own orientations: the choice starts again at 0.
  ASSERT_TRUE(TerSetPageOrientation(h, 1));
  const std::string rtf = scratch("upright.rtf");
  ASSERT_EQ(SaveTerFile(h, rtf), 1);
  ASSERT_EQ(ReadTerFile(h, rtf), 1);
  EXPECT_EQ(TerGetPageOrientation(h), 0);
  ASSERT_TRUE(TerNewDocument(h));
  EXPECT_EQ(TerGetPageOrientation(h), 0);
}

// A header's date at a right-aligned stop at the text's right edge stays at the edge of every
// page as the page turns or takes another paper: on one line with the text before it, ending
// at the right margin.
TEST_F(Output, AStopAtTheRightEdgeStaysAtTheEdgeOfEveryPaperAndOrientation) {
  line("Cover");
  TerSectBreak(h, false);
  TerSetSect2(h, -1, -1, 1, 2, -1, -1);
  line("Body");
  ASSERT_TRUE(TerPosHdrFtrEx(h, 1, kHdrFtrHeader, 0, false));
  InsertTerText(h, "Project\t12/12/2026", false);
  TerSetTab(h, 2, 99999, 0, false);  // the report's way: a stop at the page's width
  TerPosBodyText(h, 1, 1, false);
  const struct {
    int32_t paperWidth, paperHeight;
    int32_t orientation;
    double pageWidth;  // of the turned section's page, points
  } steps[] = {
      {12240, 15840, 1, 612}, {12240, 15840, 2, 792}, {12240, 15840, 0, 792}, {11900, 16840, 1, 595},
      {11900, 16840, 0, 842}, {12240, 15840, 1, 612}, {12240, 15840, 0, 792},
  };
  int n = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE("step " + std::to_string(n) + ": orientation " + std::to_string(step.orientation));
    ASSERT_TRUE(TerSetPaperSize(h, step.paperWidth, step.paperHeight));
    ASSERT_TRUE(TerSetPageOrientation(h, step.orientation));
    const std::string pdf = scratch("dated" + std::to_string(n++) + ".pdf");
    ASSERT_TRUE(SavePdf(h, pdf, "t"));
    QRectF project, date;
    ASSERT_TRUE(WordBox(pdf, 2, "Project", project));
    ASSERT_TRUE(WordBox(pdf, 2, "12/12/2026", date));
    EXPECT_NEAR(date.top(), project.top(), 1) << "one line";
    EXPECT_NEAR(date.right(), step.pageWidth - 36, 2) << "at the right margin";
  }
}

TEST_F(Output, APaperSizeGoesToEverySectionAndTheSectionsMadeLater) {
  line("first");
  TerSectBreak(h, false);
  TerSetSectOrient(h, 2, false);
  line("second");
  int32_t w = 0, ht = 0;
  ASSERT_TRUE(TerGetPaperSize(h, w, ht));
  EXPECT_EQ(std::make_pair(w, ht), std::make_pair(12240, 15840));
  EXPECT_FALSE(TerSetPaperSize(h, 0, 16838));
  ASSERT_TRUE(TerSetPaperSize(h, 16838, 11906)) << "a sheet given turned is held upright";
  ASSERT_TRUE(TerGetPaperSize(h, w, ht));
  EXPECT_EQ(std::make_pair(w, ht), std::make_pair(11906, 16838));
  TerSectBreak(h, false);
  TerSetSect2(h, -1, -1, 1, -1, -1, -1);
  line("third");
  ASSERT_TRUE(SavePdf(h, scratch("a4.pdf"), "t"));
  EXPECT_EQ(PdfPageSizes(scratch("a4.pdf")), (std::vector<std::string>{"595 x 842", "842 x 595", "842 x 595"}));
}

// A printer that keeps one paper orientation gets every page on its paper: a page of the other
// orientation is turned onto it, its top along a long edge of the sheet, none of it cut off.
TEST_F(Output, PagesOfTheOtherOrientationAreTurnedOntoThePrintersPaper) {
  line("Upright");
  TerSectBreak(h, false);
  TerSetSect2(h, -1, -1, 1, 2, -1, -1);
  line("Turned");
  const struct {
    QPageLayout::Orientation paper;
    const char* word;  // the page of the other orientation
  } cases[] = {{QPageLayout::Portrait, "Turned"}, {QPageLayout::Landscape, "Upright"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string pdf = scratch(std::string(c.word) + ".pdf");
    {
      QPdfWriter writer(QString::fromStdString(pdf));
      writer.setResolution(1200);
      writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), c.paper, QMarginsF(0, 0, 0, 0)));
      ASSERT_TRUE(detail::PaintPages(writer, ed().layout(), 0, 1, false));
    }
    const std::string expectSize = c.paper == QPageLayout::Portrait ? "612 x 792" : "792 x 612";
    EXPECT_EQ(PdfPageSizes(pdf), (std::vector<std::string>{expectSize, expectSize}));
    // The word's box on its page: on the sheet, whole, and along the sheet's short side, as
    // text turned a quarter runs.
    QRectF box;
    ASSERT_TRUE(WordBox(pdf, c.paper == QPageLayout::Portrait ? 2 : 1, c.word, box));
    const double x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
    const double width = c.paper == QPageLayout::Portrait ? 612 : 792;
    const double height = c.paper == QPageLayout::Portrait ? 792 : 612;
    EXPECT_GE(x0, 0);
    EXPECT_GE(y0, 0);
    EXPECT_LE(x1, width);
    EXPECT_LE(y1, height);
    EXPECT_GT(y1 - y0, x1 - x0) << "the word runs down or up the sheet";
    // The page's top left corner goes to the sheet's top right (a turned page on upright
    // paper) or its bottom left (an upright page on turned paper), inside the page's margins.
    if (c.paper == QPageLayout::Portrait) {
      EXPECT_GT(x0, width - 72 - 20) << "near the right edge";
      EXPECT_LT(y0, 72 + 20) << "near the top";
    } else {
      EXPECT_LT(x0, 72 + 20) << "near the left edge";
      EXPECT_GT(y1, height - 72 - 20) << "near the bottom";
    }
  }
}

// A paper or an orientation chosen in the print dialog (Print, or Print Setup before a print
// without the dialog), other than the one it showed, is the print's and the document's from
// then on: every page in that orientation, that paper. An untouched or cancelled dialog
// changes nothing.
TEST_F(Output, APaperOrOrientationChosenInThePrintDialogIsThePrintsAndTheDocuments) {
  line("Cover");
  TerSectBreak(h, false);
  TerSetSect2(h, -1, -1, 1, 2, -1, -1);
  line("Turned");
  TerSectBreak(h, false);
  TerSetSect2(h, -1, -1, 1, 1, -1, -1);
  line("Upright");
  const std::vector<std::string> own = {"612 x 792", "792 x 612", "612 x 792"};
  const std::vector<std::string> none;
  const auto landscape = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); };
  const auto a4 = [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A4)); };
  const auto nothing = [](QPrinter&) {};
  const struct {
    const char* name;
    PrintDialogKind dialog;
    std::function<void(QPrinter&)> change;
    bool accept;
    std::vector<std::string> printed, saved;
    int32_t orientation, width, height;  // the document's afterwards
  } cases[] = {
      {"orientation",
       PrintDialogKind::Print,
       landscape,
       true,
       {"792 x 612", "792 x 612", "792 x 612"},
       {"792 x 612", "792 x 612", "792 x 612"},
       2,
       12240,
       15840},
      {"paper",
       PrintDialogKind::Print,
       a4,
       true,
       {"595 x 842", "842 x 595", "595 x 842"},
       {"595 x 842", "842 x 595", "595 x 842"},
       0,
       11900,
       16840},
      {"both in print setup",
       PrintDialogKind::PrintSetup,
       [&](QPrinter& p) {
         a4(p);
         landscape(p);
       },
       true,
       {"842 x 595", "842 x 595", "842 x 595"},
       {"842 x 595", "842 x 595", "842 x 595"},
       2,
       11900,
       16840},
      {"nothing", PrintDialogKind::Print, nothing, true, own, own, 0, 12240, 15840},
      {"nothing in print setup", PrintDialogKind::PrintSetup, nothing, true, own, own, 0, 12240, 15840},
      {"cancelled", PrintDialogKind::Print, landscape, false, none, own, 0, 12240, 15840},
      {"print setup cancelled", PrintDialogKind::PrintSetup, a4, false, own, own, 0, 12240, 15840},
  };
  std::string printTo;
  const std::function<void(QPrinter&)>* change = nullptr;
  bool accept = true;
  SetPrintDialogHook([&](PrintDialogKind, QPrinter& p, TerHwnd) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(printTo));
    (*change)(p);
    return accept;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(TerSetPaperSize(h, 12240, 15840));
    ASSERT_TRUE(TerSetPageOrientation(h, 0));
    printTo = scratch(std::string(c.name) + "-printed.pdf");
    change = &c.change;
    accept = c.accept;
    if (c.dialog == PrintDialogKind::Print) {
      EXPECT_EQ(TerPrint2(h, true, 0, 0, 1, 1), c.accept);
    } else {
      EXPECT_EQ(TerCommand(h, kCmdPrintSetup), c.accept);
      // The toolbar's print, without the dialog, on the printer set up.
      EXPECT_TRUE(TerPrint2(h, false, -1, 0, 1, 1));
    }
    EXPECT_EQ(PdfPageSizes(printTo), c.printed);
    const std::string saved = scratch(std::string(c.name) + "-saved.pdf");
    ASSERT_TRUE(SavePdf(h, saved, "t"));
    EXPECT_EQ(PdfPageSizes(saved), c.saved);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(TerGetPaperSize(h, width, height));
    EXPECT_EQ(std::make_tuple(TerGetPageOrientation(h), width, height),
              std::make_tuple(c.orientation, c.width, c.height));
  }
  SetPrintDialogHook({});
}

// Margins chosen in the print dialog are not applied: the page is printed whole, with the
// report's own margins, on the whole sheet, where it is without them, both when printed to a
// PDF file (each page its own layout) and on a printer's paper.
TEST_F(Output, MarginsChosenInThePrintDialogNeitherShiftNorCutThePrintedPage) {
  line("Topleft");
  const int32_t right = TerCreateParaId(h, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kParaRight);
  TerAppendTextEx(h, "Rightmost\x15", font, right, 0, 0, false);
  for (int i = 0; i < 52; ++i) line("Body " + std::to_string(i));
  line("Bottommost");
  ASSERT_EQ(TerGetPageCount(h), 1);
  // What the user's margins in the dialog's properties leave on the printer.
  const auto dialogMargins = [](QPrinter& p) {
    p.setFullPage(false);
    p.setPageMargins(QMarginsF(2, 1.5, 1, 2), QPageLayout::Inch);
  };
  std::string printTo;
  bool margins = false;
  SetPrintDialogHook([&](PrintDialogKind, QPrinter& p, TerHwnd) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(printTo));
    if (margins) dialogMargins(p);
    return true;
  });
  const struct {
    const char* name;
    bool printer;  // painted as on a printer that keeps one paper layout
  } routes[] = {{"pdf-file", false}, {"printer-paper", true}};
  for (const auto& route : routes) {
    std::map<std::string, QRectF> plain;
    for (const bool withMargins : {false, true}) {
      SCOPED_TRACE(std::string(route.name) + (withMargins ? " with the dialog's margins" : ""));
      margins = withMargins;
      printTo = scratch(std::string(route.name) + (withMargins ? "-margins.pdf" : ".pdf"));
      if (route.printer) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printTo));
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        if (withMargins) dialogMargins(printer);
        ASSERT_TRUE(detail::PaintPages(printer, ed().layout(), 0, 0, false));
      } else {
        ASSERT_TRUE(TerPrint2(h, true, 0, 0, 1, 1));
      }
      EXPECT_EQ(PdfPageSizes(printTo), (std::vector<std::string>{"612 x 792"}));
      for (const char* word : {"Topleft", "Rightmost", "Bottommost"}) {
        QRectF box;
        ASSERT_TRUE(WordBox(printTo, 1, word, box)) << word << " is on the page";
        EXPECT_GE(box.left(), 0) << word;
        EXPECT_LE(box.right(), 612) << word;
        EXPECT_LE(box.bottom(), 792) << word;
        if (!withMargins) {
          plain[word] = box;
          continue;
        }
        EXPECT_NEAR(box.left(), plain[word].left(), 0.5) << word << " where the plain print has it";
        EXPECT_NEAR(box.top(), plain[word].top(), 0.5) << word << " where the plain print has it";
      }
    }
  }
  SetPrintDialogHook({});
  EXPECT_EQ(TerGetPageOrientation(h), 0);
}

TEST_F(Output, ControlCharactersBuildParagraphsCellsAndRows) {
  TerAppendTextEx(h, "one\x15two\r\nthree\x0f\x15", font, para, 0, 0, false);
  cell("a", true, 2000, false);
  cell("b", false, 3000, true);
  cell("c", true, 5000, true);
  line("after");
  const auto& blocks = ed().doc.sections[0].blocks;
  ASSERT_EQ(blocks.size(), 6u);
  EXPECT_EQ(std::get<Paragraph>(blocks[0]).runs[0].text, "one");
  EXPECT_EQ(std::get<Paragraph>(blocks[1]).runs[0].text, "two");
  EXPECT_EQ(std::get<Paragraph>(blocks[2]).runs[0].text, "three") << "character 15 is not shown";
  const auto& t = std::get<Table>(blocks[3]);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].cells.size(), 2u);
  EXPECT_EQ(t.rows[1].cells.size(), 1u) << "rows of one table may differ";
  EXPECT_EQ(t.rows[0].cells[1].width, 3000);
  EXPECT_EQ(t.rows[0].cells[1].paragraphs.at(0).runs.at(0).text, "b");
  EXPECT_EQ(std::get<Paragraph>(blocks[4]).runs.at(0).text, "after");
  EXPECT_TRUE(std::get<Paragraph>(blocks[5]).empty());
}

TEST_F(Output, SelectionFormattingSplitsRunsAndKeepsResolvedFormats) {
  ASSERT_TRUE(TerPosHdrFtrEx(h, 0, kHdrFtrFooter, 0, false));
  // The footer's way: insert the whole line, then raise the three characters after the name.
  InsertTerText(h, "KestrinTM  v1.00\tPage ", false);
  int32_t line1 = 0, col = 0;
  GetTerCursorPos(h, line1, col);
  SelectTerText(h, line1, 7, line1, 10, false);
  SetTerCharStyle(h, kStyleSuperscript, true, false);
  SetTerParaFmt(h, kParaRight, true, false);
  DeselectTerText(h, false);
  const auto& p = ed().doc.sections[0].fmt.footer->paragraphs.at(0);
  ASSERT_EQ(p.runs.size(), 3u);
  EXPECT_FALSE(p.runs[0].fmt.superscript);
  EXPECT_EQ(p.runs[1].text, "TM ");
  EXPECT_TRUE(p.runs[1].fmt.superscript);
  EXPECT_EQ(p.runs[2].text, " v1.00\tPage ");
  EXPECT_FALSE(p.runs[2].fmt.superscript);
  EXPECT_EQ(p.fmt.align, Align::Right);
  // A later change of the font table does not change text already written.
  TerCreateFont(h, font, 1, "Arial", 20, 0, 0, 0, 0, 0);
  EXPECT_EQ(p.runs[0].fmt.pointSize, 9.0);
}

TEST_F(Output, CommandsToggleAndMoveThroughPages) {
  for (int i = 0; i < 200; ++i) line("l " + std::to_string(i));
  const int32_t pages = TerGetPageCount(h);
  ASSERT_GE(pages, 3);
  EXPECT_EQ(TerMenuSelect(h, kCmdReturnToBody), 0);
  TerCommand(h, kCmdReturnToBody);
  EXPECT_EQ(TerMenuSelect(h, kCmdReturnToBody), kMenuChecked);
  TerCommand(h, kCmdReturnToBody);
  EXPECT_EQ(TerMenuSelect(h, kCmdReturnToBody), 0);
  TerCommand(h, kCmdDocEnd);
  EXPECT_EQ(ed().currentPage, pages);
  TerCommand(h, kCmdPageDown);
  EXPECT_EQ(ed().currentPage, pages);
  TerCommand(h, kCmdPageUp);
  EXPECT_EQ(ed().currentPage, pages - 1);
  TerCommand(h, kCmdDocStart);
  EXPECT_EQ(ed().currentPage, 1);
  TerCommand(h, kCmdSelectAll);
  EXPECT_TRUE(ed().hasSelection);
  EXPECT_FALSE(TerCommand(h, 12345));
}

// A picture goes into the PDF losslessly: an opaque, photo-like picture (which the PDF engine
// would otherwise store as JPEG) keeps a lossless encoding, so thin graph lines and lettering
// stay sharp.
TEST_F(Output, PdfStoresPicturesLosslessly) {
  QImage img(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 7 + y * 53) % 256, (x * y) % 256));
    }
  }
  ASSERT_NE(TerPastePicture(h, 2, PictureFromImage(img), 0, 0, 1), 0);
  const std::string pdf = scratch("picture.pdf");
  ASSERT_TRUE(SavePdf(h, pdf, "t"));
  const std::string list = RunCommand("pdfimages -list '" + pdf + "' 2>&1");
  EXPECT_NE(list.find(" image "), std::string::npos) << "the picture is in the file\n" << list;
  EXPECT_EQ(list.find("jpeg"), std::string::npos) << list;
}

// The same picture in every footer, and the same bytes pasted twice into the body, are one
// image object of the PDF: the file stores each distinct picture once.
TEST_F(Output, PdfStoresEachDistinctPictureOnce) {
  QImage logo(120, 24, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  QImage other(40, 40, QImage::Format_RGB32);
  other.fill(Qt::red);
  ASSERT_TRUE(TerPosHdrFtrEx(h, 0, kHdrFtrFooter, 0, false));
  ASSERT_NE(TerPastePicture(h, 2, PictureFromImage(logo), 0, 0, 1), 0);
  ASSERT_TRUE(TerPosBodyText(h, 0, 1, false));
  ASSERT_NE(TerPastePicture(h, 2, PictureFromImage(other), 0, 0, 1), 0);
  line("first page");
  ASSERT_TRUE(TerPageBreak(h, false));
  ASSERT_NE(TerPastePicture(h, 2, PictureFromImage(other), 0, 0, 1), 0);
  line("second page");
  ASSERT_TRUE(TerPageBreak(h, false));
  line("third page");
  const std::string pdf = scratch("pictures.pdf");
  ASSERT_TRUE(SavePdf(h, pdf, "t"));
  ASSERT_EQ(Field(RunCommand("pdfinfo '" + pdf + "'"), "Pages"), "3");
  const std::string list = RunCommand("pdfimages -list '" + pdf + "' 2>&1");
  // Five placements (a logo on each of three pages, the red square twice), two objects.
  std::set<std::string> objects;
  int placements = 0;
  std::istringstream rows(list);
  for (std::string row; std::getline(rows, row);) {
    std::istringstream cols(row);
    std::string page, num, type, w, hgt, color, comp, bpc, enc, interp, object;
    if (!(cols >> page >> num >> type >> w >> hgt >> color >> comp >> bpc >> enc >> interp >> object) ||
        type != "image")
      continue;
    ++placements;
    objects.insert(object);
  }
  EXPECT_EQ(placements, 5) << list;
  EXPECT_EQ(objects.size(), 2u) << list;
}

// A vector picture is stored in RTF as an opaque RGB PNG (no alpha channel to write), and
// painting those bytes again gives the image they were made from.
TEST_F(Output, VectorPicturesBecomeOpaquePngsOnce) {
  Picture svg;
  svg.format = Picture::Format::Svg;
  svg.data =
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
      "<rect width='100' height='50' fill='white'/><line x1='0' y1='0' x2='100' y2='50' stroke='black'/></svg>";
  svg.width = 1500;
  svg.height = 750;
  const std::string png = PictureAsPng(svg);
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(png[25])), 2) << "PNG colour type 2: RGB";
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(png), "PNG"));
  EXPECT_EQ(decoded.size(), QSize(156, 78));  // 150 dpi of 1500 x 750 twips
  // Compressed: the raw pixels of a white picture with one line take 156 * 78 * 3 = 36,504
  // bytes; stored uncompressed, a report's graphs made its RTF 20 times larger.
  EXPECT_LT(png.size(), 4000u);
  Picture asPng;
  asPng.data = png;
  const QImage painted = PictureImage(asPng);
  EXPECT_EQ(painted.cacheKey(), PictureImage(asPng).cacheKey()) << "decoded once, then the same image";
  EXPECT_EQ(painted.convertToFormat(QImage::Format_RGB32), decoded.convertToFormat(QImage::Format_RGB32));
}

TEST_F(Output, PicturesInFramesReserveTheirSpace) {
  QImage img(200, 100, QImage::Format_RGB32);
  img.fill(Qt::blue);
  const int32_t band = TerInsertParaFrame(h, 0, 100, 10800, 1600, 0);
  const int32_t frame = TerInsertParaFrame(h, 500, 100, 0, 0, 0);
  const int32_t pic = TerPastePicture(h, 2, PictureFromImage(img), frame, 0, 1);
  ASSERT_NE(pic, 0);
  EXPECT_TRUE(TerSetPictSize(h, pic, 100, 100));
  TerAppendText(h, "\x15", 0, 0, false);
  line("below the picture");
  int32_t x = 0, y = 0, w = 0, ht = 0;
  ASSERT_TRUE(TerGetFrameSize(h, band, x, y, w, ht));
  EXPECT_EQ(ht, 1600);
  EXPECT_FALSE(TerGetFrameSize(h, 9999, x, y, w, ht));
  EXPECT_EQ(TerPastePicture(h, 2, Picture{}, frame, 0, 1), 0) << "no picture data";
  const Layout& lay = ed().layout();
  bool sawPicture = false;
  for (const auto& item : lay.pages[0].items) {
    if (const auto* p = std::get_if<DrawPicture>(&item)) {
      sawPicture = true;
      EXPECT_EQ(p->rect, QRectF(720 + 500, 720 + 100, 1500, 1500));
    }
    if (const auto* t = std::get_if<DrawText>(&item); t && t->layout->text() == "below the picture") {
      EXPECT_GE(t->origin.y() + t->layout->lineAt(0).y(), 720 + 1700);
    }
  }
  EXPECT_TRUE(sawPicture);
}

}  // namespace
}  // namespace richtext::test
