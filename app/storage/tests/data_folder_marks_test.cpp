// Programs on computers that share a data folder whose locks stay on each computer: every
// lock call is granted (ActAsAnotherComputer), so only the programs' marks and the run's stamp
// tell them apart. A second program is refused at its start, a program that ended without
// cleaning up stops counting after a while, and a run during which another program used the
// folder fails, naming it.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "app/storage/tests/storage_fixture.h"

using namespace modDataIO;
using namespace std::chrono_literals;

namespace {

// What a child program did: its result and the text of its one box ("" for none).
struct Outcome {
  bool ok = false;
  std::string box;
  int status = -1;
};

// Runs `body` in a forked child acting as a program on the computer `computer`. The child
// ends as a program that is killed (`killed`: leaving its mark), or as one that ends normally.
// `go`, when given, is a pipe end the child waits on before it starts.
Outcome InChild(const std::string& computer, const std::function<bool()>& body, bool killed = false, int go = -1) {
  int answer[2];
  if (pipe(answer) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    alarm(20);  // a child that hangs ends, and fails the test
    ActAsAnotherComputer(computer);
    ui::RecordingHost host;
    ui::ScopedHost scoped(host);
    char c = 0;
    if (go >= 0) (void)!read(go, &c, 1);
    const bool ok = body();
    std::string text = ok ? "1" : "0";
    for (const auto& m : host.messages) text += m.text + "\x1f";
    (void)!write(answer[1], text.data(), text.size());
    close(answer[1]);
    if (!killed) ReleaseDataFolders();
    _exit(0);
  }
  close(answer[1]);
  std::string text;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(answer[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(answer[0]);
  Outcome out;
  waitpid(child, &out.status, 0);
  out.ok = text.rfind('1', 0) == 0;
  if (!text.empty()) out.box = text.substr(1);
  if (!out.box.empty() && out.box.back() == '\x1f') out.box.pop_back();
  return out;
}

std::string HostName() {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  return host;
}

// In a forked child: goes on as the ordinary user 1000 when it runs as root (who reads every
// file whatever its bits), with `folder` made that user's.
void AsOrdinaryUser(const std::string& folder) {
  if (geteuid() != 0) return;
  if (chown(folder.c_str(), 1000, 1000) != 0 || setgroups(0, nullptr) != 0 || setresgid(1000, 1000, 1000) != 0 ||
      setresuid(1000, 1000, 1000) != 0)
    _exit(99);
}

// Sets a file's time (not a link's target's) `age` before now; a negative age is ahead.
void Age(const std::string& path, std::chrono::seconds age) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec -= age.count();
  const struct timespec times[2] = {now, now};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The fields of a program on another system, born long ago: its mark counts while fresh.
std::string ForeignFields(bool withProcess = true) {
  return std::string("id=0123456789abcdef0123456789abcdef\ncomputer=lab-3\n") + (withProcess ? "process=4711\n" : "") +
         "system=a computer elsewhere\nstart=99\nstarted=2026-12-12 09:14:02\n";
}

int Marks(const std::string& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".mark" ? 1 : 0;
  return n;
}

// The path of a folder's one mark ("" for none).
std::string OnlyMark(const std::string& folder) {
  std::string mark;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".mark") mark = e.path().string();
  return mark;
}

}  // namespace

class DataFolderMarks : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // A folder this process has never held, also when the tests are repeated.
    static int runs = 0;
    folder_ = dir_ + "Temp" + std::to_string(++runs) + "/";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    SetDataFolderMarkTimes(18s, 3min);
    StorageTest::TearDown();
  }
  std::string folder_;
};

