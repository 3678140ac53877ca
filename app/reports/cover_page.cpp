// The cover page: a logo, the project name, the customer and preparer blocks, then the
// summary of concepts on the next page; or the user's own cover file.
#include <algorithm>
#include <filesystem>

#include "app/reports/clsReport.h"
#include "app/reports/report_internal.h"
#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "libs/vb/vbcompat.h"
#include "platform/richtext/layout.h"

using namespace richtext;

namespace {

// The logo and the spacer that follows it, by the options' logo switch.
struct CoverLogo {
  const char* file;
  int spacerLines;
};
CoverLogo LogoOf(bool showLogo) {
  return showLogo ? CoverLogo{"Tolvane-Logo.bmp", 8} : CoverLogo{"Tolvane-Blue.bmp", 12};
}

// The six spaces that indent a preparer line: 12-point bold Arial spaces (569/2048 of an em)
// with the label font's 16 twips between characters. A line that wraps goes on there.
constexpr int32_t kPreparerIndent = static_cast<int32_t>(6 * (240.0 * 569 / 2048 + 16) + 0.5);

// The paragraph of the last cell of the section's last table.
Paragraph* LastCellParagraph(Section& section) {
  for (auto b = section.blocks.rbegin(); b != section.blocks.rend(); ++b)
    if (auto* t = std::get_if<Table>(&*b)) {
      if (t->rows.empty() || t->rows.back().cells.empty() || t->rows.back().cells.back().paragraphs.empty())
        return nullptr;
      return &t->rows.back().cells.back().paragraphs.front();
    }
  return nullptr;
}

bool IsBlankLine(const Block& b) {
  const auto* p = std::get_if<Paragraph>(&b);
  return p != nullptr && p->empty();
}

// The blocks of a section up to `end`, with the first `drop` blank lines of each spacer (the
// spacers end before `ends`) left out.
std::vector<Block> WithoutSpacerLines(const std::vector<Block>& blocks, size_t end, const std::array<size_t, 2>& ends,
                                      size_t drop, size_t lines) {
  std::vector<Block> out;
  out.reserve(end);
  for (size_t i = 0; i < end; ++i) {
    const bool dropped =
        (i + lines >= ends[0] && i + lines < ends[0] + drop) || (i + lines >= ends[1] && i + lines < ends[1] + drop);
    if (!dropped) out.push_back(blocks[i]);
  }
  return out;
}

// Whether the blocks, followed by a line of text (the cover's last line must not be the page's
// very bottom, as word processors fill a page a little differently), fit on one page of the
// section's format.
bool FitsOnePage(const SectionFormat& fmt, std::vector<Block> blocks) {
  Paragraph after;
  after.runs.push_back(Run{RunKind::Text, "M", CharFormat{}, nullptr});
  blocks.emplace_back(std::move(after));
  Document d;
  d.sections.front().fmt = fmt;
  d.sections.front().blocks = std::move(blocks);
  return Paginate(d).pages.size() == 1;
}

// Where the two spacers of a standard cover end in a section as StdRptCoverPage writes it,
// and their length: after the logo's paragraph and before the section's first page break, the
// only runs of more than one blank line are the two spacers, each of the length written with
// either logo, the first before the project's name and the second before the preparer's table.
std::optional<std::pair<std::array<size_t, 2>, int>> StandardCoverSpacers(const Section& section) {
  const std::vector<Block>& blocks = section.blocks;
  const auto pageBreak =
      std::find_if(blocks.begin(), blocks.end(), [](const Block& b) { return std::holds_alternative<PageBreak>(b); });
  const auto logo = std::find_if(blocks.begin(), pageBreak, [](const Block& b) { return !IsBlankLine(b); });
  const auto* logoLine = logo == pageBreak ? nullptr : std::get_if<Paragraph>(&*logo);
  if (logoLine == nullptr || logoLine->frames.empty()) return std::nullopt;
  std::vector<std::pair<size_t, size_t>> spacers;  // the block after each run of blank lines, its length
  for (auto b = std::next(logo); b != pageBreak;) {
    const auto run = std::find_if(b, pageBreak, [](const Block& x) { return !IsBlankLine(x); });
    if (run - b > 1) spacers.emplace_back(static_cast<size_t>(run - blocks.begin()), static_cast<size_t>(run - b));
    b = run == pageBreak ? run : std::next(run);
  }
  const auto lines = spacers.size() == 2 ? static_cast<int>(spacers[0].second) : 0;
  if (lines != LogoOf(true).spacerLines && lines != LogoOf(false).spacerLines) return std::nullopt;
  if (spacers[1].second != spacers[0].second || !std::holds_alternative<Paragraph>(blocks[spacers[0].first]) ||
      !std::holds_alternative<Table>(blocks[spacers[1].first]))
    return std::nullopt;
  return std::pair{std::array{spacers[0].first, spacers[1].first}, lines};
}

}  // namespace

