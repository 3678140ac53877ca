// frmWait: window state, the run of the first activation, Cancel, the engine error
// handlers and the calculation controller that validates and dispatches.
#include "app/calc/frmWait.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/calc/modCalcs.h"
#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "libs/vb/vbcompat.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {

// Runs `body` on every way out of a scope.
template <class F>
class OnExit {
 public:
  // Keeps the callable so the destructor can run it; copying is deleted so that the body runs
  // exactly once, from the one object that owns it.
  explicit OnExit(F f) : f_(std::move(f)) {}
  ~OnExit() { f_(); }
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;

 private:
  F f_;
};

// Points to the innermost SharedFailures still alive, or null when none is; each one keeps the one
// it hid in outer_.
frmWait::SharedFailures* gSharedFailures = nullptr;

}  // namespace

// Pushes this object onto the chain and remembers the previous head; the destructor pops it again,
// so nested SharedFailures must end in the reverse order of their creation.
frmWait::SharedFailures::SharedFailures() : outer_(gSharedFailures) { gSharedFailures = this; }

frmWait::SharedFailures::~SharedFailures() { gSharedFailures = outer_; }

// Installed while one calculation runs: passes every box on to the host it replaces, except
// one the calculation before showed; what it shows becomes the list of the next calculation.
class frmWait::SharedFailures::Filter : public ui::Host {
 public:
  // Members start in declaration order, so inner_ takes the current host before scope_ installs
  // this filter as the host; declaring scope_ first would make inner_ the filter itself.
  explicit Filter(SharedFailures& shared) : shared_(shared), inner_(ui::host()), scope_(*this) {}
  // Replaces, not adds to, the previous list: only the calculation just before the next one
  // counts. scope_ is destroyed after this body, so the old host comes back last.
  ~Filter() override { shared_.shownBefore_ = std::move(shown_); }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  // Only an OK-only box equal in text, style and title is skipped. A skipped box is not added to
  // shown_: if calculation 1 shows box X and calculation 2 skips it, calculation 3 shows X again.
  int messageBox(const std::string& text, int style, const std::string& title) override {
    const Box box{text, style, title};
    const auto& before = shared_.shownBefore_;
    if (ui::buttonsOf(style) == ui::kOkOnly && std::find(before.begin(), before.end(), box) != before.end())
      return ui::kOk;
    shown_.push_back(box);
    return inner_.messageBox(text, style, title);
  }
  void processEvents() override { inner_.processEvents(); }
  void setWaitCursor(bool busy) override { inner_.setWaitCursor(busy); }
  std::string applicationTitle() const override { return inner_.applicationTitle(); }

 private:
  SharedFailures& shared_;
  ui::Host& inner_;
  std::vector<Box> shown_;
  ui::ScopedHost scope_;
};

// By default every CreatePlant builds the real engine; SetEngineFactory can replace it.
frmWait::frmWait() : m_EngineFactory([] { return CreateCwPlant(); }) {}

frmWait::~frmWait() = default;

// A caption of blanks trims to empty, so Form_Activate falls back on the caption of the report
// type.
void frmWait::FormCaption(const std::string& caption) { m_sFormCaption = vb::Trim(caption); }

void frmWait::InitProgressBar(double dMin, double dMax, double dValue) {
  modpublic::RunGuarded("frmWait.InitProgressBar()", "", ui::kExclamation, [&] {
    if (m_View) m_View->InitProgressBar(dMin, dMax, dValue);
  });
}

void frmWait::SetAction(const std::string& text) {
  if (m_View) m_View->SetAction(text);
}

void frmWait::HideWindow() {
  if (m_View) m_View->HideWindow();
}

void frmWait::Form_Activate() {
  modpublic::RunGuarded("frmWait.Form_Activate()", "", ui::kExclamation, [&] {
    // Only the first activation runs the work; a later activation, such as a return of focus,
    // returns at once.
    if (m_bActivated) return;
    m_bActivated = true;
    InitProgressBar(0, 100, 0);
    // Without a report object the type is 0: no caption is chosen, and GenerateReports runs
    // neither report.
    m_nReportType = m_Report ? m_Report->ReportType() : 0;
    if (m_View) {
      m_View->SetCancelEnabled(true);
      m_View->SetAction("");
      m_View->SetMessage("");
      if (!m_sFormCaption.empty())
        m_View->SetCaption(m_sFormCaption);
      else if (m_nReportType == 1)
        m_View->SetCaption("Generating Economic Analysis Reports");
      else if (m_nReportType == 2)
        m_View->SetCaption("Generating PLV Analysis Reports");
    }
    ui::host().processEvents();  // let the window paint before the work starts
    // Skips the run if ProcessReports has already started.
    if (!m_bProcessing) ProcessReports();
  });
}

