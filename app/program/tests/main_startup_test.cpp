// Start-up: the command line, the settings and the project it loads, the scratch folder it
// prepares, and what it leaves alone when the named file is not a project.
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/program/Module1.h"
#include "app/program/clsProgram.h"
#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "app/program/tests/main_fixture.h"
#include "controls/unitentry/csQuillet.h"
#include "kestrin_version.h"
#include "libs/testsupport/scoped_env.h"
#include "platform/savefile/user_folder.h"

namespace {

namespace fs = std::filesystem;
using modDataIO::gProject;
using modDataIO::gSettings;

TEST(CommandLine, ArgumentsJoinedTrimmedAndUnquoted) {
  const struct {
    std::vector<const char*> args;
    const char* text;
  } cases[] = {
      {{"vexon"}, ""},
      {{"vexon", "/p/Plant.vxn"}, "/p/Plant.vxn"},
      {{"vexon", "\"/p/My Plant.vxn\""}, "/p/My Plant.vxn"},
      {{"vexon", "/p/My", "Plant.vxn"}, "/p/My Plant.vxn"},
      {{"vexon", "  \"a\"b\"  "}, "ab"},
      {{"vexon", "\" /p/x.vxn \""}, "/p/x.vxn"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Module1::CommandLineText(static_cast<int>(c.args.size()), c.args.data()), c.text);
  }
}

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    home_ = fs::path(std::getenv("XDG_DATA_HOME"));
    fs::remove_all(home_ / "Kestrin");
    work_ = home_ / "startup-work";
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  fs::path Kestrin() const { return home_ / "Kestrin"; }

  ui::RecordingHost host_;
  ui::ScopedHost scoped_{host_};
  fs::path home_, work_;
};

TEST_F(StartUp, WithoutArgumentsUsesTheDefaultsAndPreparesTheScratchFolder) {
  gProject.ProjectName = "left over";
  gSettings.UnitType = 1;
  ASSERT_EQ(Module1::StartUp(""), Module1::StartResult::kReady);
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(gProject.ProjectName, "untitled");
  EXPECT_EQ(gProject.CityID, 79);
  EXPECT_EQ(gSettings.UnitType, 0);
  EXPECT_EQ(Module1::gSettingsFile, (Kestrin() / "GlobalSettings.xml").string());
  EXPECT_FALSE(fs::exists(Module1::gSettingsFile));  // written only when the window closes
  for (const char* file :
       {"CHL.DAT", "SYS.DAT", "WTH.DAT", "LOD.DAT", "TWR.DAT", "RPT.DAT", "ECO.DAT", "INX.MDB", "HW1.DAT"}) {
    EXPECT_TRUE(fs::exists(Kestrin() / "Temp" / file)) << file;
  }
  EXPECT_EQ(modDataIO::DataFolder(), (Kestrin() / "Temp").string() + "/");
  EXPECT_NE(Module1::gUnitControls, nullptr);
  EXPECT_EQ(modpublic::gUnits.CurrentUnitOfMeasure(), nENGLISH);
  EXPECT_EQ(modpublic::gDataIOErrorMsg, "The following error occurred while reading or writing data:");
}

TEST_F(StartUp, LoadsTheNamedProjectAndTheStoredSettings) {
  ProjectData project;
  modDataIO::InitProject(project);
  project.ProjectName = "Quoted Path Job";
  project.DesignWB = 76;
  const fs::path file = work_ / "my plant.vxn";
  ASSERT_TRUE(modDataIO::SaveProject(file.string(), project));
  fs::create_directories(Kestrin());
  SettingsData settings;
  modDataIO::InitSettings(settings);
  settings.UserName = "R. Engineer";
  settings.UnitType = 1;
  ASSERT_TRUE(modDataIO::SaveSettings((Kestrin() / "GlobalSettings.xml").string(), settings));

  const char* argv[] = {"vexon", "\"", file.c_str(), "\""};
  ASSERT_EQ(Module1::StartUp(Module1::CommandLineText(4, argv)), Module1::StartResult::kReady);
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(gProject.ProjectName, "Quoted Path Job");
  EXPECT_EQ(gProject.DesignWB, 76.0F);
  EXPECT_EQ(gProject.FilePath, file.string());
  EXPECT_EQ(gSettings.UserName, "R. Engineer");
  EXPECT_EQ(gSettings.UnitType, 1);
}

