// The default part-load report with every section on each paper and in each orientation the
// viewer's page setup offers: as laid out for the view, print and PDF, no picture reaches past
// the text of its page, the footer's logo is centred on the text, the cover holds one page, and
// no line ends inside a word or number (a break after a hyphen or a space is the only break).
// With REPORTS_KEEP_OUTPUT set, each is also kept as PDF and RTF.
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cstdlib>

#include "app/program/tests/part_load_setup.h"
#include "app/reports/frmReport.h"
#include "app/reports/plv/tests/plv_fixture.h"
#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "libs/vb/vbcompat.h"
#include "platform/richtext/ter_internal.h"

namespace plvtest {
namespace {

using namespace richtext;

class PageSetupFit : public PLVTableTest {
 protected:
  void SetUp() override {
    PLVTableTest::SetUp();
    modpublic::gAppPath = std::string(KESTRIN_PROGRAM_DIR) + "/";
    ASSERT_TRUE(modpublic::InitGlobalSettings(modpublic::gAppPath));
    modDataIO::gProject.ProjectName = "Page Setup";
    ASSERT_NO_FATAL_FAILURE(programtest::SetUpPartLoadReport(host, [](ReportData& r) {
      r.bCoverPage = r.bLoadProfileGraph = r.bCoolingDuty = r.bCondTempProfiles = r.bPerfProfiles = vb::kTrue;
      r.bSummaryReport = r.bCustomPLVFactors = r.bCustomPLVSpec = r.bInputSummary = r.bShowLogo = vb::kTrue;
    }));
    ASSERT_NO_FATAL_FAILURE(programtest::RunPartLoadTables(*report));
    ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;
  }
  void TearDown() override {
    modpublic::gAppPath.clear();
    PLVTableTest::TearDown();
  }

  // What of the laid-out pages breaks the rule: pictures past the text's edge, a footer logo
  // off the text's centre, lines that end inside a word or a number ("page 3: 15,14|3",
  // "page 6: 1,|516,038").
  std::vector<std::string> Faults() {
    std::vector<std::string> faults;
    const Layout& layout = ed().layout();
    for (size_t n = 0; n < layout.pages.size(); ++n) {
      const PageLayout& page = layout.pages[n];
      const SectionFormat& f = doc().sections.at(static_cast<size_t>(page.section)).fmt;
      const std::string where = "page " + std::to_string(n + 1) + ": ";
      for (const DrawItem& item : page.items) {
        if (const auto* pic = std::get_if<DrawPicture>(&item)) {
          if (pic->rect.left() < f.marginLeft - 1 || pic->rect.right() > page.width - f.marginRight + 1)
            faults.push_back(where + "picture from " + std::to_string(pic->rect.left()) + " to " +
                             std::to_string(pic->rect.right()) + " twips");
          // The footer's logo, below the text, is centred on it.
          const double offCentre = pic->rect.center().x() - (f.marginLeft + f.textWidth() / 2.0);
          if (pic->rect.top() > page.height - f.marginBottom && std::abs(offCentre) > 20)
            faults.push_back(where + "footer logo " + std::to_string(offCentre) + " twips off the centre");
        } else if (const auto* t = std::get_if<DrawText>(&item)) {
          const QString text = t->layout->text();
          const QTextLine line = t->layout->lineAt(t->line);
          const int end = line.textStart() + line.textLength();
          if (end <= 0 || end >= text.size() || text.at(end - 1) == QChar(QChar::LineSeparator)) continue;
          QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
          breaks.setPosition(end);
          if (!breaks.isAtBoundary() || BreaksANumber(text, end))
            faults.push_back(where + (text.left(end).right(12) + "|" + text.mid(end, 12)).toStdString());
        }
      }
    }
    // The cover holds its page: the summary of concepts that follows it starts on the second.
    const auto summary = std::find_if(layout.pages.begin(), layout.pages.end(), [](const PageLayout& page) {
      return std::any_of(page.items.begin(), page.items.end(), [](const DrawItem& item) {
        const auto* t = std::get_if<DrawText>(&item);
        return t != nullptr && t->layout->text().contains("Summary of Concepts");
      });
    });
    if (summary - layout.pages.begin() != 1)
      faults.push_back("the cover takes " + std::to_string(summary - layout.pages.begin()) + " pages");
    return faults;
  }
};

TEST_F(PageSetupFit, EveryPaperAndOrientationHoldsThePicturesAndWholeWords) {
  const TerHwnd h = report->TerHwnd();
  const char* keep = std::getenv("REPORTS_KEEP_OUTPUT");
  for (const frmReport::Paper& paper : frmReport::PaperSizes(0, 0)) {
    for (const int orientation : {0, 1, 2}) {
      const std::string name = paper.name.substr(0, paper.name.find(' ')) + "-" + std::to_string(orientation);
      SCOPED_TRACE(name);
      ASSERT_TRUE(TerSetPaperSize(h, paper.width, paper.height));
      ASSERT_TRUE(TerSetPageOrientation(h, orientation));
      report->FitCoverToPage();  // as the viewer's page setup does after the two
      const std::vector<std::string> faults = Faults();
      EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first " << faults.front();
      if (keep && *keep) {
        for (const char* format : {"pdf", "rtf"}) {
          const std::string file = Working("fit-" + name + "." + format);
          EXPECT_TRUE(report->SaveReportAsFile(file, format));
          Keep(file);
        }
      }
    }
  }
}

}  // namespace
}  // namespace plvtest