// This program holds the folder; a program on another computer, granted the lock, is refused
// by this program's mark, with a box naming this program and when its mark would stop counting.
TEST_F(DataFolderMarks, AProgramOnAnotherComputerIsRefusedAtItsStart) {
  ASSERT_TRUE(bLockDataFolder(folder_));
  const auto before = ReadAll(folder_ + "Kestrin.run");
  const Outcome other = InChild("B", [this] { return bLockDataFolder(folder_); });
  EXPECT_FALSE(other.ok);
  const std::string expected = "The data folder " + folder_ + " is in use by another Kestrin program: process " +
                               std::to_string(getpid()) + " on the computer " + HostName() + ", started ";
  EXPECT_EQ(other.box.rfind(expected, 0), 0u) << other.box;
  EXPECT_NE(other.box.find(". Only one program at a time can work in it: close the other one and try again. "
                           "Nothing was changed.\nIf that program no longer runs (it was ended without closing, or "
                           "its computer was switched off or lost the folder), its mark " +
                           folder_ + "Kestrin-"),
            std::string::npos)
      << other.box;
  EXPECT_NE(other.box.find(", 3 minutes after its last sign of life: start Kestrin again then, or delete that file "
                           "first."),
            std::string::npos)
      << other.box;
  // It left nothing: one mark, and the stamp as it was; this program's runs go on.
  EXPECT_EQ(Marks(folder_), 1);
  EXPECT_EQ(ReadAll(folder_ + "Kestrin.run"), before);
  EXPECT_TRUE(bLockDataFolder(folder_));
  EXPECT_TRUE(host_.messages.empty());
}

// Two programs on two computers start at the same moment, again and again: exactly one holds
// the folder, and the other's box names it.
TEST_F(DataFolderMarks, OfTwoProgramsStartingTogetherOneHoldsTheFolder) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string folder = folder_ + std::to_string(round) + "/";
    std::filesystem::create_directories(folder);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    Outcome a, b;
    std::thread first([&] {
      a = InChild(
          "A", [&] { return bLockDataFolder(folder); }, true, go[0]);
    });
    std::thread second([&] {
      b = InChild(
          "B", [&] { return bLockDataFolder(folder); }, true, go[0]);
    });
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    first.join();
    second.join();
    close(go[0]);
    close(go[1]);
    ASSERT_NE(a.ok, b.ok) << a.box << " / " << b.box;
    const Outcome& refused = a.ok ? b : a;
    EXPECT_EQ(refused.box.rfind("The data folder " + folder + " is in use by another Kestrin program: process ", 0), 0u)
        << refused.box;
    EXPECT_EQ(Marks(folder), 1);  // the holder's, left as a killed program leaves it
  }
}

// A program killed on another computer leaves its mark. It keeps the folder only until the
// mark is older than the limit; then the next program takes the folder and removes it.
TEST_F(DataFolderMarks, AMarkLeftBehindStopsCountingAfterTheLimit) {
  SetDataFolderMarkTimes(1h, 1500ms);
  const Outcome killed = InChild(
      "B", [this] { return bLockDataFolder(folder_); }, true);
  ASSERT_TRUE(killed.ok) << killed.box;
  ASSERT_EQ(Marks(folder_), 1);
  EXPECT_FALSE(bLockDataFolder(folder_));
  const std::string box = TakeMessage();
  EXPECT_NE(box.find(" no longer counts from "), std::string::npos) << box;
  std::this_thread::sleep_for(1700ms);
  EXPECT_TRUE(bLockDataFolder(folder_));
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(Marks(folder_), 1);  // this program's only
}

// On this computer a program's mark counts while its process lives: a killed one's mark is
// passed over at once, even where the lock calls are granted to everyone.
TEST_F(DataFolderMarks, OnThisComputerAKilledProgramsMarkCountsNoLonger) {
  const Outcome killed = InChild(
      "", [this] { return bLockDataFolder(folder_); }, true);
  ASSERT_TRUE(killed.ok) << killed.box;
  ASSERT_EQ(Marks(folder_), 1);
  EXPECT_TRUE(bLockDataFolder(folder_));
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(Marks(folder_), 1);
}

