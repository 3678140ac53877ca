// The report viewer's logic: first activation, the report options step, paging, zoom,
// printing, saving.
#include "app/reports/frmReport.h"

#include <QtCore/qnamespace.h>
#include <QPageSize>
#include <QSizeF>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/calc/frmWait.h"
#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "libs/vb/vbcompat.h"
#include "platform/savefile/save_file.h"
#include "platform/ui/ui.h"

using namespace richtext;

// The report object is made here and lives as long as the form, so handlers may use m_Report
// without a check; the view stays null until SetView, and the handlers that touch it test for it
// first.
frmReport::frmReport() : m_Report(std::make_unique<clsReport>()) {}

frmReport::~frmReport() = default;

// Type 1 switches the caption to the economic one; any other type leaves m_Caption as it stands.
// Without a view yet, Form_Load shows whatever caption is stored.
void frmReport::ReportType(int16_t type) {
  m_ReportType = type;
  if (type == 1) m_Caption = kEconomicCaption;
  if (m_View) m_View->Caption(m_Caption);
}

// Both navigation buttons, Exit and the report commands start disabled; only the first activation
// and EnableReportButtons enable them. The "&" marks each button's accelerator letter, and
// Form_Activate relabels the buttons without it.
void frmReport::Form_Load() {
  modpublic::RunGuarded("frmReport.Form_Load()", "", ui::kExclamation, [&] {
    if (!m_View) return;
    m_View->Caption(m_Caption);
    m_View->NavButton(0, "&Prev Report", false);
    m_View->NavButton(1, "&Next Report", false);
    m_View->ExitEnabled(false);
    m_View->ReportCommandsEnabled(false);
  });
}

bool frmReport::Form_Activate() {
  // Only the first activation does any work. m_Activated is set inside the guarded block before
  // the bind is tried, so every later call returns true at once, even after a first activation
  // that could not bind.
  if (m_Activated) return true;
  bool bound = false;
  modpublic::RunGuarded("frmReport.Form_Activate()", "", ui::kExclamation, [&] {
    m_Activated = true;
    m_Report->ReportType(m_ReportType);
    if (m_View) {
      m_View->NavButton(1, "Next Report", false);
      m_View->NavButton(0, "Prev Report", false);
    }
    // Without a view there is no document to bind to, so bound stays false and the options step is
    // skipped.
    bound = m_View && m_Report->InitializeReportForm(m_View->Toc1());
    if (!bound) return;
    // The options step (progress window, calculation, report run) runs before Exit is enabled, so
    // Exit becomes usable only once it has returned.
    mnuEdit_ReportOptions_Click();
    m_View->ExitEnabled(true);
  });
  // bound is false both when binding failed and when the guarded block stopped before setting it;
  // either way the window is hidden and the error shown.
  if (!bound) {
    if (m_View) m_View->HideWindow();
    modpublic::ShowError("Could not Initialize Report Viewer.", ui::kExclamation, "frmReport.Form_Activate()");
  }
  return bound;
}