bool clsReport::RptCoverPage0(std::string& folder) {
  return modpublic::RunGuarded(ErrorSource("RptCoverPage0"), "", ui::kExclamation, [&] {
    m_CoverSpacers.reset();
    if (folder.empty()) folder = modDataIO::DataFolder();
    const std::string path = (std::filesystem::path(folder) / "CVG.RTF").string();
    // No section begun from here on gets a header or footer until the run sets it again.
    m_HdrFtrDefault = false;
    bool ok = false;
    // A cover file that is missing or cannot be read gives the standard page.
    if (m_ReportData.UseCoverFile != 0 && ReadTerFile(m_TerHwnd, path) == 1) {
      TerSetReadOnly(m_TerHwnd, true);
      TerRepaginate(m_TerHwnd, m_Repaint);
      TerRepaint(m_TerHwnd, true);
      SetPageDimensions();
      ok = InitReportDocument(1, false);
      m_HdrFtrDefault = false;
      if (ok) WriteTextLine("");
    } else {
      ok = StdRptCoverPage();
    }
    if (ok) MoveToDocEnd();
    return ok;
  });
}

bool clsReport::StdRptCoverPage() {
  return modpublic::RunGuarded(ErrorSource("StdRptCoverPage"), "", ui::kExclamation, [&] {
    Doc();
    const ColorRef white = Rgb(255, 255, 255);
    const int32_t titleFont = TerCreateFont(m_TerHwnd, -1, 1, "Arial", 22, kStyleBold, m_HeaderColor, white, 0, 0);
    TerSetFontSpace(m_TerHwnd, titleFont, 20, 0);
    const int32_t labelFont = TerCreateFont(m_TerHwnd, -1, 1, "Arial", 12, kStyleBold, m_TitleColor, white, 0, 0);
    TerSetFontSpace(m_TerHwnd, labelFont, 16, 0);
    const int32_t valueFont = TerCreateFont(m_TerHwnd, -1, 1, "Arial", 12, 0, 0, white, 0, 0);
    TerSetFontSpace(m_TerHwnd, valueFont, 16, 0);

    const CoverLogo logo = LogoOf(m_ReportData.bShowLogo != 0);
    PutGraphicsInReport(logo.file, false);
    m_CoverSpacers.reset();
    CoverSpacers spacers;
    spacers.section = Doc().doc.sections.size() - 1;
    spacers.lines = spacers.kept = logo.spacerLines;
    size_t written = 0;
    auto spacer = [&] {
      for (int i = 0; i < logo.spacerLines; ++i) WriteTextLine("");
      // The paragraph the next text goes into follows the blank lines.
      spacers.ends.at(written++) = Doc().doc.sections.at(spacers.section).blocks.size() - 1;
    };
    spacer();

    int32_t para = m_ParaIndented;
    WriteTextLineWithFont(vb::UCase(modDataIO::gProject.ProjectName), titleFont, para);
    WriteTextLine("");

    const ProjectData& p = modDataIO::gProject;
    const std::pair<const char*, const std::string*> customer[] = {{"Prepared For: ", &p.ClientName},
                                                                   {"Address: ", &p.ContactAddress},
                                                                   {"Contact Name: ", &p.ContactName},
                                                                   {"Email: ", &p.ContactEmail},
                                                                   {"Phone: ", &p.ContactPhone}};
    for (const auto& [label, value] : customer) WriteLabelValuePair(label, labelFont, *value, valueFont, para, true);
    spacer();

    const SettingsData& s = modDataIO::gSettings;
    const std::pair<const char*, const std::string*> preparer[] = {{"Prepared By: ", &s.UserName},
                                                                   {"Representing: ", &s.OfficeName},
                                                                   {"Email: ", &s.UserEmail},
                                                                   {"Phone: ", &s.UserPhone}};
    for (const auto& [label, value] : preparer) {
      WriteTableColHeaderData("", 0, 200, false, false, false, false, false, 1024, 0, 0, 400, 300);
      WriteCellDataWithMixedFonts(vb::Space(6) + label, labelFont, vb::Trim(*value), valueFont, 1, 10000, true, false,
                                  false, false, false, 1024, 0, 0, 400, 300);
      if (Paragraph* line = LastCellParagraph(Doc().doc.sections.back())) {
        line->fmt.leftIndent = kPreparerIndent;
        line->fmt.firstIndent = -kPreparerIndent;
        Doc().changedInside();
      }
    }
    WriteTextLine("");
    TerPageBreak(m_TerHwnd, m_Repaint);
    const auto& blocks = Doc().doc.sections.at(spacers.section).blocks;
    if (written == 2 && spacers.ends[0] < blocks.size() && IsBlankLine(blocks[spacers.ends[0] - 1])) {
      spacers.blank = std::get<Paragraph>(blocks[spacers.ends[0] - 1]);
      m_CoverSpacers = spacers;
      FitCoverToPage();
    }
    GenerateSummaryOfConceptsTable();
    return true;
  });
}