bool frmWait::ProcessReports() {
  bool result = false;
  // Declared before the guarded work, so its destructor runs after RunGuarded returns, however the
  // body ends.
  OnExit hide([this] { HideWindow(); });  // the window hides itself in every case
  modpublic::RunGuarded("frmWait.ProcessReports()", "", ui::kExclamation, [&] {
    m_bProcessing = true;
    InitProgressBar(0, 100, 0);
    const bool calcsAsked = m_bDoCalcs;
    // When calculations were not asked for, the reports run directly. When they were asked for but
    // failed, result stays false and no report runs.
    const bool calcsDone = calcsAsked ? RunCalculations() : true;
    if (!calcsAsked || calcsDone) {
      if (m_bCalculationOnly) {
        result = true;
      } else {
        InitProgressBar(0, 100, 0);
        result = GenerateReports();
      }
    }
  });
  return result;
}

bool frmWait::RunCalculations() {
  bool result = false;
  // The filter lives until this method returns, so it covers the whole guarded calculation.
  // Outside a SharedFailures scope every box is shown.
  std::optional<SharedFailures::Filter> repeated;
  if (gSharedFailures) repeated.emplace(*gSharedFailures);
  modpublic::RunGuarded("frmWait.RunCalculations()", "", ui::kExclamation, [&] {
    m_nState = 1;
    SetAction("Calculating...");
    m_bCalcsOK = bCalcController(m_bInputErrors, m_bCalcErrors);
    // DoCalcs is cleared only on a clean run, so the opener reading it learns whether the
    // calculation still has to be done.
    if (m_bCalcsOK && !m_bInputErrors && !m_bCalcErrors) {
      m_bDoCalcs = false;
      result = true;
    }
    m_nState = 0;
    SetAction("");
  });
  return result;
}

bool frmWait::GenerateReports() {
  return modpublic::RunGuarded("frmWait.GenerateReports()", "", ui::kExclamation, [&] {
    m_nState = 2;
    SetAction("Generating...");
    if (m_Report) {
      if (m_nReportType == 1)
        m_Report->EconomicAnalysisReports();
      else if (m_nReportType == 2)
        m_Report->PLVAnalysisReports();
      // The run took its last look at Cancel before its save: what it did stands.
      m_bReportRunEnded = true;
    }
    SetAction("");
    m_nState = 0;
    // After generation DoCalcs is false even if the calculations were never asked for.
    m_bDoCalcs = false;
  });
}

void frmWait::cmdCancel_Click() {
  // Too late once the report run has ended: the run is complete, not cancelled.
  if (m_bReportRunEnded) return;
  // The report is told first, so its next look at Cancel stops the work. The button is disabled
  // against a second click, and events are processed so the changes paint before the window hides.
  modpublic::RunGuarded("frmWait.cmdCancel_Click()", "", ui::kExclamation, [&] {
    if (m_Report) m_Report->UserCanceled(true);
    m_bUserCanceled = true;
    ui::host().setWaitCursor(true);
    if (m_View) m_View->SetCancelEnabled(false);
    ui::host().processEvents();
    HideWindow();
  });
}

void frmWait::Form_Unload() {
  // Drops the borrowed report pointer; the window never owned it.
  m_Report = nullptr;
  ui::host().setWaitCursor(false);
}

// ---- engine errors ----------------------------------------------------------------------

void frmWait::OnEngineError(long number, const std::string& description, const std::string& library,
                            const std::string& className, const std::string& method) {
  // Records the engine failure and fills the global error object before the box is shown; the box
  // text lists library, class and method on separate lines.
  m_bEngineError = true;
  vb::Err().Number = number;
  vb::Err().Description = description;
  modpublic::ShowError(m_sErrorPrefix, ui::kExclamation, library,
                       "\r\n\r\nLibrary: " + library + "\r\nClass: " + className + "\r\nMethod: " + method);
}

void frmWait::oCwPlant_OnError(long number, const std::string& description, const std::string& library,
                               const std::string& className, const std::string& method) {
  // All three engine events share this one handler.
  OnEngineError(number, description, library, className, method);
}

void frmWait::oClgTwr_OnError(long number, const std::string& description, const std::string& library,
                              const std::string& className, const std::string& method) {
  OnEngineError(number, description, library, className, method);
}

void frmWait::oPump_OnError(long number, const std::string& description, const std::string& library,
                            const std::string& className, const std::string& method) {
  OnEngineError(number, description, library, className, method);
}