void frmReport::mnuEdit_ReportOptions_Click() {
  modpublic::RunGuarded("frmReport.mnuEdit_ReportOptions_Click()", "", ui::kExclamation, [&] {
    // The progress window is a local frmWait: it gets a non-owning pointer to this form's report
    // and the carried-over DoCalcs flag, and every outcome is read from it before Form_Unload.
    frmWait wait;
    wait.ReportClass(m_Report.get());
    wait.DoCalcs(m_DoCalcs);
    // With a view the progress window is shown modally and this call returns when it closes;
    // without one, its Form_Activate runs the step in place.
    if (m_View)
      m_View->ShowWait(wait);
    else
      wait.Form_Activate();
    m_DoCalcs = wait.DoCalcs();
    const bool calcsOK = wait.CalcsOK();
    const bool inputErrors = wait.InputErrors();
    const bool calcErrors = wait.CalcErrors();
    // Cancel pressed in the progress window, or reported by whatever shows the progress.
    const ui::ProgressTarget* progress = ui::progressTarget();
    const bool canceled = wait.UserCanceled() || (progress != nullptr && progress->userCanceled());
    wait.Form_Unload();
    // DoCalcs stays set while no calculation has succeeded; the report run says whether it
    // built and saved its own report.
    m_RunSucceeded = !canceled && !m_DoCalcs && !inputErrors && !calcErrors && m_Report->LastRunOK();
    // !m_DoCalcs is passed as "calculation done"; the reason is empty only for an uncancelled,
    // error-free, finished step whose means were stored, which is what WeightingFactorsComputed
    // reads.
    m_WeightingFactorsMissing =
        WeightingFactorsMissing(canceled, !m_DoCalcs, inputErrors, calcErrors, m_Report->RatingMeansStored());
    // The run's box named the other program that used the scratch folder.
    if (const std::string disturbed = modDataIO::DataFolderDisturbance(); !disturbed.empty()) {
      // A disturbed data folder overrides both results: the run counts as failed and the
      // disturbance text becomes the reason the factors are missing.
      m_RunSucceeded = false;
      m_WeightingFactorsMissing = disturbed;
    }
    // Errors from a finished, uncancelled calculation build the error report and mark the run as
    // not succeeded, whatever LastRunOK said.
    if (NeedsErrorReport(canceled, calcsOK, inputErrors, calcErrors)) {
      m_RunSucceeded = false;
      m_Report->RptErrors();
    }
    // A cancelled run leaves the viewer empty: the user is told why.
    if (canceled) ui::host().messageBox(kCancelledMessage, ui::kInformation, "");
    // The new report goes on the pages the user chose, as the one before it did.
    ApplyPageSetup();
  });
  // Outside the guarded block, so the buttons are refreshed even when the step stopped early.
  EnableReportButtons();
}

// Index 0 loads the previous sub-report, 1 the next; any other index loads nothing but still
// refreshes the buttons.
void frmReport::cmdRpt_Click(int index) {
  if (index == 0)
    m_Report->LoadPrevReport();
  else if (index == 1)
    m_Report->LoadNextReport();
  EnableReportButtons();
}

// Only the print key acts, printing at once without the print dialog; every other key is ignored.
void frmReport::Toolbar1_ButtonClick(const std::string& key) {
  if (key == "cmdPrint") PrintReport(false);
}

void frmReport::TocCommand(int command) {
  if (m_View)
    m_View->TocCommand(command);
  else
    TerCommand(m_Report->TerHwnd(), command);
}

void frmReport::mnuFile_PageSetup_Click() {
  modpublic::RunGuarded("frmReport.mnuFile_PageSetup_Click()", "", ui::kExclamation, [&] {
    if (!m_View) return;
    // The dialog opens on what the pages are laid out on now.
    const TerHwnd h = m_Report->TerHwnd();
    int32_t width = 0, height = 0;
    // A document that gives no paper size has nothing to open the dialog on, so nothing happens.
    if (!TerGetPaperSize(h, width, height)) return;
    const std::vector<Paper> papers = PaperSizes(width, height);
    // PaperSizes lists an unlisted current sheet first, so the sheet is normally found; std::max
    // turns a -1 into the first entry.
    int paper = std::max(0, PaperIndex(papers, width, height));
    int orientation = TerGetPageOrientation(h);
    if (!m_View->ShowPageSetup(papers, paper, orientation)) return;
    // The view's answers are checked again before indexing: an out-of-range paper or an
    // orientation outside 0..2 changes nothing.
    if (paper < 0 || paper >= static_cast<int>(papers.size()) || orientation < 0 || orientation > 2) return;
    const Paper& chosen = papers[static_cast<size_t>(paper)];
    // Stored so each later report options step lays its new report out the same way, then applied
    // to the report shown now.
    m_PageSetup = PageSetup{chosen.width, chosen.height, orientation};
    ApplyPageSetup();
  });
}

void frmReport::ApplyPageSetup() {
  if (!m_PageSetup) return;
  const TerHwnd h = m_Report->TerHwnd();
  TerSetPaperSize(h, m_PageSetup->paperWidth, m_PageSetup->paperHeight);
  TerSetPageOrientation(h, m_PageSetup->orientation);
  // The cover page is refitted after the paper and orientation change.
  m_Report->FitCoverToPage();
}