void clsReport::FitCoverToPage() {
  Editor* e = TerEditor(m_TerHwnd);
  if (e == nullptr || !m_CoverSpacers) return;
  CoverSpacers& c = *m_CoverSpacers;
  const auto lines = static_cast<size_t>(c.lines);
  const auto kept = static_cast<size_t>(c.kept);
  const size_t removed = lines - kept;
  // Where the spacers end now, with `removed` lines gone from each.
  const std::array<size_t, 2> ends{c.ends[0] - removed, c.ends[1] - 2 * removed};
  // The cover as written: its blank lines where they were, its page break after them.
  Section* section = c.section < e->doc.sections.size() ? &e->doc.sections[c.section] : nullptr;
  bool intact = section != nullptr && ends[0] >= kept && ends[0] + kept <= ends[1] && ends[1] < section->blocks.size();
  for (size_t end : ends)
    for (size_t i = end - kept; intact && i < end; ++i) intact = IsBlankLine(section->blocks[i]);
  std::vector<Block>* blocks = intact ? &section->blocks : nullptr;
  const auto pageBreak = blocks ? std::find_if(blocks->begin() + static_cast<std::ptrdiff_t>(ends[1]), blocks->end(),
                                               [](const Block& b) { return std::holds_alternative<PageBreak>(b); })
                                : std::vector<Block>::iterator{};
  if (blocks == nullptr || pageBreak == blocks->end()) {
    m_CoverSpacers.reset();
    return;
  }
  const size_t end = static_cast<size_t>(pageBreak - blocks->begin()) + 2 * removed;
  // Every blank line back, then as many left out as the page needs.
  blocks->insert(blocks->begin() + static_cast<std::ptrdiff_t>(ends[1]), removed, c.blank);
  blocks->insert(blocks->begin() + static_cast<std::ptrdiff_t>(ends[0]), removed, c.blank);
  size_t drop = 0;
  while (drop < lines && !FitsOnePage(section->fmt, WithoutSpacerLines(*blocks, end, c.ends, drop, lines))) ++drop;
  for (size_t spacerEnd : {c.ends[1], c.ends[0]}) {
    const auto first = blocks->begin() + static_cast<std::ptrdiff_t>(spacerEnd - lines);
    blocks->erase(first, first + static_cast<std::ptrdiff_t>(drop));
  }
  c.kept = static_cast<int>(lines - drop);
  if (removed == 0 && drop == 0) return;
  e->changed();
  if (e->view) e->view->documentChanged();
}

void clsReport::FindCoverSpacers() {
  if (!m_CoverSpacers) return;
  CoverSpacers spacers;
  spacers.section = m_CoverSpacers->section;
  m_CoverSpacers.reset();
  const Editor* e = TerEditor(m_TerHwnd);
  if (e == nullptr || spacers.section >= e->doc.sections.size()) return;
  const Section& cover = e->doc.sections[spacers.section];
  const auto found = StandardCoverSpacers(cover);
  if (!found) return;
  spacers.ends = found->first;
  spacers.lines = spacers.kept = found->second;
  spacers.blank = std::get<Paragraph>(cover.blocks[spacers.ends[0] - 1]);
  m_CoverSpacers = spacers;
}

bool clsReport::RptCoverPage() {
  return modpublic::RunGuarded(ErrorSource("RptCoverPage"), "", ui::kExclamation, [&] {
    m_CurrentReportID = AddReportInfo("CoverPg.rtf", "", 1, false);
    if (m_CurrentReportID == 0) return false;
    std::string folder;
    return RptCoverPage0(folder) && WrapUpReport();
  });
}