// Two computers may have the same name and the programs on them the same process number
// (containers): a mark is another program's by its id alone.
TEST_F(DataFolderMarks, AMarkWithThisComputersNameAndProcessNumberIsAnotherProgram) {
  ASSERT_TRUE(bLockDataFolder(folder_));
  const std::string mark = ReadAll(OnlyMark(folder_));
  ASSERT_FALSE(mark.empty());
  // The same computer name and process number, another system, born earlier.
  std::string twin;
  std::istringstream lines(mark);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("id=", 0) == 0) line = "id=00000000000000000000000000000000";
    if (line.rfind("system=", 0) == 0) line = "system=a container elsewhere";
    if (line.rfind("born=", 0) == 0) line = "born=1.000000000";
    twin += line + "\n";
  }
  WriteAll(folder_ + "Kestrin-00000000000000000000000000000000.mark", twin);
  EXPECT_FALSE(bLockDataFolder(folder_));
  EXPECT_EQ(TakeMessage().rfind("Another Kestrin program, process " + std::to_string(getpid()) + " on the computer " +
                                    HostName() + ", started ",
                                0),
            0u);
  EXPECT_EQ(DataFolderDisturbance(), "another Kestrin program used the data folder during the run");
}

// This computer slept past the limit: a program on another computer took the folder and ran
// there. This program's run in progress fails, naming it; the next run, begun with that one
// gone, holds the folder again.
TEST_F(DataFolderMarks, ARunDuringWhichAnotherProgramUsedTheFolderFails) {
  SetDataFolderMarkTimes(1h, 300ms);
  ASSERT_TRUE(bBeginDataFolderRun(folder_));
  std::this_thread::sleep_for(500ms);
  pid_t otherPid = 0;
  const Outcome other = InChild("B", [&] {
    otherPid = getpid();
    return bBeginDataFolderRun(folder_) && bLockDataFolder(folder_);
  });
  ASSERT_TRUE(other.ok) << other.box;
  const std::string stamp = ReadAll(folder_ + "Kestrin.run");
  ASSERT_NE(stamp.find("computer=" + HostName()), std::string::npos) << stamp;

  EXPECT_FALSE(bLockDataFolder(folder_));
  const std::string box = TakeMessage();
  EXPECT_EQ(box.rfind("Another Kestrin program, process ", 0), 0u) << box;
  EXPECT_NE(box.find(" used the data folder " + folder_ +
                     " during this run, so its results could hold that program's numbers: none are shown, and the "
                     "last report and summary CSV file stay as they were. Only one program at a time can work in a "
                     "data folder: close one of the two programs, then run the reports again."),
            std::string::npos)
      << box;
  EXPECT_EQ(DataFolderDisturbance(), "another Kestrin program used the data folder during the run");
  EXPECT_FALSE(bLockDataFolder(folder_));  // every later check of that run fails too
  host_.messages.clear();

  EXPECT_TRUE(bBeginDataFolderRun(folder_));
  EXPECT_EQ(DataFolderDisturbance(), "");
  EXPECT_TRUE(bLockDataFolder(folder_));
  EXPECT_TRUE(host_.messages.empty());
}

// Marks that hold nothing: something other than a file, and a mark without its fields that is
// older than the moment it takes to write them, or dated far ahead, as a program killed while
// making it or a share that lost its contents leaves it. The next program starts without
// waiting on any of them (a FIFO would make it wait for a writer for ever) and removes them.
TEST_F(DataFolderMarks, MarksThatHoldNothingLetTheNextProgramInAndAreRemoved) {
  SetDataFolderMarkTimes(18s, 3min, 300ms);
  std::mt19937 random(62);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const auto file = [](std::string text) { return [text](const std::string& p) { WriteAll(p, text); }; };
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    std::chrono::seconds age;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, 0s},
      {"a socket", [](const std::string& p) { ASSERT_EQ(mknod(p.c_str(), S_IFSOCK | 0644, 0), 0); }, 0s},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, 0s},
      {"a symbolic link", [](const std::string& p) { std::filesystem::create_symlink("Kestrin.run", p); }, 0s},
      {"empty, just made", file(""), 0s},
      {"empty, made a minute ago", file(""), 60s},
      {"empty, dated a day ahead", file(""), -24h},
      {"3,000 random bytes", file(noise), 60s},
      {"fields without born=", file(ForeignFields()), 60s},
      {"fields with a damaged born=", file(ForeignFields() + "born=1.x\n"), 60s},
      {"another computer's, dated a day ahead", file(ForeignFields() + "born=1.000000000\n"), -24h},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = folder_ + std::to_string(++n) + "/";
    std::filesystem::create_directories(folder);
    const std::string mark = folder + "Kestrin-left.mark";
    c.make(mark);
    Age(mark, c.age);
    const Outcome next = InChild("", [&] { return bLockDataFolder(folder); });
    EXPECT_TRUE(next.ok) << next.box << " (status " << next.status << ")";
    EXPECT_EQ(next.box, "");
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(mark, ec))) << "left over, not removed";
  }
}