std::optional<frmReport::PageSetup> frmReport::PagesLaidOut() const {
  const TerHwnd h = m_Report->TerHwnd();
  PageSetup now;
  if (!TerGetPaperSize(h, now.paperWidth, now.paperHeight)) return std::nullopt;
  now.orientation = TerGetPageOrientation(h);
  return now;
}

void frmReport::KeepPrintDialogChoice(const std::optional<PageSetup>& before) {
  const std::optional<PageSetup> now = PagesLaidOut();
  // Only a change counts: a print dialog accepted with the same paper and orientation leaves
  // m_PageSetup as it was. A nullopt before with a layout now also counts as a change.
  if (now && now != before) {
    m_PageSetup = now;
    m_Report->FitCoverToPage();
  }
}

void frmReport::mnuFile_PrintSetup_Click() {
  modpublic::RunGuarded("frmReport.mnuFile_PrintSetup_Click()", "", ui::kExclamation, [&] {
    const std::optional<PageSetup> before = PagesLaidOut();
    TocCommand(kCmdPrintSetup);
    KeepPrintDialogChoice(before);
  });
}

void frmReport::mnuFile_PrintPreview_Click() {
  modpublic::RunGuarded("frmReport.mnuFile_PrintPreview_Click()", "", ui::kExclamation,
                        [&] { TocCommand(kCmdPrintPreview); });
}

bool frmReport::Form_KeyDown(int key, bool ctrl) {
  const TerHwnd h = m_Report->TerHwnd();
  // F5 repaginates and repaints the document. Page Up and Page Down act with or without Ctrl;
  // Home, End and A only with Ctrl.
  if (key == Qt::Key_F5) {
    TerRepaginate(h, false);
    TerRepaint(h, true);
  } else if (key == Qt::Key_PageUp) {
    TocCommand(kCmdPageUp);
  } else if (key == Qt::Key_PageDown) {
    TocCommand(kCmdPageDown);
  } else if (ctrl && key == Qt::Key_Home) {
    TocCommand(kCmdDocStart);
  } else if (ctrl && key == Qt::Key_End) {
    TocCommand(kCmdDocEnd);
  } else if (ctrl && key == Qt::Key_A) {
    TocCommand(kCmdSelectAll);
  } else {
    // Unhandled keys return false so the window passes them on to its controls.
    return false;
  }
  if (m_View) m_View->FocusToc();
  return true;
}

void frmReport::UpDown1_Change() {
  SetZoom();
  if (m_View) m_View->FocusToc();
}

void frmReport::cmdHelp_Click() {
  if (m_View) m_View->ShowHelp(kHelpContextId);
}

void frmReport::cmdExit_Click() {
  if (m_View) m_View->HideWindow();
}

// ---- procedures -----------------------------------------------------------------------

