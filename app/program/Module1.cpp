#include "app/program/Module1.h"

#include <QApplication>
#include <clocale>
#include <filesystem>

#include "app/program/clsProgram.h"
#include "app/program/clsUnitControls.h"
#include "app/program/frmMain.h"
#include "app/program/frmMainWindow.h"
#include "app/program/frmSplash.h"
#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "libs/vb/vbcompat.h"
#include "platform/help/help_qt.h"
#include "platform/savefile/save_file.h"
#include "platform/savefile/user_folder.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/ui.h"

namespace Module1 {

std::string gSettingsFile;
bool gProjectChanged = false;
std::unique_ptr<clsUnitControls> gUnitControls;

using modDataIO::gProject;
using modDataIO::gSettings;

std::string CommandLineText(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  line = vb::Trim(line);
  std::erase(line, '"');
  return vb::Trim(line);
}

namespace {

// What the user can do about a per-user data folder in the program folder: set XDG_DATA_HOME
// (or HOME, when XDG_DATA_HOME is not in use) to a folder outside it; unsetting XDG_DATA_HOME
// is offered only where the default folder it falls back on lies outside.
std::string DataFolderAdvice(const std::string& programFolder) {
  if (savefile::XdgDataHome().empty()) return "Set XDG_DATA_HOME (or HOME) to a folder outside the program folder.";
  const std::string fallback = savefile::DefaultDataHome();
  if (savefile::FolderWithin(fallback + "/Kestrin/", programFolder))
    return "Set XDG_DATA_HOME to a folder outside the program folder.";
  return "Set XDG_DATA_HOME to a folder outside the program folder, or unset it to use " + fallback + ".";
}

}  // namespace

StartResult StartUp(const std::string& commandLine) {
  std::string step;
  StartResult result = StartResult::kFailed;
  modpublic::RunGuarded(
      "Module1.Main()", [&] { return step + " failed"; }, ui::kCritical,
      [&] {
        // The home folder holds the per-user data folder (unless XDG_DATA_HOME names another)
        // and is the working folder until another is chosen: without one that can be used (none,
        // the root of the file system, a relative or missing folder) nothing is created, and the
        // message names HOME and the folder tried, not what creating a folder there would fail with.
        if (const savefile::UserFolder home = savefile::UserHomeFolder(); !home.problem.empty()) {
          ui::host().messageBox("No home folder can be used: " + home.problem +
                                    ". Nothing is written, and the program ends.\nSet HOME to your home folder.",
                                ui::kCritical, "");
          return;
        }
        // The program never writes into its program folder, whatever XDG_DATA_HOME names:
        // a per-user data folder in it is refused before anything is read or created. Nor can
        // the folder be created through a link to a missing folder: that is named, not the
        // "File exists" its creation would fail with.
        const std::string dataFolder = modDataIO::GetAppDataFolder();
        const std::string programFolder = frmMain::ProgramFolder();
        const savefile::DanglingLink dangling = savefile::FindDanglingLink(dataFolder);
        const std::string missing = dangling.link.empty()
                                        ? std::string()
                                        : "The per-user data folder " + dataFolder +
                                              " cannot be created: " + savefile::DanglingLinkText(dangling);
        if (savefile::FolderWithin(dangling.link.empty() ? dataFolder : dangling.target, programFolder)) {
          const std::string subject =
              missing.empty() ? "The per-user data folder " + dataFolder : missing + ", and that folder";
          ui::host().messageBox(savefile::ProgramFolderRefusal(subject, programFolder) +
                                    ": nothing is written there, and the program ends.\n" +
                                    DataFolderAdvice(programFolder),
                                ui::kCritical, "");
          return;
        }
        if (!missing.empty()) {
          ui::host().messageBox(missing +
                                    ". Nothing is written, and the program ends.\nCreate that folder, or set "
                                    "XDG_DATA_HOME to another folder.",
                                ui::kCritical, "");
          return;
        }
        gSettingsFile = dataFolder + "GlobalSettings.xml";
        gProjectChanged = false;
        const std::string projectPath = commandLine;

        // The settings: the file overlays the defaults; a file that cannot be read leaves them.
        if (!modpublic::FileExists(gSettingsFile) || !modDataIO::LoadSettings(gSettingsFile, gSettings)) {
          modDataIO::InitSettings(gSettings);
        }

        step = "Load Project";
        modDataIO::InitProject(gProject);
        if (!projectPath.empty()) {
          if (!modDataIO::IsValidProjectFile(projectPath)) {
            // Nothing has been written: the scratch folder and the settings file stay as they are.
            ui::host().messageBox(std::string(frmMain::kNotAProjectFile) + ": " + projectPath, ui::kOkOnly, "");
            result = StartResult::kInvalidProject;
            return;
          }
          // Kept with its full path, so that Save writes back to the same file whatever the
          // working directory is later. A file that fails to load leaves the default project.
          std::error_code ec;
          const std::filesystem::path absolute = std::filesystem::absolute(projectPath, ec);
          modDataIO::LoadProject(ec ? projectPath : absolute.string(), gProject);
        }
        modpublic::gDataIOErrorMsg = "The following error occurred while reading or writing data:";

        // Folders, fresh template copies and the site database path (each failure says so).
        if (!frmMain::PrepareDataFiles()) return;

        gUnitControls = std::make_unique<clsUnitControls>();
        result = StartResult::kReady;
      });
  return result;
}

void HelpOutcome(bool shown) {
  if (!shown) ui::host().messageBox(modpublic::HelpNotShownMessage(modpublic::gHelpFile), ui::kExclamation, "");
}

int Main(int argc, char** argv) {
  QApplication app(argc, argv);
  // QApplication takes the C library's locale from the environment; numbers in the program's
  // texts and files are always written with a point, so the C numeric locale is restored.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QString::fromStdString(clsProgram::ProductName()));
  ui::QtHost host;
  ui::ScopedHost scopedHost(host);
  help::QtHelpOpener opener(HelpOutcome);
  help::setOpener(&opener);

  // QApplication has taken its own options out of argv.
  const StartResult started = StartUp(CommandLineText(argc, argv));
  int exitCode = 1;
  if (started == StartResult::kReady) {
    {
      frmSplash splash;
      splash.exec();
    }
    frmMain form;
    frmMainWindow window(form);
    window.show();
    exitCode = app.exec();
  }
  help::setOpener(nullptr);
  gUnitControls.reset();
  // Other programs may work in the data folder from now on.
  modDataIO::ReleaseDataFolders();
  return exitCode;
}

}  // namespace Module1