// A mark that counts and makes the program refuse: the box names that file, says from when
// it stops counting and that deleting it lets the program in; which it does. A mark that
// cannot be read is never taken to be absent (ordinary user: root reads every file).
TEST_F(DataFolderMarks, AMarkThatRefusesTheProgramIsNamedWithTheWayIn) {
  const struct {
    const char* name;
    std::string text;
    mode_t mode;
    std::string who;
  } cases[] = {
      {"that cannot be read", ForeignFields() + "born=1.000000000\n", 0, " cannot be read (Permission denied)"},
      {"without its process line", ForeignFields(false) + "born=1.000000000\n", 0644, " names no process"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = folder_ + std::to_string(++n) + "/";
    std::filesystem::create_directories(folder);
    const std::string mark = folder + "Kestrin-0123456789abcdef0123456789abcdef.mark";
    WriteAll(mark, c.text);
    ASSERT_EQ(chmod(mark.c_str(), c.mode), 0);
    const auto start = [&] {
      AsOrdinaryUser(folder);
      return bLockDataFolder(folder);
    };
    const Outcome refused = InChild("", start);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.box.rfind("The data folder " + folder + " is in use by another Kestrin program: one whose mark " +
                                    mark + c.who + ". ",
                                0),
              0u)
        << refused.box;
    EXPECT_NE(refused.box.find("its mark " + mark + " no longer counts from "), std::string::npos) << refused.box;
    EXPECT_NE(refused.box.find("start Kestrin again then, or delete that file first."), std::string::npos);
    std::filesystem::remove(mark);
    const Outcome in = InChild("", start);
    EXPECT_TRUE(in.ok) << in.box;
  }
}

// The run stamp: the program writes it so that it can read it, whatever the bits of the one
// it replaces (a stamp no one can read, left by another user). A stamp that then tells
// nothing fails the run's check, naming the file, and is never taken to be absent or to be
// another program's; one that is not a file does not make the check wait.
TEST_F(DataFolderMarks, ARunStampThatTellsNothingFailsTheCheckNamingIt) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string problem;
  } cases[] = {
      {"unreadable", [](const std::string& p) { ASSERT_EQ(chmod(p.c_str(), 0), 0); },
       "cannot be read (Permission denied)"},
      {"a FIFO",
       [](const std::string& p) {
         std::filesystem::remove(p);
         ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
       },
       "is a FIFO, not a file"},
      {"a folder",
       [](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       },
       "is a folder, not a file"},
      {"damaged", [](const std::string& p) { WriteAll(p, "\x01\x02garbage=\n"); },
       "was changed and names no program (its id or process line is missing)"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = folder_ + std::to_string(++n) + "/";
    const std::string stamp = folder + "Kestrin.run";
    std::filesystem::create_directories(folder);
    WriteAll(stamp, "id=an older program's\n");
    ASSERT_EQ(chmod(stamp.c_str(), 0), 0);
    const Outcome run = InChild("", [&] {
      AsOrdinaryUser(folder);
      struct stat st {};
      if (!bBeginDataFolderRun(folder) || stat(stamp.c_str(), &st) != 0 || (st.st_mode & 07777) != 0644) return false;
      c.make(stamp);
      return !bLockDataFolder(folder) && DataFolderDisturbance() ==
                                             "whether another Kestrin program used the data folder during the run "
                                             "cannot be told";
    });
    EXPECT_TRUE(run.ok) << run.box << " (status " << run.status << ")";
    EXPECT_EQ(run.box, "Whether another Kestrin program used the data folder " + folder +
                           " during this run cannot be told: its run stamp " + stamp + " " + c.problem +
                           ". So the run's results could hold another program's numbers: none are shown, and the last "
                           "report and summary CSV file stay as they were. Delete that file, then run the reports "
                           "again.");
  }
}