void frmReport::SaveReport(int format) {
  if (!m_View || !HasReport()) return;
  // An empty filter-name entry falls back to a built-in name.
  const std::string name = modpublic::gFileFilterNames[3].empty() ? "Report Files" : modpublic::gFileFilterNames[3];
  const std::string all = modpublic::gFileFilterNames[1].empty() ? "All Files" : modpublic::gFileFilterNames[1];
  // Filter indices are 1-based (1 RTF, 2 PDF, 3 all files), so the format number doubles as the
  // filter offered first.
  const std::vector<std::string> filters = {name + " (*.rtf)", name + " (*.pdf)", all + " (*.*)"};
  const std::string proposed = ProposedFileName(m_Report->ReportFileName(), format);
  int filterIndex = format;
  std::string target, saveFormat;
  bool runFileAnswered = false;
  // A file in the program folder, or a folder, is refused before anything is written (and
  // before any replace question), and another one asked for. A report file that the next
  // Reports run rewrites is said to be one: the user saves there all the same, or chooses again.
  for (;;) {
    const std::string path = m_View->ShowSaveDialog("Save Report", filters, filterIndex, proposed);
    if (vb::Trim(path).empty()) return;
    // Example: "walk" with the PDF filter gives format "pdf" and target "walk.pdf"; "notes.RTF"
    // with the same filter takes RTF from its extension and the target stays "notes.RTF".
    saveFormat = SaveFormat(path, filterIndex);
    target = SavePath(path, saveFormat);
    if (const std::string refusal = modpublic::SaveTargetRefusal(target, "report"); !refusal.empty()) {
      ui::host().messageBox(refusal, ui::kExclamation, "");
      continue;
    }
    const std::string warning = RunReportFileWarning(target, modDataIO::gProject.ProjectName);
    if (warning.empty()) break;
    // It stands for the replace question: Enter keeps the file.
    if (ui::host().messageBox(warning, ui::kYesNo | ui::kExclamation | ui::kDefaultButton2, "") == ui::kYes) {
      runFileAnswered = true;
      break;
    }
  }
  // The dialog asks nothing: the name typed may not be the file written ("CHL.DAT" saved as
  // "CHL.DAT.rtf"), so the file the save replaces is asked about here, unless the user has
  // just chosen to save over the run's own report file.
  std::error_code ec;
  // The error_code overload keeps exists from throwing; an error there counts as no existing file.
  // Declining the replace question ends the save.
  if (!runFileAnswered && std::filesystem::exists(target, ec) && !modpublic::ReplaceConfirmed(target)) return;
  const std::string why = WriteReport(target, saveFormat);
  if (!why.empty()) ui::host().messageBox(SaveFailedMessage(target, why), ui::kExclamation, "");
}

std::string frmReport::WriteReport(const std::string& path, const std::string& format) {
  // kFileFailed falls through to ask the document for its last save error.
  switch (m_Report->WriteDocumentFile(path, format)) {
    case clsReport::DocumentWrite::kWritten:
      return {};
    case clsReport::DocumentWrite::kPdfFailed:
      return "the pages of " + path + " could not be laid out as PDF";
    case clsReport::DocumentWrite::kFileFailed:
      break;
  }
  const std::string why = TerLastSaveError();
  // An empty error from the document is replaced by a generic reason naming the path.
  return why.empty() ? path + " could not be written" : why;
}

void frmReport::PrintReport(bool dialog) {
  modpublic::RunGuarded("frmReport.PrintReport()", "", ui::kExclamation, [&] {
    if (!HasReport()) return;
    const TerHwnd h = m_Report->TerHwnd();
    DeselectTerText(h, false);
    // The layout is taken before printing so KeepPrintDialogChoice can tell whether the print
    // dialog changed the paper or orientation.
    const std::optional<PageSetup> before = PagesLaidOut();
    const bool printed = dialog ? TerPrint2(h, true, 0, 0, 1, 1) : TerPrint2(h, false, -1, 0, 1, 1);
    KeepPrintDialogChoice(before);
    TerRepaginate(h, false);
    // A message appears only for a failed print that has a reason; one with an empty reason shows
    // nothing.
    const std::string why = printed ? std::string() : TerLastPrintError(h);
    if (!why.empty()) ui::host().messageBox(PrintFailedMessage(why), ui::kExclamation, "");
  });
}

void frmReport::SetZoom() {
  modpublic::RunGuarded("frmReport.SetZoom()", "", ui::kExclamation, [&] {
    if (!m_View) return;
    // Example: "150%" gives 150 and the text becomes "150"; "abc" gives 0, clamped to 20; "999" is
    // clamped to 200. The text box is rewritten with the zoom actually applied.
    const int zoom = ParseZoom(m_View->ZoomText());
    m_View->ZoomText(vb::CStr(static_cast<long>(zoom)));
    TerSetZoom(m_Report->TerHwnd(), zoom);
  });
}

void frmReport::EnableReportButtons() {
  modpublic::RunGuarded("frmReport.EnableReportButtons()", "", ui::kExclamation, [&] {
    if (!m_View) return;
    // The buttons follow the sub-reports the document shows, not the report list's count.
    const NavState s = NavButtons(SubReportsShown(), m_Report->CurrentSubReportID());
    m_View->NavButton(0, "Prev Report", s.prev);
    m_View->NavButton(1, "Next Report", s.next);
    if (s.focus >= 0) m_View->FocusNavButton(s.focus);
    m_View->ReportCommandsEnabled(HasReport());
  });
}