TEST_F(StartUp, AFileThatIsNotAProjectEndsTheProgramWithoutWritingAnything) {
  fs::create_directories(Kestrin());
  const fs::path settingsFile = Kestrin() / "GlobalSettings.xml";
  SettingsData settings;
  modDataIO::InitSettings(settings);
  settings.UserName = "as they were";
  ASSERT_TRUE(modDataIO::SaveSettings(settingsFile.string(), settings));
  const auto written = fs::last_write_time(settingsFile);
  const fs::path notProject = work_ / "readme.txt";
  std::ofstream(notProject) << "not a project";

  EXPECT_EQ(Module1::StartUp(notProject.string()), Module1::StartResult::kInvalidProject);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text, "The selected file is not a valid project file: " + notProject.string());
  EXPECT_EQ(host_.messages[0].style, ui::kOkOnly);
  EXPECT_FALSE(fs::exists(Kestrin() / "Temp"));
  EXPECT_EQ(fs::last_write_time(settingsFile), written);

  host_.messages.clear();
  EXPECT_EQ(Module1::StartUp((work_ / "missing.vxn").string()), Module1::StartResult::kInvalidProject);
  EXPECT_EQ(host_.messages.size(), 1u);
}

// XDG_DATA_HOME naming the program folder, a folder inside it (made or not), or a link into
// it: the start-up refuses the data folder before anything is created, with one message naming
// both folders, and the program folder stays as it was, byte for byte.
TEST_F(StartUp, ADataFolderInTheProgramFolderEndsTheProgramWithoutWritingAnything) {
  const fs::path program = work_ / "program";
  fs::create_directories(program / "data");
  std::ofstream(program / "ECO.DAT") << "shipped";
  fs::create_directory_symlink(program, work_ / "link");
  const auto before = FolderDigest(program);
  const std::string previousApp = modpublic::gAppPath;
  const std::string previousData = std::getenv("XDG_DATA_HOME");
  modpublic::gAppPath = program.string() + "/";
  for (const fs::path& data : {program, program / "data", program / "new", work_ / "link" / "data"}) {
    SCOPED_TRACE(data);
    host_.messages.clear();
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(Module1::StartUp(""), Module1::StartResult::kFailed);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text,
              "The per-user data folder " + data.string() + "/Kestrin/ is in the program folder " + program.string() +
                  ", which holds the program's own files: nothing is written there, and the program ends.\nSet "
                  "XDG_DATA_HOME to a folder outside the program folder, or unset it to use " +
                  modDataIO::GetUserProfileFolder() + ".local/share.");
    EXPECT_EQ(FolderDigest(program), before);
  }
  QWidget owner;
  RenderMessage(host_.messages[0], owner, "data_folder_in_program_folder");
  setenv("XDG_DATA_HOME", previousData.c_str(), 1);
  modpublic::gAppPath = previousApp;
}