// Something other than a file where the program keeps its lock file or its stamp: the box
// says what it is and what to do.
TEST_F(DataFolderMarks, AFolderOrFifoInPlaceOfTheProgramsOwnFileIsNamedWithWhatToDo) {
  int n = 0;
  for (const char* name : {"Kestrin.lock", "Kestrin.run"}) {
    for (const bool fifo : {true, false}) {
      SCOPED_TRACE(std::string(name) + (fifo ? " FIFO" : " folder"));
      const std::string folder = folder_ + std::to_string(++n) + "/";
      std::filesystem::create_directories(folder);
      const std::string path = folder + name;
      if (fifo)
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      else
        std::filesystem::create_directory(path);
      const Outcome start = InChild("", [&] { return bLockDataFolder(folder); });
      EXPECT_FALSE(start.ok);
      EXPECT_NE(start.box.find("Not a file: " + path + " is " + (fifo ? "a FIFO" : "a folder") +
                               ", where Kestrin keeps a file of its own. Remove it, then try again."),
                std::string::npos)
          << start.box;
    }
  }
}

// A scratch file that fails to read after another program took the folder (this computer
// slept) was that program's doing: only the box naming it is shown, and the run is failed.
TEST_F(DataFolderMarks, AScratchFileFailingAfterAnotherProgramTookTheFolderShowsOnlyThatProgram) {
  SetDataFolderMarkTimes(1h, 300ms);
  ASSERT_TRUE(bBeginDataFolderRun(folder_));
  ASSERT_TRUE(bCalcWriteHeaderData(folder_));
  std::this_thread::sleep_for(500ms);
  const Outcome other = InChild("B", [this] {
    if (!bBeginDataFolderRun(folder_)) return false;
    WriteAll(folder_ + "CAL.DAT", "being rewritten");
    return true;
  });
  ASSERT_TRUE(other.ok) << other.box;
  PLVSummaryData summary;
  auto profile = std::make_unique<PLVProfileData>();
  EXPECT_FALSE(bCalcReadPLVData(summary, *profile, folder_));
  ASSERT_EQ(host_.messages.size(), 1u) << host_.messages[0].text;
  EXPECT_EQ(host_.messages[0].text.rfind("Another Kestrin program, process ", 0), 0u) << host_.messages[0].text;
  EXPECT_EQ(DataFolderDisturbance(), "another Kestrin program used the data folder during the run");
}