int32_t frmReport::SubReportsShown() const {
  int32_t shown = 0;
  // A sub-report counts only when its first page is positive.
  for (int32_t i = 0; i < m_Report->SubReportsCount(); ++i)
    if (m_Report->SubReportFirstPage(i) > 0) ++shown;
  return shown;
}

// ---- rules ----------------------------------------------------------------------------

std::string frmReport::SaveFailedMessage(const std::string& path, const std::string& reason) {
  const std::string head = "The report was not saved: " + reason + ".\n";
  // A disk with no room left, or a read-only one, fails every name on it: only another disk helps.
  const auto because = [&reason](int err) { return savefile::FailedBecause(reason, err); };
  // Checks run in order: no room first, then a read-only disk, then a removed temporary file, then
  // the general advice.
  if (because(ENOSPC) || because(EDQUOT) || because(EFBIG))
    return head + "That disk has no room for it: make room there, or save it in a folder on another disk.";
  if (because(EROFS))
    return head + "The folder " + std::filesystem::path(path).parent_path().string() +
           " is on a read-only disk: save the report in a folder on another disk.";
  // Nothing is wrong with the folder: another computer's save took the file being written.
  if (savefile::TemporaryRemoved(reason))
    return head + savefile::RemovedSaveOutcome(path) + " Save the report again, or save it in another folder.";
  return head + "Save it in another folder or under another name.";
}

std::string frmReport::RunReportFileWarning(const std::string& target, const std::string& projectName) {
  // Each of the run's own report files is compared with the target by SameSaveTarget, so another
  // spelling of the same path matches; the first match gives the warning.
  for (const auto& own : clsReport::RunReportFiles(projectName)) {
    if (!savefile::SameSaveTarget(target, own.path)) continue;
    return target + " is " + own.what +
           " that every Reports run writes: the next run replaces it without a question.\nTo keep this report, "
           "save it under another name or in another folder.\n\nSave it there all the same?";
  }
  return {};
}

std::string frmReport::PrintFailedMessage(const std::string& reason) {
  return "The report was not printed: " + reason +
         ".\nSet up a printer, or choose File > Print and \"Print to File (PDF)\" with a file in a "
         "folder you can write to.";
}

int frmReport::ParseZoom(const std::string& text) {
  const std::string t = vb::Trim(text);
  size_t i = 0;
  long value = 0;
  // The loop stops once the value exceeds kZoomMax, so long digit strings cannot overflow: "99999"
  // reads 9, 99, 999 and stops, then clamps to 200. A sign or other non-digit first gives 0,
  // clamped to 20.
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && value <= kZoomMax) {
    value = value * 10 + (t[i] - '0');
    ++i;
  }
  return static_cast<int>(std::clamp<long>(value, kZoomMin, kZoomMax));
}

std::vector<frmReport::Paper> frmReport::PaperSizes(int32_t width, int32_t height) {
  const struct {
    QPageSize::PageSizeId id;
    const char* name;
  } common[] = {
      {QPageSize::Letter, "Letter (8.5 x 11 in)"},
      {QPageSize::Legal, "Legal (8.5 x 14 in)"},
      {QPageSize::ExecutiveStandard, "Executive (7.25 x 10.5 in)"},
      {QPageSize::Tabloid, "Tabloid (11 x 17 in)"},
      {QPageSize::A5, "A5 (148 x 210 mm)"},
      {QPageSize::A4, "A4 (210 x 297 mm)"},
      {QPageSize::A3, "A3 (297 x 420 mm)"},
      {QPageSize::B5, "B5 (176 x 250 mm)"},
  };
  std::vector<Paper> papers;
  for (const auto& c : common) {
    // Twips of the size in points, as the PDF and the printer take it.
    const QSizeF points = QPageSize(c.id).size(QPageSize::Point);
    // A point is 20 twips: Letter at 612 x 792 points becomes 12240 x 15840 twips.
    papers.push_back({c.name, static_cast<int32_t>(std::lround(points.width() * 20)),
                      static_cast<int32_t>(std::lround(points.height() * 20))});
  }
  // The current sheet is added, first, only when both sides are positive and it matches none of
  // the common sizes.
  if (width > 0 && height > 0 && PaperIndex(papers, width, height) < 0) {
    // Twips to millimetres is twips x 25.4 / 1440, rounded: 12000 twips is 211.67, shown as 212.
    const auto mm = [](int32_t twips) { return vb::CStr(static_cast<long>(std::lround(twips * 25.4 / 1440))); };
    papers.insert(papers.begin(), Paper{"The report's paper (" + mm(std::min(width, height)) + " x " +
                                            mm(std::max(width, height)) + " mm)",
                                        std::min(width, height), std::max(width, height)});
  }
  return papers;
}

