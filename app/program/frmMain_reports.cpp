// The main window's Reports command: options, set-up, the economics calculation, the system
// difference, the part-load viewer and the summary CSV.
#include <filesystem>
#include <optional>
#include <vector>

#include "app/calc/frmWait.h"
#include "app/program/Module1.h"
#include "app/program/frmMain.h"
#include "app/reports/clsReport.h"
#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "platform/ui/ui.h"

using modDataIO::gProject;
using modDataIO::gSettings;

namespace {
constexpr const char* kCsvFileName = "CPLVSummaryResults.csv";
constexpr int16_t kEqualUnloading = 4;

// The report type into the scratch report-options record (and gReportData).
bool StoreReportType(int32_t type) {
  ReportData r;
  if (!modDataIO::bReportsRead(r)) return false;
  r.ReportType = static_cast<int16_t>(type);
  if (!modDataIO::bReportsWrite(r)) return false;
  frmMain::gReportData = r;
  return true;
}
}  // namespace

std::string frmMain::DefaultCsvPath(const std::string& csvPath, const std::string& workingFolder) {
  if (!csvPath.empty()) return csvPath;
  return (std::filesystem::path(workingFolder) / kCsvFileName).string();
}

std::string frmMain::CsvRefusal(const std::string& csvPath) {
  std::vector<modDataIO::CsvOwnFile> own = {{"the open project's file", gProject.FilePath},
                                            {"the program's settings file", Module1::gSettingsFile}};
  for (const auto& report : clsReport::RunReportFiles(gProject.ProjectName))
    own.push_back({report.what, report.path, true});
  return modDataIO::CsvPathRefusal(csvPath, own);
}

void frmMain::ExportCsv(const std::optional<struct stat>& accepted) {
  const std::string& path = gSettings.CSVFilePath;
  // The viewer was open for minutes: what is at the path now is checked again. The program's
  // own files are refused; a file that was not there when the options were accepted (a report
  // saved from the viewer under that name), or another one now, is asked about.
  if (const std::string refusal = CsvRefusal(path); !refusal.empty()) {
    ui::host().messageBox(refusal, ui::kExclamation, "");
    return;
  }
  if (modDataIO::CsvReplacesAnotherFile(path, accepted) && !modpublic::ReplaceConfirmed(path)) return;
  modDataIO::ExportCSV(path, gProject, gProject.WeightingFactor, gProject.ECWT);
}

void frmMain::cmdReport_Click() {
  modpublic::RunGuarded("frmMain.cmdReport_Click()", "", ui::kCritical, [&] {
    if (!view_) return;
    bool valid = false;
    ValidateFormControls(valid);
    if (!valid) return;
    gSettings.CSVFilePath = DefaultCsvPath(gSettings.CSVFilePath, modDataIO::WorkingFolder());
    if (!view_->ShowReportOptions()) return;
    // What the accepted CSV path held: the CSV replaces that file, and no other unasked.
    const std::optional<struct stat> acceptedCsv = modDataIO::CsvFileAt(gSettings.CSVFilePath);
    if (!ControlsToProjectData()) return;
    // The options refuse such a path; one that slips past them (the project renamed from the
    // options, so the report takes the CSV's name) stops the run before anything is written.
    if (gSettings.ExportCSV) {
      if (const std::string refusal = CsvRefusal(gSettings.CSVFilePath); !refusal.empty()) {
        ui::host().messageBox(refusal, ui::kExclamation, "");
        return;
      }
    }
    // A CSV asked for and not written is never passed over in silence.
    const auto csvNotWritten = [](const std::string& reason) {
      if (gSettings.ExportCSV)
        ui::host().messageBox(modDataIO::CsvNotWrittenMessage(gSettings.CSVFilePath, reason), ui::kExclamation, "");
    };
    // Without every scratch record the calculation would read the previous run's. A run that
    // another program keeps from the scratch folder says so (its box named that program).
    if (!SetupCalculationData()) {
      const std::string refused = modDataIO::DataFolderRefusal();
      csvNotWritten(refused.empty() ? "the calculation's input could not be stored in the scratch folder" : refused);
      return;
    }
    // Both calculations read and write the same scratch files.
    const frmWait::SharedFailures oneBoxPerFailure;
    int32_t type = 1;
    // The report's Equal Unloading note prints the figure of this run or says there is none:
    // never the figure of an earlier run or design.
    gProject.SystemDifference.reset();
    const CalcRun economics = RunCalculations(type);
    // The user asked to stop: the command ends before the viewer's run replaces anything.
    if (economics.canceled) {
      ui::host().messageBox(kReportsCancelled, ui::kInformation, "");
      csvNotWritten("the report run was cancelled");
      return;
    }
    // Another program used the scratch folder meanwhile (its box said so): nothing more of this run.
    if (const std::string disturbed = modDataIO::DataFolderDisturbance(); !disturbed.empty()) {
      csvNotWritten(disturbed);
      return;
    }
    if (economics.done && gProject.PlantControl == kEqualUnloading) CalcSystemDifference();
    type = 2;
    const ReportRun run = GenerateReports(type);
    // The CSV needs the weighting factors only: a failed section or report file does not
    // keep it back.
    if (!run.weightingFactors)
      csvNotWritten(run.failure);
    else if (gSettings.ExportCSV)
      ExportCsv(acceptedCsv);
  });
}

frmMain::CalcRun frmMain::RunCalculations(int32_t& type) {
  clsReport report;
  report.ReportType(static_cast<int16_t>(type));
  if (!StoreReportType(type)) return {};
  frmWait wait;
  wait.ReportClass(&report);
  // The calculation reads the report type from the scratch record; no report run follows.
  wait.CalculationOnly(true);
  wait.DoCalcs(true);
  view_->ShowWait(wait);
  // A click that the calculation's last step read while it processed events cancels too: the
  // window took it before it closed, whatever the calculation did after.
  CalcRun run;
  run.canceled = wait.UserCanceled();
  run.done = wait.CalcsOK() && !wait.InputErrors() && !wait.CalcErrors() && !run.canceled;
  wait.Form_Unload();
  return run;
}

float frmMain::SystemDifference(const vb::Array<SystemEconData, 1, 4>& systems) {
  double total[3] = {0, 0, 0};
  for (int i = 1; i <= 2; ++i) {
    const SystemEconData& s = systems(i);
    if (s.nSysIndex < 1 || s.nSysIndex > 2) continue;
    total[s.nSysIndex] = s.dChwPumpKWh + s.dCwPumpKWh;
  }
  if (!(total[1] > 0)) return 0;
  return static_cast<float>((total[2] - total[1]) * 100.0 / total[1]);
}

void frmMain::CalcSystemDifference() {
  PLVSummaryData summary;
  EconSummaryData econ;
  auto systems = std::make_unique<vb::Array<SystemEconData, 1, 4>>();
  gProject.SystemDifference.reset();
  if (modDataIO::bCalcReadEconData(summary, econ, *systems)) gProject.SystemDifference = SystemDifference(*systems);
}

frmMain::ReportRun frmMain::GenerateReports(int32_t& type) {
  ReportRun run{false, "the report options could not be stored for the part-load report run"};
  std::string step = "Create report class";
  modpublic::RunGuarded("frmMain.GenerateReports()", step, ui::kCritical, [&] {
    if (!StoreReportType(type)) return;
    step.clear();
    run = view_->ShowReportViewer(static_cast<int16_t>(type));
  });
  return run;
}

void frmMain::PerformEconomicsAnalysis() {
  // The viewer's calculation reads the report type from RPT.DAT, so it is stored first.
  int32_t type = 1;
  GenerateReports(type);
}