// A scratch folder that the user can write but not list (mode 0333, or a share that allows
// going through a folder without listing it) hides the marks in it: it is never taken as free.
// The program is refused at its start and at a run's, and a run's check fails, each with a box
// naming the folder, the system's reason and what to do; a live program's mark is there all
// along. (Ordinary user: root lists every folder.)
TEST_F(DataFolderMarks, AFolderThatCannotBeListedIsNeverTakenAsFree) {
  enum Moment { kProgramStart, kRunStart, kRunCheck };
  const std::string refused =
      " cannot be told: the folder cannot be listed (Permission denied). Nothing was changed. "
      "Give your user the right to list that folder (read permission on it), then try again.";
  const struct {
    const char* name;
    Moment moment;
    std::string box;     // after the folder's name
    std::string reason;  // DataFolderRefusal(), or for the check DataFolderDisturbance()
  } cases[] = {
      {"at the program's start", kProgramStart, refused, "cannot be listed (Permission denied)"},
      {"at a run's start", kRunStart, refused, "cannot be listed (Permission denied)"},
      {"in a run's check", kRunCheck,
       " during this run cannot be told: the folder cannot be listed (Permission denied). So the run's results could "
       "hold another program's numbers: none are shown, and the last report and summary CSV file stay as they were. "
       "Give your user the right to list that folder (read permission on it), then run the reports again.",
       "whether another Kestrin program used the data folder during the run cannot be told"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = folder_ + std::to_string(++n) + "/";
    const std::string live = folder + "Kestrin-0123456789abcdef0123456789abcdef.mark";
    std::filesystem::create_directories(folder);
    std::string reason;
    const Outcome out = InChild("A", [&] {
      AsOrdinaryUser(folder);
      if (c.moment == kRunCheck && !bBeginDataFolderRun(folder)) return false;
      if (c.moment == kRunStart && !bLockDataFolder(folder)) return false;
      // A program on another computer, born long ago and fresh: it holds the folder.
      std::ofstream(live) << ForeignFields() << "born=1.000000000\n";
      if (chmod(folder.c_str(), 0333) != 0) return false;
      const bool ok = c.moment == kProgramStart ? bLockDataFolder(folder)
                      : c.moment == kRunStart   ? bBeginDataFolderRun(folder)
                                                : bLockDataFolder(folder);
      const std::string why = c.moment == kRunCheck ? DataFolderDisturbance() : DataFolderRefusal();
      const std::string expected = c.moment == kRunCheck ? c.reason : "the data folder " + folder + " " + c.reason;
      return !ok && why == expected;
    });
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_TRUE(out.ok) << out.box << " (status " << out.status << ")";
    const std::string start = c.moment == kRunCheck ? "Whether another Kestrin program used the data folder "
                                                    : "Whether another Kestrin program is working in the data folder ";
    EXPECT_EQ(out.box, start + folder + c.box);
    EXPECT_TRUE(std::filesystem::exists(live));
  }
}

// This program's mark removed or replaced while it runs (by a user, or by a program that took
// it for left over): something other than the file it made holds nothing for the others, so
// the refresh makes the mark again and a program on another computer is still refused. What
// cannot be cleared from the mark's place (a folder with files in it) is named by the next
// check; once it is gone, the check makes the mark again and passes.
TEST_F(DataFolderMarks, AnOwnMarkRemovedOrReplacedIsMadeAgainOrNamed) {
  SetDataFolderMarkTimes(50ms, 3min);
  const struct {
    const char* name;
    std::function<void(const std::string&)> put;
    bool clearable;
  } cases[] = {
      {"removed", [](const std::string&) {}, true},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, true},
      {"an empty folder", [](const std::string& p) { std::filesystem::create_directory(p); }, true},
      {"another file", [](const std::string& p) { WriteAll(p, ForeignFields() + "born=1.000000000\n"); }, true},
      {"a folder with a file in it",
       [](const std::string& p) {
         std::filesystem::create_directory(p);
         WriteAll(p + "/kept", "a user's");
       },
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = folder_ + std::to_string(++n) + "/";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(bLockDataFolder(folder));
    const std::string mark = OnlyMark(folder);
    ASSERT_FALSE(mark.empty());
    const std::string id = "id=" + mark.substr(folder.size() + 8, 32) + "\n";
    std::filesystem::remove(mark);
    c.put(mark);
    const auto isMark = [&] {
      std::error_code ec;
      return std::filesystem::is_regular_file(std::filesystem::symlink_status(mark, ec)) &&
             ReadAll(mark).rfind(id, 0) == 0;
    };
    if (c.clearable) {
      // The refresh, every 50 ms here, makes it again.
      for (int i = 0; i < 200 && !isMark(); ++i) std::this_thread::sleep_for(10ms);
      EXPECT_TRUE(isMark());
      const Outcome other = InChild("B", [&] { return bLockDataFolder(folder); });
      EXPECT_FALSE(other.ok);
      EXPECT_EQ(other.box.rfind("The data folder " + folder + " is in use by another Kestrin program: process " +
                                    std::to_string(getpid()) + " on the computer ",
                                0),
                0u)
          << other.box;
      EXPECT_TRUE(bLockDataFolder(folder));
      EXPECT_TRUE(host_.messages.empty());
    } else {
      EXPECT_FALSE(bLockDataFolder(folder));
      EXPECT_NE(TakeMessage().find("Not a file: " + mark +
                                   " is a folder, where Kestrin keeps a file of its own. Remove it, then try again."),
                std::string::npos);
      EXPECT_EQ(ReadAll(mark + "/kept"), "a user's");
      std::filesystem::remove_all(mark);
      EXPECT_TRUE(bLockDataFolder(folder));
      EXPECT_TRUE(isMark());
      EXPECT_TRUE(host_.messages.empty());
    }
  }
}
