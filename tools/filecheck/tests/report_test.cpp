// The numbered report file and the print layout.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "libs/testsupport/scoped_env.h"
#include "platform/savefile/user_folder.h"
#include "platform/ui/ui.h"
#include "tools/filecheck/FileInfo.h"
#include "tools/filecheck/modChecker.h"
#include "tools/filecheck/report_file.h"
#include "tools/filecheck/tests/fixture.h"

namespace {

namespace fs = std::filesystem;

// Tests the numbered report files and the print layout: which crcNNN.txt name comes next in a
// folder, writing a report without overwriting one, the report text for a fixed clock, the
// per-user folder that takes the report when the report folder cannot, and how grid rows are
// placed on printed pages. The MakeFileTest cases share the globals modChecker::g_crc and g_quiet,
// which SetUp resets, and they set HOME and XDG_DATA_HOME for the run, restoring them afterwards.
// FixedTime returns one fixed day at the given hour and minute, so every title line can be
// compared exactly.
std::tm FixedTime(int hour, int minute) {
  std::tm t{};
  t.tm_year = 2025 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

// Only names of the form "crc", three or more digits, ".txt" count, in either case. "crc12.txt"
// has two digits, "crc0001.txt.bak" has a suffix and "xcrc050.txt" a prefix, so in the third case
// only crc001 counts and the next number is 2.
TEST(NextReportNumber, LargestThreeOrMoreDigitNumberPlusOne) {
  struct Case {
    std::vector<std::string> files;
    long long next;
  };
  const Case cases[] = {
      {{}, 1},
      {{"crc001.txt", "crc007.txt"}, 8},
      {{"crc001.txt", "crcABC.txt", "crc12.txt", "crc0001.txt.bak", "xcrc050.txt"}, 2},
      {{"CRC005.TXT"}, 6},
      {{"crc999.txt"}, 1000},
      {{"crc999.txt", "crc1000.txt"}, 1001},
      {{"crc1234567890123456789.txt", "crc004.txt"}, 5},  // too long a number to count
  };
  // Each case gets a fresh folder, so no file from an earlier case is counted.
  for (const Case& c : cases) {
    fixture::TempDir dir;
    for (const auto& f : c.files) fixture::WriteFile(dir.path() / f, "x");
    EXPECT_EQ(report::NextReportNumber(dir.str() + "/"), c.next) << (c.files.empty() ? "" : c.files.back());
  }
  // Numbers are padded to three digits and wider ones are written in full: 8 gives crc008.txt,
  // 1000 gives crc1000.txt.
  EXPECT_EQ(report::ReportFileName(8), "crc008.txt");
  EXPECT_EQ(report::ReportFileName(1000), "crc1000.txt");
}

// crc999.txt already exists, so the first report is crc1000.txt and the second crc1001.txt. The
// old file keeps its text.
TEST(WriteReportFile, NeverOverwritesAReport) {
  fixture::TempDir dir;
  fixture::WriteFile(dir.path() / "crc999.txt", "old");
  const std::string folder = dir.str() + "/";
  const auto first = report::WriteReportFile(folder, "first");
  const auto second = report::WriteReportFile(folder, "second");
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_EQ(first.path, folder + "crc1000.txt");
  EXPECT_EQ(second.path, folder + "crc1001.txt");
  EXPECT_EQ(fixture::ReadAll(dir.path() / "crc999.txt"), "old");
  EXPECT_EQ(fixture::ReadAll(first.path), "first");

  // The folder path runs through a plain file, so the write fails and its error text carries the
  // system's reason.
  const auto blocked = report::WriteReportFile(folder + "crc999.txt/", "x");
  EXPECT_FALSE(blocked.ok);
  EXPECT_NE(blocked.error.find("Not a directory"), std::string::npos);
}

// The hour uses a 12-hour clock: hour 0 prints as 12 AM, hour 12 as 12 PM and hour 23 as 11 PM.
// Minutes always take two digits.
TEST(ReportFileText, TitleTimesAndEmptyList) {
  EXPECT_EQ(report::TitleLine(FixedTime(0, 5)), "Tolvane 32-Bit File Integrity Verification 03-07-2025, 12:05 AM");
  EXPECT_EQ(report::TitleLine(FixedTime(12, 0)), "Tolvane 32-Bit File Integrity Verification 03-07-2025, 12:00 PM");
  EXPECT_EQ(report::TitleLine(FixedTime(23, 59)), "Tolvane 32-Bit File Integrity Verification 03-07-2025, 11:59 PM");

  // A grid holding only its header row gives the title, the running line, a blank line, the error
  // line and the header line. Every line ends in CRLF, and each header is followed by a tab.
  checker::Grid grid(1);
  for (int c = 0; c < checker::kColumnCount; ++c) grid[0][c] = checker::kColumnHeaders[c];
  EXPECT_EQ(report::ReportFileText(grid, FixedTime(9, 30), "TestOS", "/l/SETUP.CRC", "Unable to open input file"),
            "Tolvane 32-Bit File Integrity Verification 03-07-2025, 09:30 AM\r\n"
            "Running under TestOS with file /l/SETUP.CRC\r\n"
            "\r\n"
            "Unable to open input file\r\n"
            "File #\tName\tStatus\tPath\tVersion Found\tVersion Shipped\tOriginal Size\tCurrent Size\t\r\n");
}

// Resets the report folder and quiet mode before each test, so neither leaks from an earlier test
// into the next.
class MakeFileTest : public fixture::CheckerTest {
 protected:
  void SetUp() override {
    modChecker::g_crc.clear();
    modChecker::g_quiet = 0;
  }
};

// crc004.txt is already in the report folder, so this report becomes crc005.txt. The clock at
// 14:05 prints as 02:05 PM, and exactly one box announces the new file.
TEST_F(MakeFileTest, FixtureReportByteForByte) {
  const std::string list = fixture::MakeInstallation(dir_.path());
  fixture::WriteFile(dir_.path() / "disk1" / "crc004.txt", "earlier report");
  modChecker::g_crc = dir_.str() + "/disk1/";
  FileInfo info;
  info.SetClock([] { return FixedTime(14, 5); });
  info.SetOsDisplayName("TestOS 1.0");
  ASSERT_TRUE(fixture::LoadAndVerify(info, list));
  const std::string written = info.cmdMakeFile_Click();
  EXPECT_EQ(written, dir_.str() + "/disk1/crc005.txt");
  EXPECT_EQ(fixture::ReadAll(written), "Tolvane 32-Bit File Integrity Verification 03-07-2025, 02:05 PM\r\n" +
                                           fixture::ExpectedReportBody(dir_.str(), "TestOS 1.0"));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text, "File created: \n" + written);
}

// The report folder is a plain file, so every report has to fall back to the per-user folder.
TEST_F(MakeFileTest, UnwritableFolderFallsBackOrIsReported) {
  fixture::WriteFile(dir_.path() / "plain", "a file, not a folder");
  modChecker::g_crc = dir_.str() + "/plain/";
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string saved = oldData != nullptr ? oldData : "";
  FileInfo info;
  info.InitGrid();

  // The per-user folder takes the report.
  setenv("XDG_DATA_HOME", (dir_.str() + "/user").c_str(), 1);
  // The per-user folder is XDG_DATA_HOME plus "Kestrin/", and it is created there when missing.
  EXPECT_EQ(info.cmdMakeFile_Click(), dir_.str() + "/user/Kestrin/crc001.txt");

  // Neither folder can take it: the failure is shown, naming each folder with its reason,
  // nothing else happens.
  setenv("XDG_DATA_HOME", (dir_.str() + "/plain/user").c_str(), 1);
  // XDG_DATA_HOME now also leads through the plain file, so both places fail and one box must give
  // both reasons.
  host_.messages.clear();
  EXPECT_EQ(info.cmdMakeFile_Click(), "");
  ASSERT_EQ(host_.messages.size(), 1u);
  const std::string reasons[] = {
      "Unable to create the report file " + dir_.str() + "/plain/crc001.txt: Not a directory",
      "Unable to create the per-user folder " + dir_.str() + "/plain/user/Kestrin/: Not a directory"};
  for (const std::string& reason : reasons)
    EXPECT_NE(host_.messages[0].text.find(reason), std::string::npos) << host_.messages[0].text;

  // Unattended: no box, the run ends with the list-or-report exit code, the folders tried go
  // to stderr and the verdict to stdout.
  modChecker::g_quiet = 1;
  // Quiet mode shows no box, so host_.messages has to stay empty.
  host_.messages.clear();
  const std::string list = fixture::MakeInstallation(dir_.path());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Files failed as well, but the exit code is the one for a list or report failure, because the
  // report could not be written.
  EXPECT_EQ(info.DoItQuiet(list), FileInfo::kExitListOrReportFailed);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(out,
            "5 files checked, 3 failed\n"
            "failed: changed.dat: B2288182\n"
            "failed: missing.ocx: File Not Found\n"
            "failed: locked.bin: Input/output error\n");
  for (const std::string& reason : reasons) EXPECT_NE(err.find(reason), std::string::npos) << err;

  // A file whose section lost its CRC is neither checked nor failed, and says so.
  std::string cut = fixture::ReadAll(list);
  // Removes the 14 characters "CRC=CBF43926\r\n" from good.dll's section. The list then yields 4
  // checked files, and good.dll is reported as not checked rather than failed.
  cut.replace(cut.find("CRC=CBF43926\r\nSize=9\r\nVERSION"), 14, "");
  fixture::WriteFile(list, cut);
  FileInfo again;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(again.DoItQuiet(list), FileInfo::kExitListOrReportFailed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "4 files checked, 3 failed\n"
            "failed: changed.dat: B2288182\n"
            "failed: missing.ocx: File Not Found\n"
            "failed: locked.bin: Input/output error\n"
            "not checked: good.dll: No CRC in the list\n");
  // Ends the stderr capture started above; its text is not checked here.
  testing::internal::GetCapturedStderr();
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

// XDG_DATA_HOME names the program folder, or a folder inside it, or one that a link leads
// into it: the per-user folder is refused there, nothing is made in the program folder, and
// the report cannot be written anywhere.
TEST_F(MakeFileTest, ThePerUserFolderIsNeverInTheProgramFolder) {
  // The program folder holds a data folder, and "link" is a directory link to the program folder,
  // so a path under it leads inside.
  const fs::path program = dir_.path() / "program";
  fs::create_directories(program / "data");
  fs::create_directory_symlink(program, dir_.path() / "link");
  fixture::WriteFile(dir_.path() / "plain", "a file, not a folder");
  modChecker::g_crc = dir_.str() + "/plain/";
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string saved = oldData != nullptr ? oldData : "";
  // The three values are the program folder itself, a folder inside it and a path through the link
  // into it. Each one must be refused.
  for (const std::string& data : {program.string(), program.string() + "/data", dir_.str() + "/link/new"}) {
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    FileInfo info;
    info.SetProgramFolder(program.string());
    info.InitGrid();
    host_.messages.clear();
    EXPECT_EQ(info.cmdMakeFile_Click(), "") << data;
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(
        host_.messages[0].text.find("The per-user folder " + data + "/Kestrin/ is in the program folder " +
                                    program.string() + ", which holds the program's own files: it takes no report"),
        std::string::npos)
        << host_.messages[0].text;
    std::vector<std::string> inProgram;
    // After each case the program folder must still hold only "data", so no per-user folder was
    // created in it.
    for (const auto& e : fs::recursive_directory_iterator(program)) inProgram.push_back(e.path().string());
    EXPECT_EQ(inProgram, std::vector<std::string>{(program / "data").string()}) << data;
  }
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

// The per-user folder that takes the report where the report folder cannot is the program's,
// taken by the same rule: XDG_DATA_HOME, else in the home folder, HOME or, where HOME is unset or
// empty, the user database's (answered here through its test hook). A home folder that cannot be
// used, or a link to a missing folder on the way, is named for what it is, and nothing is made.
TEST_F(MakeFileTest, ThePerUserFolderIsNamedForItsRealProblem) {
  const fs::path program = dir_.path() / "program";
  fs::create_directories(program);
  fixture::WriteFile(dir_.path() / "plain", "a file, not a folder");
  fs::create_directories(dir_.path() / "account");
  // Both links point to folders that do not exist, and "into" points to one inside the program
  // folder.
  fs::create_directory_symlink(dir_.path() / "gone", dir_.path() / "dlx");
  fs::create_directory_symlink(program / "gone", dir_.path() / "into");
  modChecker::g_crc = dir_.str() + "/plain/";
  // Records whether /.local existed, so the cases whose home is / can show that nothing was
  // created at the root.
  const bool rootHadLocal = fs::exists("/.local");
  const std::string account = (dir_.path() / "account").string();
  const std::string written = account + "/.local/share/Kestrin/";
  const std::string failed = "No report file could be written.\nUnable to create the report file " + dir_.str() +
                             "/plain/crc001.txt: Not a directory.\n";
  const std::string noFolder = "There is no per-user folder: XDG_DATA_HOME names none; ";
  const std::string viaLink = " cannot be created: the link " + dir_.str() +
                              "/dlx on its way points to the missing folder " + dir_.str() + "/gone.";
  const struct {
    std::optional<std::string> home;      // nullopt: unset
    std::optional<std::string> database;  // nullopt: no account
    std::optional<std::string> xdg;       // nullopt: unset
    std::string report;                   // "": none written
    std::string says;                     // the message where none was written
  } cases[] = {
      {std::nullopt, account, std::nullopt, written + "crc001.txt", ""},
      {"", account, "relative/ignored", written + "crc002.txt", ""},
      {std::nullopt, "/", std::nullopt, "",
       noFolder + "HOME is not set, and the user database gives this account the home folder /, the root of the file "
                  "system."},
      {"", std::nullopt, std::nullopt, "",
       noFolder + "HOME is empty, and the user database has no account with the user id " + std::to_string(::getuid()) +
           "."},
      {"/", account, std::nullopt, "", noFolder + "HOME is /, the root of the file system."},
      {"relative/home", account, "", "", noFolder + "HOME is relative/home, which is not an absolute path."},
      {account, account, dir_.str() + "/dlx", "", "The per-user folder " + dir_.str() + "/dlx/Kestrin/" + viaLink},
      {account, account, dir_.str() + "/dlx/..", "",
       "The per-user folder " + dir_.str() + "/dlx/../Kestrin/" + viaLink},
      {account, account, dir_.str() + "/into", "",
       "The per-user folder " + dir_.str() + "/into/Kestrin/ cannot be created: the link " + dir_.str() +
           "/into on its way points to the missing folder " + (program / "gone").string() +
           ", and that folder is in the program folder " + program.string() +
           ", which holds the program's own files: it takes no report."},
  };
  // Each case sets HOME and XDG_DATA_HOME only for its own scope and answers the user-database
  // lookup through the test hook.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home.value_or("(HOME unset)") + " " + c.xdg.value_or("(XDG_DATA_HOME unset)"));
    testsupport::ScopedEnv home("HOME", c.home);
    testsupport::ScopedEnv data("XDG_DATA_HOME", c.xdg);
    savefile::SetUserDatabaseHome([&] { return c.database; });
    FileInfo info;
    info.SetProgramFolder(program.string());
    info.InitGrid();
    host_.messages.clear();
    // When a report is written, the only box announces it. Otherwise the box gives the
    // report-folder failure followed by the per-user folder's problem.
    EXPECT_EQ(info.cmdMakeFile_Click(), c.report);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text, c.report.empty() ? failed + c.says : "File created: \n" + c.report);
    // No case may create the missing link targets, anything in the program folder, or anything at
    // the root.
    EXPECT_FALSE(fs::exists(dir_.path() / "gone"));
    EXPECT_TRUE(fs::is_empty(program));
    EXPECT_EQ(fs::exists("/.local"), rootHadLocal);
  }
  // Clears the hook so later tests use the real user database.
  savefile::SetUserDatabaseHome(nullptr);
}

// Widths in twips of a monospaced font: 100 per character.
int FixedWidth(const std::string& s) { return static_cast<int>(s.size()) * 100; }

// Three data rows sit under the header. Each row has a long Section text that must never be
// printed.
TEST(LayoutPrint, ColumnsAlignmentAndPages) {
  checker::Grid grid(1);
  for (int c = 0; c < checker::kColumnCount; ++c) grid[0][c] = checker::kColumnHeaders[c];
  for (int r = 1; r <= 3; ++r) {
    checker::GridRow row;
    row[checker::kColNumber] = std::to_string(r);
    row[checker::kColName] = "file" + std::to_string(r);
    row[checker::kColOriginalSize] = "9";
    row[checker::kColCurrentSize] = "1,000";
    row[checker::kColSection] = "a much longer section text that is never printed";
    grid.push_back(row);
  }
  // A column is as wide as its widest text plus 200: "File #" is 6 characters, so 600 + 200, and
  // "Current Size" is 12, so 1200 + 200.
  const std::vector<int> widths = report::MeasurePrintColumns(grid, FixedWidth);
  EXPECT_EQ(widths[checker::kColNumber], 600 + 200);        // "File #"
  EXPECT_EQ(widths[checker::kColCurrentSize], 1200 + 200);  // "Current Size"

  // Page height such that the break comes after the second row (y = 1440, 1740; 1740 + 2000 > 3500).
  const auto items = report::LayoutPrint(grid, widths, FixedWidth, 300, 3500);
  // Four rows of 8 printed columns each; the Section column gives no item.
  ASSERT_EQ(items.size(), 4u * 8u);
  std::vector<int> left(8);
  int x = 0;
  // Columns start at a left margin of 720 twips, and each following column begins after the
  // previous width plus a 200 gap.
  for (int c = 0; c < 8; ++c) {
    left[c] = 720 + x;
    x += widths[c] + 200;
  }
  for (const auto& item : items) EXPECT_NE(item.text, grid[1][checker::kColSection]);
  const auto at = [&](int row, int col) { return items[static_cast<size_t>(row * 8 + col)]; };
  // Column 0 is right-aligned on screen but fixed, so it prints from its left edge.
  EXPECT_EQ(at(1, 0).x, left[0]);
  EXPECT_EQ(at(1, 1).x, left[1]);
  // Sizes are right-aligned: "9" is 100 wide, so it starts 100 before the column's right edge, and
  // "1,000" starts 500 before it.
  EXPECT_EQ(at(1, 6).x, left[6] + widths[6] - 100);
  EXPECT_EQ(at(1, 7).x, left[7] + widths[7] - 500);
  // Header cells print bold. In row 2 the number cell prints bold and the name cell next to it
  // does not.
  EXPECT_TRUE(at(0, 3).bold && at(2, 0).bold && !at(2, 1).bold);
  // Rows step 300 down from 1440. The third grid row moves to page 1 and starts again at 1440, and
  // the next row follows at 1740.
  EXPECT_EQ(at(0, 0).y, 1440);
  EXPECT_EQ(at(1, 0).y, 1740);
  EXPECT_EQ(at(1, 0).page, 0);
  EXPECT_EQ(at(2, 0).page, 1);
  EXPECT_EQ(at(2, 0).y, 1440);
  EXPECT_EQ(at(3, 0).page, 1);
  EXPECT_EQ(at(3, 0).y, 1740);
}

}  // namespace