// The per-user data folder's real problem, named before anything is created: a link on its way
// to a missing folder is named with that folder (the program-folder refusal where the missing
// folder lies in the program folder); where the program folder holds the default folder, the
// advice is to set XDG_DATA_HOME or HOME elsewhere, and unsetting XDG_DATA_HOME is no advice.
TEST_F(StartUp, TheDataFolderProblemIsNamedForWhatItIs) {
  const fs::path program = work_ / "program";
  const fs::path outside = work_ / "outside";
  fs::create_directories(program / "data");
  fs::create_directories(outside);
  std::ofstream(program / "ECO.DAT") << "shipped";
  fs::create_directory_symlink(program / "gone", work_ / "into");       // into the program folder
  fs::create_directory_symlink(work_ / "missing", outside / "away");    // to a missing folder outside
  fs::create_directory_symlink("../missing/deeper", outside / "rel");   // relative, its parent missing too
  fs::create_directory_symlink(outside / "away", outside / "chain");    // a link to the link
  fs::create_directory_symlink(program / "gone", outside / "Kestrin");  // the data folder itself
  const auto before = FolderDigest(work_);
  const std::string previousApp = modpublic::gAppPath;
  const std::string previousData = std::getenv("XDG_DATA_HOME");
  const bool hadHome = std::getenv("HOME") != nullptr;
  const std::string home = hadHome ? std::getenv("HOME") : "";
  modpublic::gAppPath = program.string() + "/";

  const std::string refused =
      ", which holds the program's own files: nothing is written there, and the program ends.\n";
  const std::string notCreated =
      ". Nothing is written, and the program ends.\nCreate that folder, or set "
      "XDG_DATA_HOME to another folder.";
  const auto viaLink = [](const fs::path& data, const fs::path& link, const fs::path& target) {
    return "The per-user data folder " + data.string() + "/Kestrin/ cannot be created: the link " + link.string() +
           " on its way points to the missing folder " + target.string();
  };
  const struct {
    std::optional<std::string> xdg;  // none: unset
    std::string home;
    std::string says;
  } cases[] = {
      {(work_ / "into").string(), home,
       viaLink(work_ / "into", work_ / "into", program / "gone") + ", and that folder is in the program folder " +
           program.string() + refused +
           "Set XDG_DATA_HOME to a folder outside the program folder, or unset it to use " + home + "/.local/share."},
      {(outside / "away").string(), home, viaLink(outside / "away", outside / "away", work_ / "missing") + notCreated},
      {(outside / "rel").string(), home,
       viaLink(outside / "rel", outside / "rel", work_ / "missing" / "deeper") + notCreated},
      {(outside / "chain").string(), home,
       viaLink(outside / "chain", outside / "chain", work_ / "missing") + notCreated},
      {(outside / "away" / "sub").string(), home,
       viaLink(outside / "away" / "sub", outside / "away", work_ / "missing") + notCreated},
      // ".." after the link: the system resolves the link first, and fails on it.
      {(outside / "away" / "..").string(), home,
       viaLink(outside / "away" / "..", outside / "away", work_ / "missing") + notCreated},
      {(outside / "away" / "x" / "..").string(), home,
       viaLink(outside / "away" / "x" / "..", outside / "away", work_ / "missing") + notCreated},
      {outside.string(), program.string(),
       "The per-user data folder " + outside.string() + "/Kestrin/ cannot be created: the link " +
           (outside / "Kestrin").string() + " on its way points to the missing folder " + (program / "gone").string() +
           ", and that folder is in the program folder " + program.string() + refused +
           "Set XDG_DATA_HOME to a folder outside the program folder."},
      // HOME in the program folder, XDG_DATA_HOME not in use: unsetting it would change nothing.
      {std::nullopt, program.string(),
       "The per-user data folder " + program.string() + "/.local/share/Kestrin/ is in the program folder " +
           program.string() + refused + "Set XDG_DATA_HOME (or HOME) to a folder outside the program folder."},
      {"", program.string() + "/data",
       "The per-user data folder " + program.string() + "/data/.local/share/Kestrin/ is in the program folder " +
           program.string() + refused + "Set XDG_DATA_HOME (or HOME) to a folder outside the program folder."},
      {"relative/data", program.string(),
       "The per-user data folder " + program.string() + "/.local/share/Kestrin/ is in the program folder " +
           program.string() + refused + "Set XDG_DATA_HOME (or HOME) to a folder outside the program folder."},
      // Both XDG_DATA_HOME and the default folder in the program folder.
      {(program / "data").string(), program.string(),
       "The per-user data folder " + program.string() + "/data/Kestrin/ is in the program folder " + program.string() +
           refused + "Set XDG_DATA_HOME to a folder outside the program folder."},
  };
  std::vector<ui::RecordingHost::Message> shown;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    host_.messages.clear();
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home.c_str(), 1);
    EXPECT_EQ(Module1::StartUp(""), Module1::StartResult::kFailed);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text, c.says);
    EXPECT_EQ(host_.messages[0].style, ui::kCritical);
    EXPECT_EQ(FolderDigest(work_), before);
    shown.push_back(host_.messages[0]);
  }
  QWidget owner;
  RenderMessage(shown[0], owner, "data_folder_link_into_program_folder");
  RenderMessage(shown[1], owner, "data_folder_link_missing");
  RenderMessage(shown[6], owner, "data_folder_home_in_program_folder");
  setenv("XDG_DATA_HOME", previousData.c_str(), 1);
  if (hadHome) setenv("HOME", home.c_str(), 1);
  modpublic::gAppPath = previousApp;
}

