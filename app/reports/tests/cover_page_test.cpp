// The cover page: logo and spacer by the logo switch, the project name, the customer and
// preparer blocks, the user's cover file, and the summary of concepts table.
#include <QImage>

#include <filesystem>
#include <fstream>

#include "app/reports/tests/report_fixture.h"
#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"

namespace reporttest {
namespace {

namespace fs = std::filesystem;
using namespace richtext;
using modDataIO::gProject;
using modDataIO::gSettings;

using CoverPage = ReportTest;

// The pictures of the first paragraphs of the body, with the number of empty paragraphs
// that follow the first picture's paragraph before the next text.
struct CoverStart {
  int32_t logoPixelWidth = 0;
  int32_t logoX = 0;
  int spacerLines = 0;
};

// Walks the blocks of section 0 and stops at the first block that is not a paragraph. Each picture
// frame overwrites the width and x, so with several pictures the last one wins. After a picture, a
// paragraph without frames and with text ends the scan, and one without frames or text adds a
// spacer line.
CoverStart ReadCoverStart(const Document& d) {
  CoverStart c;
  bool afterLogo = false;
  for (const Block& b : d.sections.at(0).blocks) {
    const auto* p = std::get_if<Paragraph>(&b);
    // A table or page break ends the scan, so spacers are counted only up to it.
    if (!p) break;
    for (const Frame& f : p->frames)
      if (f.picture) {
        c.logoPixelWidth = f.picture->pixelWidth;
        c.logoX = f.x;
        afterLogo = true;
      }
    // A paragraph that holds frames, such as the logo's own, is neither counted nor ends the scan.
    if (afterLogo && p->frames.empty()) {
      if (!TextOf(*p).empty()) break;
      ++c.spacerLines;
    }
  }
  return c;
}

// One run of the logo test: the switch, the bitmap expected on the cover and the number of empty
// lines expected after it.
struct LogoCase {
  bool showLogo;
  const char* file;
  int spacer;
};

class CoverLogo : public ReportTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(CoverLogo, LogoAndSpacerFollowTheLogoSwitch) {
  const LogoCase& c = GetParam();
  // The switch is stored as -1 for on and 0 for off.
  report->Options().bShowLogo = c.showLogo ? -1 : 0;
  ASSERT_TRUE(report->StdRptCoverPage());
  const QImage logo(QString::fromStdString(std::string(KESTRIN_PROGRAM_DIR) + "/" + c.file));
  // A null image means the bitmap could not be read from the program folder, and every check below
  // would be meaningless.
  ASSERT_FALSE(logo.isNull());
  const CoverStart s = ReadCoverStart(doc());
  EXPECT_EQ(s.logoPixelWidth, logo.width());
  // Centred on the text: (text width - picture width) / 2, the width from its resolution.
  const int32_t widthTwips = static_cast<int32_t>(std::lround(logo.width() * 100000.0 / logo.dotsPerMeterX() / 1.7639));
  // For example, 300 pixels at 11811 dots per metre give 300 * 100000 / 11811 = 2540, and 2540 /
  // 1.7639 = 1440. With a text width of 10800 the expected x is (10800 - 1440) / 2 = 4680.
  EXPECT_EQ(s.logoX, (report->TextWidth() - widthTwips) / 2);
  EXPECT_EQ(s.spacerLines, c.spacer);
}

// With the switch on the logo is followed by 8 empty lines; with it off the other bitmap is
// followed by 12.
INSTANTIATE_TEST_SUITE_P(Logos, CoverLogo,
                         ::testing::Values(LogoCase{true, "Tolvane-Logo.bmp", 8},
                                           LogoCase{false, "Tolvane-Blue.bmp", 12}));

// The project name is printed in capitals, accented letters too; ß has no capital of its own.
TEST_F(CoverPage, TheProjectNameInCapitalsAccentedLettersToo) {
  gProject.ProjectName = "Größe Büro Süd";
  ASSERT_TRUE(report->StdRptCoverPage());
  const auto texts = BodyTexts();
  // The expected text keeps ß lowercase while Ö and Ü become capitals.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "GRÖßE BÜRO SÜD"), texts.end());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(CoverPage, CustomerValuesAsStoredPreparerValuesTrimmed) {
  gProject.ProjectName = "untitled";
  // An empty client name still gives its label, with the trailing space kept.
  gProject.ClientName = "";
  gProject.ContactAddress = "  12 Main St  ";
  gProject.ContactName = "Ann";
  gProject.ContactEmail = "ann@example.com";
  gProject.ContactPhone = "555";
  gSettings.UserName = "  J. Engineer ";
  gSettings.OfficeName = "Office";
  gSettings.UserEmail = " je@example.com";
  gSettings.UserPhone = "556 ";
  ASSERT_TRUE(report->StdRptCoverPage());
  const auto texts = BodyTexts();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("UNTITLED"));
  EXPECT_TRUE(has("Prepared For: "));
  // The customer's address keeps its spaces as stored, while each preparer value below is trimmed
  // and indented by six spaces.
  EXPECT_TRUE(has("Address:   12 Main St  "));
  EXPECT_TRUE(has("Contact Name: Ann"));
  EXPECT_TRUE(has("      Prepared By: J. Engineer"));
  EXPECT_TRUE(has("      Representing: Office"));
  EXPECT_TRUE(has("      Email: je@example.com"));
  EXPECT_TRUE(has("      Phone: 556"));
  EXPECT_TRUE(host.messages.empty());
  // The summary of concepts starts on the next page.
  bool pageBreak = false;
  // Any page break among the blocks of the first section is enough.
  for (const Block& b : doc().sections[0].blocks) pageBreak = pageBreak || std::holds_alternative<PageBreak>(b);
  EXPECT_TRUE(pageBreak);
}

TEST_F(CoverPage, SummaryOfConceptsRows) {
  // The table needs text before it to start from.
  report->WriteTextLine("the end of the cover page");  // where the table starts
  ASSERT_TRUE(report->GenerateSummaryOfConceptsTable());
  const auto tables = Tables();
  ASSERT_EQ(tables.size(), 1u);
  const Table& t = *tables[0];
  ASSERT_EQ(t.rows.size(), 21u);
  for (size_t r = 0; r < t.rows.size(); ++r) {
    // Six of the 21 rows are headers, at indexes 0, 1, 3, 5, 7 and 9.
    const bool header = r == 0 || r == 1 || r == 3 || r == 5 || r == 7 || r == 9;
    EXPECT_EQ(t.rows[r].header, header) << "row " << r + 1;
    ASSERT_EQ(t.rows[r].cells.size(), 1u);
    EXPECT_EQ(t.rows[r].cells[0].width, 10800);
  }
  EXPECT_EQ(t.rows[0].cells[0].background, Rgb(24, 145, 246));
  EXPECT_EQ(t.rows[1].cells[0].background, Rgb(221, 236, 254));
  // The product name, the superscript TM and a 10-point remainder are three runs of one paragraph.
  const auto& row3 = t.rows[2].cells[0].paragraphs.at(0).runs;
  ASSERT_EQ(row3.size(), 3u);
  EXPECT_EQ(row3[0].text, "Kestrin");
  EXPECT_EQ(row3[1].text, "TM");
  EXPECT_TRUE(row3[1].fmt.superscript);
  EXPECT_FALSE(row3[2].fmt.superscript);
  EXPECT_EQ(row3[2].fmt.pointSize, 10);
  const auto& row9 = t.rows[8].cells[0].paragraphs;
  ASSERT_EQ(row9.size(), 3u) << "the formula stands on a line of its own";
  EXPECT_EQ(TextOf(row9[0]), "A CPLV is calculated with the same formula as an IPLV:");
  EXPECT_EQ(TextOf(row9[1]), "          CPLV = 1 / [ (W100/A) + (W75/B) + (W50/C) + (W25/D) ]");
  // Only the start of the explanation after the formula is compared.
  EXPECT_EQ(TextOf(row9[2]).substr(0, 22), "where A, B, C, D are t");
  EXPECT_EQ(TextOf(t.rows[20].cells[0].paragraphs.at(0)).back(), 's') << "item 11 has no full stop";
  // Kept on one page.
  for (const Row& r : t.rows) EXPECT_TRUE(r.cells[0].paragraphs.at(0).fmt.keepWithNext);
}

TEST_F(CoverPage, CoverFileReadInWhenAskedAndThereElseTheStandardPage) {
  report->Options().UseCoverFile = -1;
  // The folder is passed as a variable because RptCoverPage0 can write into it, as the
  // empty-folder case below shows.
  std::string folder = scratch;
  // Absent: the standard page, no message.
  ASSERT_TRUE(report->RptCoverPage0(folder));
  EXPECT_TRUE(host.messages.empty());
  // Two tables come from the standard page when no cover file exists.
  EXPECT_EQ(Tables().size(), 2u) << "the preparer rows and the summary of concepts";
  // Present: its text instead, and the report fonts exist for what follows.
  std::ofstream(scratch + "CVG.RTF") << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 Our own cover\\par}";
  // The document is reset, so that the next checks see only the cover file's text.
  report->InitReportDocument(1, true);
  ASSERT_TRUE(report->RptCoverPage0(folder));
  const auto texts = BodyTexts();
  EXPECT_EQ(texts.at(0), "Our own cover");
  EXPECT_TRUE(Tables().empty());
  EXPECT_FALSE(report->HdrFtrDefault()) << "until the run sets it again";
  ASSERT_TRUE(report->WriteTextLine("after the cover", true));
  // The last body text can be an empty paragraph after the line, in which case the one before it
  // is checked.
  EXPECT_EQ(BodyTexts().back().empty() ? BodyTexts()[BodyTexts().size() - 2] : BodyTexts().back(), "after the cover");
  // An empty folder means the data folder, handed back.
  std::string empty;
  // The empty string is filled in with the scratch folder.
  ASSERT_TRUE(report->RptCoverPage0(empty));
  EXPECT_EQ(empty, scratch);
}