cCwPlant& frmWait::CreatePlant() {
  // Assigning destroys any engine from an earlier analysis. The error handler captures this, and
  // that is sound because the engine lives in m_Plant, owned by this window.
  m_Plant = m_EngineFactory();
  if (!m_Plant) vb::Raise(vb::kObjectRequired, "The plant engine could not be created.");
  m_Plant->SetOnError(
      [this](long number, const std::string& description, const std::string& library, const std::string& className,
             const std::string& method) { oCwPlant_OnError(number, description, library, className, method); });
  return *m_Plant;
}

// Destroys the engine, so ocwPlant returns null until the next CreatePlant.
void frmWait::ReleasePlant() { m_Plant.reset(); }

// ---- controller -------------------------------------------------------------------------

bool frmWait::bCalcController(bool& bInputErrors, bool& bCalcErrors) {
  // The run reads and writes the scratch folder: it must be this program's alone.
  if (!modDataIO::bLockDataFolder()) return false;
  bool result = false;
  modpublic::RunGuarded("bCalcController", m_sErrorPrefix, ui::kExclamation,
                        [&] { result = CalcController(bInputErrors, bCalcErrors); });
  // Results (and ERR.DAT) that another program may have rewritten meanwhile are not results;
  // and a scratch file that failed to read may have been that program's doing: the check's
  // box says so, unless a check during the calculation said it already.
  if (!modDataIO::DataFolderDisturbance().empty()) return false;
  // The lock is taken again even when the calculation failed; a lost lock turns a successful
  // result into false.
  const bool folderOurs = modDataIO::bLockDataFolder();
  return result && folderOurs;
}

bool frmWait::CalcController(bool& bInputErrors, bool& bCalcErrors) {
  // The system library index is opened once for the run: every record read joins it, and
  // each record is read from the disk once.
  std::shared_ptr<db::Database> index;
  // Holding the index and keepRecords for the rest of the scope keeps them in place until every
  // read of the run is done.
  if (!modDataIO::bOpenIndexDatabase(index, true)) return false;
  const modDataIO::LibraryReadScope keepRecords;
  // A false return ends the run before any file is read.
  if (!modpublic::UpdateProgress(modpublic::kProgressCalculating, 10, "Validating Input Data")) return false;
  ReportData report;
  EconomicsData economics;
  if (!modDataIO::bReportsRead(report)) return false;
  if (!modDataIO::bEconomicsRead(economics)) return false;
  if (!modDataIO::bErrorDelete()) return false;

  // Any type other than 2, including 0 and 1, goes to the economic comparison.
  if (report.ReportType != 2) return EconomicsController(bInputErrors, bCalcErrors);

  SystemData system;
  const int16_t id = vb::CInt(report.AnalysedSystemIndex);
  if (!modDataIO::bSystemRead(id, system)) return false;
  bool bNonElectric = false;
  if (!modCalcs::bCalcCheckInputData(system, 0, 0, bNonElectric, bInputErrors)) return false;
  // Per the contract, input errors return true with nothing analysed; bInputErrors tells the
  // caller.
  if (bInputErrors) return true;
  // Copied because the controller takes a non-const reference.
  int16_t nEfficiencyInput = report.nEfficiencyInput;
  return bPLVAnalysisController(system, nEfficiencyInput, bCalcErrors);
}

bool frmWait::EconomicsController(bool& bInputErrors, bool& bCalcErrors) {
  std::int16_t count = 0;
  std::vector<modDataIO::SystemListEntry> list;
  if (!modDataIO::bSystemListRead(count, list)) return false;
  const std::vector<int16_t> ids = SelectSystems(list);
  // With no system selected, the box is shown and the run fails without reading any system.
  if (ids.empty()) {
    ui::host().messageBox(
        "No system is selected for the economic analysis. Select at least one system and run it again.",
        ui::kExclamation, "bCalcController");
    return false;
  }
  return bEconomicsController(ids, bInputErrors, bCalcErrors);
}

// Example: selection flags T,F,T,T,T,T give the IDs of entries 1, 3, 4 and 5; entry 6 is never
// reached.
std::vector<int16_t> frmWait::SelectSystems(const std::vector<modDataIO::SystemListEntry>& list) {
  std::vector<int16_t> ids;
  for (const auto& entry : list) {
    if (!entry.bSelected) continue;
    ids.push_back(vb::CInt(entry.lID));
    if (ids.size() == 4) break;
  }
  return ids;
}

// Pairs beyond the shorter vector stay in place. Example: costs 300,100,200 with ids a,b,c become
// 100,300,200 / b,a,c, then 100,200,300 / b,c,a.
void frmWait::SortSystemsByFirstCost(std::vector<double>& costs, std::vector<int16_t>& ids) {
  const std::size_t n = std::min(costs.size(), ids.size());
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (costs[j] < costs[i]) {
        std::swap(costs[i], costs[j]);
        std::swap(ids[i], ids[j]);
      }
    }
  }
}