// Without a home folder that can be used (HOME unset or empty and the user database's folder
// unusable, or HOME itself unusable) the start-up ends before anything is created, naming HOME
// and the folder tried, whatever XDG_DATA_HOME names: the home folder is also the working
// folder. Nothing is made at the root of the file system. With HOME unset the user database's
// home folder is used (answered here through its test hook).
TEST_F(StartUp, WithoutAUsableHomeFolderNothingIsCreated) {
  const bool rootHadLocal = fs::exists("/.local");
  const auto before = FolderDigest(home_);
  const std::string xdg = home_.string();
  const std::string ends = ". Nothing is written, and the program ends.\nSet HOME to your home folder.";
  const struct {
    std::optional<std::string> home;      // nullopt: unset
    std::optional<std::string> database;  // nullopt: no account
    std::optional<std::string> xdg;       // nullopt: unset
    std::string says;
  } cases[] = {
      {std::nullopt, "/", std::nullopt,
       "No home folder can be used: HOME is not set, and the user database gives this account the home folder /, "
       "the root of the file system" +
           ends},
      {"", "/", xdg,
       "No home folder can be used: HOME is empty, and the user database gives this account the home folder /, "
       "the root of the file system" +
           ends},
      {std::nullopt, std::nullopt, xdg,
       "No home folder can be used: HOME is not set, and the user database has no account with the user id " +
           std::to_string(::getuid()) + ends},
      {"/", (work_ / "account").string(), std::nullopt,
       "No home folder can be used: HOME is /, the root of the file system" + ends},
      {"/", (work_ / "account").string(), xdg,
       "No home folder can be used: HOME is /, the root of the file system" + ends},
      {"relative/home", (work_ / "account").string(), std::nullopt,
       "No home folder can be used: HOME is relative/home, which is not an absolute path" + ends},
      {(work_ / "missing").string(), (work_ / "account").string(), xdg,
       "No home folder can be used: HOME is " + (work_ / "missing").string() + ", which does not exist" + ends},
  };
  std::vector<ui::RecordingHost::Message> shown;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home.value_or("(HOME unset)"));
    testsupport::ScopedEnv home("HOME", c.home);
    testsupport::ScopedEnv data("XDG_DATA_HOME", c.xdg);
    savefile::SetUserDatabaseHome([&] { return c.database; });
    host_.messages.clear();
    EXPECT_EQ(Module1::StartUp(""), Module1::StartResult::kFailed);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text, c.says);
    EXPECT_EQ(host_.messages[0].style, ui::kCritical);
    EXPECT_EQ(FolderDigest(home_), before);
    EXPECT_EQ(fs::exists("/.local"), rootHadLocal);
    shown.push_back(host_.messages[0]);
  }
  QWidget owner;
  RenderMessage(shown[0], owner, "no_home_folder");

  // HOME unset: the account's home folder in the user database holds the per-user data folder
  // and is the working folder.
  fs::create_directories(work_ / "account");
  testsupport::ScopedEnv home("HOME", std::nullopt);
  testsupport::ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  savefile::SetUserDatabaseHome([&] { return (work_ / "account").string(); });
  host_.messages.clear();
  EXPECT_EQ(Module1::StartUp(""), Module1::StartResult::kReady);
  EXPECT_TRUE(host_.messages.empty());
  const fs::path kestrin = work_ / "account" / ".local" / "share" / "Kestrin";
  EXPECT_EQ(Module1::gSettingsFile, (kestrin / "GlobalSettings.xml").string());
  EXPECT_EQ(modDataIO::DataFolder(), (kestrin / "Temp").string() + "/");
  EXPECT_TRUE(fs::exists(kestrin / "Temp" / "CHL.DAT"));
  EXPECT_EQ(gSettings.WorkingFolder, (work_ / "account").string() + "/");
  savefile::SetUserDatabaseHome(nullptr);
}

TEST(Program, IdentityTextsCarryTheProjectVersion) {
  const clsProgram program;
  // Shown as the major version and the minor in two digits; the developer version adds the
  // revision.
  EXPECT_EQ(program.version(), "1.00");
  EXPECT_EQ(program.version(), kestrin::kVersionText);
  EXPECT_EQ(program.Name(), "Kestrin");
  EXPECT_EQ(program.DeveloperVersion(), "1.0.0.0");
  EXPECT_NE(program.Comments().find(" v" + program.DeveloperVersion()), std::string::npos);
  EXPECT_FALSE(program.Disclaimer().empty());
  EXPECT_FALSE(program.Warning().empty());
  EXPECT_EQ(frmMain::MainCaption("untitled"), "Kestrin v" + std::string(kestrin::kVersionText) + " (untitled)");
}

TEST(Program, HelpPageHasAnAnchorForEveryContextId) {
  std::ifstream in(fs::path(KESTRIN_PROGRAM_DIR) / "VEXON.html");
  ASSERT_TRUE(in);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* id : {"ctx10000", "ctx31010", "ctx31020"}) {
    EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
  }
}

TEST(Program, SampleProjectIsAValidProjectOfAShippedCity) {
  const std::string sample = (fs::path(KESTRIN_PROGRAM_DIR) / "Sample.vxn").string();
  ui::RecordingHost host;
  ui::ScopedHost scoped(host);
  ASSERT_TRUE(modDataIO::IsValidProjectFile(sample));
  ProjectData p;
  ASSERT_TRUE(modDataIO::LoadProject(sample, p));
  EXPECT_EQ(p.CityName, "Chicago IAP");
  EXPECT_NE(p.ProjectName, "untitled");
}

}  // namespace