// The cover page alone as its own report, saved and rendered in both unit systems.
TEST_F(CoverPage, CoverReportSavedAsPdfInBothUnitSystems) {
  gProject.ProjectName = "Riverside Medical Center";
  gProject.ClientName = "Riverside Health";
  gProject.ContactAddress = "100 River Road, Springfield";
  gProject.ContactName = "Dana Lee";
  gProject.ContactEmail = "dana.lee@example.com";
  gProject.ContactPhone = "555-0100";
  gSettings.UserName = "J. Engineer";
  gSettings.OfficeName = "Central Office";
  gSettings.UserEmail = "je@example.com";
  gSettings.UserPhone = "555-0199";
  // Inch-pound with the logo, SI with the blue banner.
  for (const auto& [units, name] : {std::pair{nENGLISH, "CoverIP"}, std::pair{nMETRIC, "CoverSI"}}) {
    modpublic::gUnits.CurrentUnitOfMeasure(units);
    gSettings.UnitType = units == nMETRIC ? 1 : 0;
    // The logo is shown only for inch-pound units, so SI gets the blue banner.
    report->Options().bShowLogo = units == nENGLISH ? -1 : 0;
    report->InitReportDocument(1, true);
    // The report list is cleared, so RptCoverPage registers the cover as the current report.
    report->ClearReportList();
    report->HdrFtrDefault(true);
    ASSERT_TRUE(report->RptCoverPage());
    EXPECT_EQ(report->Reportinfo(report->CurrentReportID()).FileName, "CoverPg.rtf");
    EXPECT_TRUE(fs::exists(Working("CoverPg.rtf")));
    // No section gets a header or footer, although HdrFtrDefault was set just before.
    for (const Section& s : doc().sections) {
      EXPECT_FALSE(s.fmt.header.has_value());
      EXPECT_FALSE(s.fmt.footer.has_value());
    }
    const std::string pdf = Working(std::string(name) + ".pdf");
    ASSERT_TRUE(report->SaveReportAsFile(pdf, "pdf"));
    Keep(pdf);
    const std::string info = RunCommand("pdfinfo '" + pdf + "'");
    // Two pages are expected: the cover and the summary of concepts on the page after it.
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    const std::string text = RunCommand("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("RIVERSIDE MEDICAL CENTER"), std::string::npos);
    EXPECT_NE(text.find("Summary of Concepts"), std::string::npos);
    EXPECT_NE(text.find("Key Program Calculations and Assumptions"), std::string::npos);
  }
  // The units are set back to inch-pound, so that tests after this one start as the others do.
  modpublic::gUnits.CurrentUnitOfMeasure(nENGLISH);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace reporttest