int frmReport::PaperIndex(const std::vector<Paper>& papers, int32_t width, int32_t height) {
  // Each side may differ by 20 twips (one point) either way; the shorter side is compared with the
  // width, so a landscape 15840 x 12240 sheet matches Letter.
  constexpr int32_t kPoint = 20;
  const int32_t w = std::min(width, height), h = std::max(width, height);
  for (size_t i = 0; i < papers.size(); ++i)
    if (std::abs(papers[i].width - w) <= kPoint && std::abs(papers[i].height - h) <= kPoint) return static_cast<int>(i);
  return -1;
}

// Example: with 3 sub-reports, current 0 gives next only and focus 1; current 2 gives prev only
// and focus 0; current 1 gives both and no focus; 0 sub-reports gives neither.
frmReport::NavState frmReport::NavButtons(int32_t subReports, int32_t current) {
  NavState s;
  if (subReports > 0) {
    s.next = current < subReports - 1;
    s.prev = current >= 1;
  }
  if (s.next != s.prev) s.focus = s.next ? 1 : 0;
  return s;
}

std::string frmReport::SaveFormat(const std::string& path, int filterIndex) {
  // A dot counts only after the last '/', so "dir.v2/report" has no extension and the filter
  // decides.
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "rtf" || ext == "pdf") return ext;
  }
  // Any filter other than 1, including 3 (all files), gives PDF.
  return filterIndex == 1 ? "rtf" : "pdf";
}

// Example: a finished, uncancelled calculation with input errors gives true; the same after a
// cancel, or with calcsOK false, gives false.
bool frmReport::NeedsErrorReport(bool userCanceled, bool calcsOK, bool inputErrors, bool calcErrors) {
  return !userCanceled && calcsOK && (inputErrors || calcErrors);
}

std::string frmReport::SavePath(const std::string& chosen, const std::string& format) {
  const std::string ending = "." + format;
  const std::string name = std::filesystem::path(chosen).filename().string();
  // The check ignores case and needs a name longer than the ending; otherwise the ending is
  // appended.
  if (name.size() > ending.size() && vb::LCase(name.substr(name.size() - ending.size())) == ending) return chosen;
  return chosen + ending;
}

std::string frmReport::WeightingFactorsMissing(bool userCanceled, bool calcsDone, bool inputErrors, bool calcErrors,
                                               bool stored) {
  // The first matching cause wins: cancel, then errors, then an unfinished calculation, then
  // unread results.
  if (userCanceled) return "the report run was cancelled";
  if (inputErrors || calcErrors) return "the part-load calculation found errors (see the error report)";
  if (!calcsDone) return "the part-load calculation did not finish";
  if (!stored) return "the part-load results could not be read";
  return "";
}

std::string frmReport::ProposedFileName(const std::string& reportFile, int format) {
  // Only PDF changes the name: "Report.rtf" becomes "Report.pdf". The last three characters are
  // replaced whatever they are; names shorter than three are kept.
  if (format != 2 || reportFile.size() < 3) return reportFile;
  return reportFile.substr(0, reportFile.size() - 3) + "pdf";
}
