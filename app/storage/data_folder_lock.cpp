// The hold on a scratch folder. Two things keep a second program out of it:
// - a lock (flock) on "Kestrin.lock", which the programs of this computer see at once and
//   which the system releases when the holder ends, however it ends;
// - a mark of each program, "Kestrin-<id>.mark", and the stamp of the last program that began
//   to write the scratch files, "Kestrin.run". They need no lock, so they also tell apart
//   programs on computers that share the folder where its locks stay on each computer (NFS
//   mounted nolock or local_lock, SMB mounted nobrl, most FUSE shares): there both programs
//   are granted the lock.
//
// A mark names its program by an id drawn at random (computers can have the same name, and
// programs in containers the same process number), with the computer's name and the process
// number for the messages. The program keeps its mark's time fresh every few seconds. A mark
// counts while its program lives: on the same system (same boot and process namespace) the
// process is looked up; elsewhere the mark counts while its time is within kStale of this
// program's own mark (before or after it: a time far ahead is no sign of life), both times
// being the file server's. The oldest mark that counts holds the folder: a program that finds
// an older one at start-up is refused. A newer one belongs to a program that will find this
// one and be refused in turn.
// The folder is written by other computers, so its files are bad input: nothing read from it
// ever waits (its kind is looked at first), something other than a file holds nothing, a mark
// without its fields is being made only for a few seconds, and a mark or stamp that cannot be
// read is never taken to be absent: the message names it. Nor is a folder that cannot be listed
// taken to hold no marks, and a program's own mark is only the file it made: one removed or
// replaced is made again.
//
// The stamp is what the run checks: a run begins by stamping the folder as this program's,
// and every check during the run, its last one just before the report is saved, requires the
// stamp to be still this program's and no older mark to count. Where two programs were both
// let in (their marks appeared to each other too late, or one computer slept past kStale and
// woke up), each run during which the other one used the folder fails, naming it, and shows
// nothing: no result of one program is ever reported as the other's.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "libs/vb/vberror.h"
#include "platform/savefile/save_file.h"

namespace modDataIO {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr const char* kTitle = "modDataIO.bLockDataFolder";
constexpr const char* kStampName = "Kestrin.run";
constexpr const char* kMarkPrefix = "Kestrin-";
constexpr const char* kMarkSuffix = ".mark";
constexpr mode_t kReadable = 0644;

// How often a program refreshes its marks, and how long after its last refresh the mark of a
// program on another system stops counting. The refresh is a tenth of that, so that a live
// program's mark stays young even where the share shows file times a minute late.
milliseconds gBeat{std::chrono::seconds(18)};
milliseconds gStale{std::chrono::minutes(3)};
// How long a mark may be seen without its fields: a program writes them just after it made the
// file. One still without them after that (killed, or its contents lost on a share) is left over.
milliseconds gMaking{std::chrono::seconds(3)};
std::string gSimulatedComputer;  // test seam: see ActAsAnotherComputer

std::string Slashed(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string LocalTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// Field 22 of /proc/<pid>/stat (the process's start in clock ticks since boot) and its state;
// nullopt when there is no such process.
struct ProcessState {
  char state = '?';
  std::string start;
};
std::optional<ProcessState> ReadProcess(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  // The name in parentheses may hold spaces: the fields after it are counted from its end.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 1));
  ProcessState p;
  std::string field;
  rest >> p.state;
  for (int i = 4; i <= 22 && rest >> field; ++i)
    if (i == 22) p.start = field;
  return p;
}

// Who this program is. Made anew in a forked child, which is another program.
struct Identity {
  pid_t pid = 0;
  std::string id;        // 32 hex digits at random
  std::string computer;  // the host name
  std::string system;    // boot id and process namespace: marks with the same are looked up in /proc
  std::string start;     // the process's start, in ticks since boot
  std::string started;   // the same, as the user reads it
};

Identity MakeIdentity() {
  Identity me;
  me.pid = ::getpid();
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno != EINTR) vb::Raise(vb::kPathFileAccess, std::string("No random id: ") + std::strerror(errno));
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  static const char* const hex = "0123456789abcdef";
  for (unsigned char b : bytes) {
    me.id += hex[b >> 4];
    me.id += hex[b & 15];
  }
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  me.computer = host[0] ? host : "(unnamed)";
  // The boot id tells computers apart (every computer's first process namespace has the same
  // number); without it this program's system is its own, and its mark is judged by its age.
  std::error_code ec;
  const fs::path ns = fs::read_symlink("/proc/self/ns/pid", ec);
  const std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
  if (!gSimulatedComputer.empty())
    me.system = "simulated " + gSimulatedComputer;
  else
    me.system = boot.empty() || ec ? "unknown " + me.id : boot + " " + ns.string();
  if (const auto self = ReadProcess(std::to_string(me.pid))) me.start = self->start;
  me.started = LocalTime(std::time(nullptr));
  return me;
}

// One program's mark, or the stamp, as read from its file.
struct Mark {
  std::string path;
  std::map<std::string, std::string> fields;  // id, computer, process, system, start, born, started
  struct timespec time {};                    // when its program last refreshed it
  // Why its text could not be read ("" when it was): the system's reason, or, for something
  // other than a file ("a FIFO, not a file"), which no program makes: `notAFile`.
  std::string unreadable;
  bool notAFile = false;
  const std::string& operator[](const std::string& key) const {
    static const std::string none;
    const auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
  }
};

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// A failure to take or check a folder: its box's description, and its cause as the messages
// that follow a refused run give it ("The summary CSV file ... was not written: <cause>.").
class HoldError : public vb::RuntimeError {
 public:
  HoldError(long number, const std::string& description, std::string cause)
      : vb::RuntimeError(number, description), cause_(std::move(cause)) {}
  const std::string& cause() const { return cause_; }

 private:
  std::string cause_;
};

[[noreturn]] void RaiseHold(const std::string& description, const std::string& cause,
                            long number = vb::kPathFileAccess) {
  throw HoldError(number, description, cause);
}

// Something other than a file where the program keeps a file of its own: only the user can
// clear it.
[[noreturn]] void RaiseNotAFile(const std::string& path) {
  struct stat st {};
  const std::string kind = ::lstat(path.c_str(), &st) == 0 ? KindOf(st.st_mode) : "not a file";
  const std::string what = path + " is " + kind + ", where Kestrin keeps a file of its own";
  RaiseHold("Not a file: " + what + ". Remove it, then try again.", what);
}

// A mark, or the stamp, and its time; nullopt when there is no such file. Nothing here ever
// waits: the kind of the file is looked at before it is opened (a FIFO would wait for a
// writer, a device could do anything), and it is opened without waiting in case it was
// replaced meanwhile. A mark still being made has no fields yet; one that is not a file, or
// cannot be read, says why.
std::optional<Mark> ReadMark(const std::string& path) {
  Mark mark;
  mark.path = path;
  const auto failed = [&](int err) -> std::optional<Mark> {
    if (err == ENOENT) return std::nullopt;  // gone meanwhile
    mark.unreadable = std::strerror(err);
    return mark;
  };
  const auto notAFile = [&](mode_t mode) {
    mark.notAFile = true;
    mark.unreadable = KindOf(mode) + ", not a file";
    return mark;
  };
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return failed(errno);
  mark.time = st.st_mtim;
  if (!S_ISREG(st.st_mode)) return notAFile(st.st_mode);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? notAFile(S_IFLNK) : failed(errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return notAFile(st.st_mode);
  }
  mark.time = st.st_mtim;
  // A program's fields take a few hundred bytes: the rest of a longer file is not read.
  std::string text;
  char buf[4096];
  while (text.size() < sizeof buf) {
    const ssize_t n = ::read(fd, buf, sizeof buf - text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return failed(err);
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) mark.fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return mark;
}

std::string Fields(const Identity& me) {
  return "id=" + me.id + "\ncomputer=" + me.computer + "\nprocess=" + std::to_string(me.pid) + "\nsystem=" + me.system +
         "\nstart=" + me.start + "\nstarted=" + me.started + "\n";
}

double Seconds(const struct timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }

// Whether a file time is within `limit` of `now`, before or after it: a time far ahead (a
// clock set wrong, a damaged share) is no more recent than one far behind.
bool Within(const struct timespec& time, const struct timespec& now, milliseconds limit) {
  const double age = Seconds(now) - Seconds(time);
  const double most = std::chrono::duration<double>(limit).count();
  return age <= most && age >= -most;
}

// A mark's birth as written ("<seconds>.<nanoseconds>"), for ordering; nullopt for a mark
// whose birth is missing or cannot be read (it is being made, or left over damaged).
using Born = std::pair<long long, long long>;
std::optional<Born> Birth(const std::string& text) {
  long long sec = 0, nsec = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%lld.%lld%n", &sec, &nsec, &used) != 2 || used != static_cast<int>(text.size()))
    return std::nullopt;
  return Born{sec, nsec};
}

// "process 4711 on the computer lab-3, started 2026-12-12 09:14:02", or what is wrong with
// the mark that names no program.
std::string Who(const Mark& m) {
  if (!m.unreadable.empty()) return "one whose mark " + m.path + " cannot be read (" + m.unreadable + ")";
  if (m["process"].empty()) return "one whose mark " + m.path + " names no process";
  std::string who = "process " + m["process"] + " on the computer " + m["computer"];
  if (!m["started"].empty()) who += ", started " + m["started"];
  return who;
}

// A folder this process holds.
struct Held {
  int fd = -1;         // the open lock file, which keeps the lock
  pid_t owner = 0;     // a forked child holds nothing of its parent's
  std::string folder;  // canonical, with "/"
  std::string mark;    // this program's mark in it
  Born born;           // the mark's first time (the server's clock)
};

struct State {
  std::mutex mutex;
  std::optional<Identity> me;
  std::map<std::string, Held> held;            // canonical folder -> its hold
  std::map<std::string, std::string> aliases;  // folder as given -> canonical folder
  std::string disturbance;                     // what made the current run fail, if anything
  std::string refusal;                         // why the last take or check failed, if it did
  // The refresh of the marks: a thread of the process that took them. A forked child's copy
  // names its parent's thread and waiters, which are not in the child: it is left alone there.
  struct Beat {
    pid_t owner = ::getpid();
    bool stopping = false;
    std::condition_variable wake;
    std::thread thread;
  };
  Beat* beat = nullptr;

  // Gives up every folder this process holds: the marks are removed, the locks released and
  // the refresh stopped.
  void Release() {
    std::unique_lock<std::mutex> lock(mutex);
    for (auto it = held.begin(); it != held.end();) {
      if (it->second.owner != ::getpid()) {
        ++it;
        continue;
      }
      ::unlink(it->second.mark.c_str());
      ::close(it->second.fd);
      it = held.erase(it);
    }
    if (beat != nullptr && beat->owner == ::getpid()) {
      beat->stopping = true;
      beat->wake.notify_all();
      lock.unlock();
      beat->thread.join();
      lock.lock();
      delete beat;
      beat = nullptr;
    }
  }
  // A program that ends normally takes its marks with it.
  ~State() { Release(); }
};

State& S() {
  static State state;
  static std::once_flag forkSafe;
  // A child forked while the refresh held the mutex would find it locked for ever.
  std::call_once(forkSafe, [] {
    ::pthread_atfork([] { state.mutex.lock(); }, [] { state.mutex.unlock(); }, [] { state.mutex.unlock(); });
  });
  return state;
}

const Identity& Me(State& s) {
  if (!s.me || s.me->pid != ::getpid()) s.me = MakeIdentity();
  return *s.me;
}

struct timespec KeepOwnMark(const Identity& me, Held& h);

// The refresh keeps the marks fresh, and made again where they were removed or replaced; what
// it cannot clear from a mark's place the next check names.
void BeatLoop(State::Beat* beat) {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  while (!beat->stopping) {
    beat->wake.wait_for(lock, gBeat);
    if (beat->stopping) break;
    for (auto& [key, h] : s.held) {
      if (h.owner != ::getpid()) continue;
      try {
        KeepOwnMark(Me(s), h);
      } catch (const std::exception& e) {
        vb::NoteIgnoredError(kTitle, e);
      }
    }
  }
}

void StartBeat(State& s) {
  if (s.beat != nullptr && s.beat->owner == ::getpid()) return;
  s.beat = new State::Beat;
  s.beat->thread = std::thread(BeatLoop, s.beat);
}

[[noreturn]] void RaiseMarkNotWritten(const std::string& mark, int err) {
  RaiseHold("Cannot write " + mark + ": " + std::strerror(err),
            "this program's mark " + mark + " could not be written (" + std::strerror(err) + ")");
}

// Makes this program's mark in the folder. It is made under its own name at once (created
// exclusively), so that its time of creation, its birth on the server's clock, is when other
// programs can first see it; the text, with that birth, follows. A mark seen without its text
// is being made at that moment.
void WriteMark(const Identity& me, Held& h) {
  const int fd = ::open(h.mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kReadable);
  if (fd < 0) RaiseMarkNotWritten(h.mark, errno);
  struct stat st {};
  // Readable by every program that shares the folder, whatever the umask.
  int err = ::fchmod(fd, kReadable) == 0 && ::fstat(fd, &st) == 0 ? 0 : errno;
  char born[48];
  std::snprintf(born, sizeof born, "%lld.%09ld", static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
  h.born = {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  if (err == 0) err = savefile::WriteAllAt(fd, Fields(me) + "born=" + born + "\n", 0);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(h.mark.c_str());
    RaiseMarkNotWritten(h.mark, err);
  }
}

// The stamp: this program begins to write the scratch files.
void WriteStamp(const Identity& me, const Held& h) {
  savefile::SaveOptions scratch;
  scratch.sync = false;
  scratch.followLinks = false;
  // Readable by every program that shares the folder, whatever the bits of the stamp it
  // replaces (one made by another user with no bits set would stay unreadable for ever).
  scratch.exactMode = kReadable;
  const std::string path = h.folder + kStampName;
  const std::string text = Fields(me);
  const savefile::SaveResult saved =
      savefile::SaveLaidOut(path, static_cast<std::int64_t>(text.size()), {{0, text}}, scratch);
  if (saved.failure == savefile::Failure::kNotAFile) RaiseNotAFile(path);
  if (!saved)
    RaiseHold(saved.error, "this run's stamp could not be stored in the scratch folder (" + saved.error + ")");
}

// Whether the program of another mark still lives, and its mark counts. `now` is the time of
// this program's own mark, just refreshed (the server's clock). A mark of this system names a
// process that is looked up; any other mark, and one that cannot be read, counts while it is
// fresh.
bool Counts(const Identity& me, const Mark& other, const struct timespec& now) {
  if (other.unreadable.empty() && !other["system"].empty() && other["system"] == me.system) {
    const std::string& pid = other["process"];
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto p = ReadProcess(pid);
    return p && p->state != 'Z' && p->state != 'X' && p->start == other["start"];
  }
  return Within(other.time, now, gStale);
}

// What the other marks in a folder say of this program's (born `mine`; none before it has
// one): the oldest one that counts and was born before it, which holds the folder, or else one
// that counts but cannot be read, whose birth is unknown; and whether one was born at the same
// moment or is still being made (which of the two came first cannot be told: the newcomer
// steps back). A mark is being made for gMaking at most: after that (`waitedOut`), or with a
// time further from now, it is left over. Something other than a file holds nothing: no
// program makes one. With `tidy`, marks that do not count are removed on the way.
struct Survey {
  std::optional<Mark> older;
  bool undecided = false;
  // Why the folder could not be listed, the system's reason; "" when it was. A listing that
  // failed, at its start or on the way, says nothing of the marks: it is never taken as empty.
  std::string unlisted;
};

Survey Look(const Identity& me, const std::string& folder, const std::string& own, const std::optional<Born>& mine,
            const struct timespec& now, bool tidy, bool waitedOut) {
  const auto order = [](const Born& born, const std::string& id) { return std::make_pair(born, id); };
  Survey survey;
  std::optional<Mark> unreadable;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    const std::string name = it->path().filename().string();
    if (name.rfind(kMarkPrefix, 0) != 0 || !name.ends_with(kMarkSuffix) || path == own) continue;
    const std::optional<Mark> read = ReadMark(path);
    if (!read) continue;  // gone meanwhile
    const Mark& other = *read;
    const std::optional<Born> born = Birth(other["born"]);
    bool counts = false;
    if (other.notAFile) {
      counts = false;
    } else if (!other.unreadable.empty()) {
      counts = Counts(me, other, now);
      if (counts && !unreadable) unreadable = other;
    } else if (!born) {
      counts = !waitedOut && Within(other.time, now, gMaking);
      survey.undecided = survey.undecided || counts;
    } else {
      counts = Counts(me, other, now);
    }
    if (!counts) {
      std::error_code gone;
      if (tidy) fs::remove(path, gone);
      if (gone) vb::NoteIgnoredError(kTitle, std::runtime_error("Cannot remove " + path + ": " + gone.message()));
      continue;
    }
    if (!other.unreadable.empty() || !born) continue;
    if (mine && *born == *mine) {
      survey.undecided = true;
      continue;
    }
    const auto theirs = order(*born, other["id"]);
    if ((!mine || theirs < order(*mine, me.id)) &&
        (!survey.older || theirs < order(*Birth((*survey.older)["born"]), (*survey.older)["id"])))
      survey.older = other;
  }
  if (ec) survey.unlisted = ec.message();
  if (!survey.older) survey.older = unreadable;
  return survey;
}

// Refreshes this program's mark and gives its time, the server's time now. Only a file that
// says what the program wrote (its id and birth) is its mark: anything else at its path (a
// folder, a FIFO, another file, the mark's text lost) holds nothing for the other programs,
// which would take the folder for free. So a mark removed meanwhile (by a program that took it
// for left over) or replaced is made again, born now; what cannot be cleared from its place (a
// folder with files in it) is named.
struct timespec KeepOwnMark(const Identity& me, Held& h) {
  const auto mine = [&](const std::optional<Mark>& m) {
    return m && m->unreadable.empty() && (*m)["id"] == me.id && Birth((*m)["born"]) == h.born;
  };
  std::optional<Mark> there = ReadMark(h.mark);
  struct stat st {};
  if (mine(there)) {
    if (::utimensat(AT_FDCWD, h.mark.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) == 0 && ::lstat(h.mark.c_str(), &st) == 0)
      return st.st_mtim;
    // A mark removed between the read and the refresh is made again below; any other failure
    // is named.
    const int err = errno;
    if (err != ENOENT)
      RaiseHold("Cannot refresh " + h.mark + ": " + std::strerror(err),
                "this program's mark " + h.mark + " could not be refreshed (" + std::strerror(err) + ")");
    there.reset();
  }
  if (there) {
    std::error_code ec;
    fs::remove(h.mark, ec);
    if (ec && there->notAFile) RaiseNotAFile(h.mark);
    if (ec)
      RaiseHold(
          "Cannot remove " + h.mark + ": " + ec.message(),
          "this program's mark " + h.mark + " was replaced by a file that could not be removed (" + ec.message() + ")");
  }
  WriteMark(me, h);
  if (::lstat(h.mark.c_str(), &st) != 0)
    RaiseHold("Cannot read " + h.mark, "this program's mark " + h.mark + " could not be read");
  return st.st_mtim;
}

Survey SurveyMarks(const Identity& me, Held& h, bool waitedOut) {
  const struct timespec now = KeepOwnMark(me, h);
  return Look(me, h.folder, h.mark, h.born, now, true, waitedOut);
}

std::string InUseMessage(const std::string& folder) {
  return "The data folder " + folder +
         " is in use by another Kestrin program. Only one program at a time can work in it: close the other one "
         "and try again. Nothing was changed.";
}

std::string InUseMessage(const Identity& me, const std::string& folder, const Mark& holder) {
  std::string text = "The data folder " + folder + " is in use by another Kestrin program: " + Who(holder) +
                     ". Only one program at a time can work in it: close the other one and try again. Nothing was "
                     "changed.";
  if (!holder.unreadable.empty() || holder["system"] != me.system) {
    const auto until =
        static_cast<std::time_t>(holder.time.tv_sec + std::chrono::duration_cast<std::chrono::seconds>(gStale).count());
    text +=
        "\nIf that program no longer runs (it was ended without closing, or its computer was switched off or "
        "lost the folder), its mark " +
        holder.path + " no longer counts from " + LocalTime(until) + ", " +
        std::to_string(std::chrono::duration_cast<std::chrono::minutes>(gStale).count()) +
        " minutes after its last sign of life: start Kestrin again then, or delete that file first.";
  }
  return text;
}

constexpr const char* kNoneShown = "none are shown, and the last report and summary CSV file stay as they were.";

std::string DisturbedMessage(const std::string& folder, const Mark& other) {
  return "Another Kestrin program, " + Who(other) + ", used the data folder " + folder +
         " during this run, so its results could hold that program's numbers: " + kNoneShown +
         " Only one program at a time can work in a data folder: close one of the two programs, then run the reports "
         "again.";
}

// What the run check reads tells nothing: `cause` says what, `fix` what to do.
std::string UncheckedMessage(const std::string& folder, const std::string& cause, const std::string& fix) {
  return "Whether another Kestrin program used the data folder " + folder +
         " during this run cannot be told: " + cause +
         ". So the run's results could hold another program's numbers: " + kNoneShown + " " + fix;
}

// A file the run check reads that tells nothing: `problem` says what is wrong with it.
std::string UncheckedMessage(const std::string& folder, const std::string& what, const Mark& file,
                             const std::string& problem) {
  return UncheckedMessage(folder, what + " " + file.path + " " + problem,
                          "Delete that file, then run the reports again.");
}

// The folder's list of files, where the marks are, cannot be read (its read permission is
// missing, or a share allows going through it without listing it).
std::string CannotBeListed(const std::string& reason) { return "cannot be listed (" + reason + ")"; }
std::string UnlistedCause(const std::string& folder, const std::string& reason) {
  return "the data folder " + folder + " " + CannotBeListed(reason);
}
constexpr const char* kListingFix = "Give your user the right to list that folder (read permission on it), then ";

std::string UnlistedMessage(const std::string& folder, const std::string& reason) {
  return "Whether another Kestrin program is working in the data folder " + folder + " cannot be told: the folder " +
         CannotBeListed(reason) + ". Nothing was changed. " + kListingFix + "try again.";
}

constexpr const char* kDisturbedReason = "another Kestrin program used the data folder during the run";
constexpr const char* kUncheckedReason =
    "whether another Kestrin program used the data folder during the run cannot be told";
constexpr const char* kInUseReason = "another Kestrin program is working in the data folder";

// Takes the folder for this process; false, with the text of the box in `box` and the cause in
// `reason`, when another program holds it or whether one does cannot be told.
bool Take(State& s, const std::string& dir, const std::string& key, std::string& box, std::string& reason) {
  const Identity& me = Me(s);
  Held h;
  h.folder = key;
  h.owner = me.pid;
  h.mark = key + kMarkPrefix + me.id + kMarkSuffix;
  const std::string lockPath = key + "Kestrin.lock";
  h.fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (h.fd < 0) {
    const int err = errno;
    if (err == EISDIR || err == ELOOP || err == ENXIO) RaiseNotAFile(lockPath);
    RaiseHold("Cannot open " + lockPath + ": " + std::strerror(err),
              "the lock file " + lockPath + " could not be opened (" + std::strerror(err) + ")");
  }
  if (struct stat st{}; ::fstat(h.fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(h.fd);
    RaiseNotAFile(lockPath);
  }
  const auto refuse = [&](const std::string& text, const std::string& why = kInUseReason) {
    ::unlink(h.mark.c_str());
    ::close(h.fd);
    box = text;
    reason = why;
    return false;
  };
  if (gSimulatedComputer.empty() && ::flock(h.fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err != EWOULDBLOCK) {
      ::close(h.fd);
      RaiseHold("Cannot lock " + lockPath + ": " + std::strerror(err),
                "the lock file " + lockPath + " could not be locked (" + std::strerror(err) + ")");
    }
    // A program of this computer holds the lock: its mark names it (nothing is removed).
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const Survey holder = Look(me, key, "", std::nullopt, now, false, true);
    return refuse(holder.older ? InUseMessage(me, dir, *holder.older) : InUseMessage(dir));
  }
  try {
    // Two programs whose marks were born at the same moment both step back, for a while that
    // grows and differs, and try again; a mark being made is waited for. Either lasts gMaking
    // at most: then a mark still without its fields is left over.
    std::mt19937 jitter(std::random_device{}());
    const auto deadline = std::chrono::steady_clock::now() + gMaking;
    for (int attempt = 0;; ++attempt) {
      const bool waitedOut = std::chrono::steady_clock::now() >= deadline;
      WriteMark(me, h);
      const Survey survey = SurveyMarks(me, h, waitedOut);
      if (!survey.unlisted.empty())
        return refuse(UnlistedMessage(dir, survey.unlisted), UnlistedCause(dir, survey.unlisted));
      if (survey.older) return refuse(InUseMessage(me, dir, *survey.older));
      if (!survey.undecided) break;
      ::unlink(h.mark.c_str());
      if (waitedOut)
        RaiseHold("Another program keeps starting in " + dir + " at the same moment.",
                  "another Kestrin program keeps starting in the data folder at the same moment");
      const int base = 25 << std::min(attempt, 5);
      const auto pause = milliseconds(base + static_cast<int>(jitter() % static_cast<unsigned>(base)));
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          pause,
          std::max<std::chrono::steady_clock::duration>(deadline - std::chrono::steady_clock::now(), milliseconds(1))));
    }
    // The start-up copies the templates: that is a use of the folder, stamped as such.
    WriteStamp(me, h);
  } catch (...) {
    ::unlink(h.mark.c_str());
    ::close(h.fd);
    throw;
  }
  s.held[key] = h;
  StartBeat(s);
  return true;
}

// The check of a folder this process holds. At a run's start another program's stamp is
// replaced by this program's; later in the run it means the run was disturbed. A stamp or a
// counting mark that cannot be read fails the check as well, named: whether another program
// used the folder cannot be told.
bool Check(State& s, const std::string& dir, Held& h, bool runStart, std::string& box, std::string& reason) {
  const Identity& me = Me(s);
  const Survey survey = SurveyMarks(me, h, true);
  const auto fail = [&](const std::string& why, std::string text) {
    reason = why;
    if (!runStart) s.disturbance = why;
    box = std::move(text);
    return false;
  };
  if (!survey.unlisted.empty()) {
    if (runStart) return fail(UnlistedCause(dir, survey.unlisted), UnlistedMessage(dir, survey.unlisted));
    return fail(kUncheckedReason, UncheckedMessage(dir, "the folder " + CannotBeListed(survey.unlisted),
                                                   std::string(kListingFix) + "run the reports again."));
  }
  if (survey.older) {
    if (runStart) return fail(kInUseReason, InUseMessage(me, dir, *survey.older));
    if (!survey.older->unreadable.empty())
      return fail(kUncheckedReason, UncheckedMessage(dir, "the mark of another program", *survey.older,
                                                     "cannot be read (" + survey.older->unreadable + ")"));
    return fail(kDisturbedReason, DisturbedMessage(dir, *survey.older));
  }
  if (runStart) {
    WriteStamp(me, h);
    return true;
  }
  const std::optional<Mark> stamp = ReadMark(h.folder + kStampName);
  if (!stamp || (*stamp)["id"] == me.id) return true;
  if (!stamp->unreadable.empty()) {
    const std::string problem =
        stamp->notAFile ? "is " + stamp->unreadable : "cannot be read (" + stamp->unreadable + ")";
    return fail(kUncheckedReason, UncheckedMessage(dir, "its run stamp", *stamp, problem));
  }
  if ((*stamp)["id"].empty() || (*stamp)["process"].empty())
    return fail(kUncheckedReason, UncheckedMessage(dir, "its run stamp", *stamp,
                                                   "was changed and names no program (its id or process line is "
                                                   "missing)"));
  return fail(kDisturbedReason, DisturbedMessage(dir, *stamp));
}

// Checks the folder where this process holds it, else takes it. False, with the box in `box`
// and the cause in `s.refusal`, where another program holds it or whether one does cannot be
// told.
bool TakeOrCheck(State& s, const std::string& dir, bool runStart, std::string& box) {
  std::string key;
  if (const auto alias = s.aliases.find(dir); alias != s.aliases.end()) key = alias->second;
  auto held = s.held.find(key);
  if (held == s.held.end() || held->second.owner != ::getpid()) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
      RaiseHold("The data folder " + dir + " does not exist.", "the data folder " + dir + " does not exist",
                vb::kPathNotFound);
    key = Slashed(fs::canonical(dir).string());
    s.aliases[dir] = key;
    held = s.held.find(key);
  }
  if (held != s.held.end() && held->second.owner == ::getpid())
    return Check(s, dir, held->second, runStart, box, s.refusal);
  if (held != s.held.end()) {
    // Inherited through fork: the lock belongs to the parent, which still holds it.
    ::close(held->second.fd);
    s.held.erase(held);
  }
  return Take(s, dir, key, box, s.refusal);
}

bool LockOrCheck(FolderArg& folder, bool runStart) {
  std::string dir;
  std::string box;  // shown once the hold's state is let go: a box waits for the user
  const bool ok = modpublic::RunGuarded(kTitle, "The data folder could not be locked.", 16, [&]() -> bool {
    dir = folder.Resolve();
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mutex);
    // A run that begins has not been disturbed (yet).
    if (runStart) s.disturbance.clear();
    s.refusal.clear();
    try {
      return TakeOrCheck(s, dir, runStart, box);
    } catch (const std::exception& e) {
      // The messages that follow a refused run give its cause, whatever it was.
      if (const auto* hold = dynamic_cast<const HoldError*>(&e)) {
        s.refusal = hold->cause();
      } else {
        std::string what = e.what();
        if (!what.empty() && what.back() == '.') what.pop_back();
        s.refusal = "the data folder " + dir + " could not be locked (" + what + ")";
      }
      throw;
    }
  });
  if (!box.empty()) {
    vb::Err().Clear();
    modpublic::ShowError(box, 16, kTitle);
  }
  return ok;
}

}  // namespace

bool bLockDataFolder(FolderArg folder) { return LockOrCheck(folder, false); }

bool bBeginDataFolderRun(FolderArg folder) { return LockOrCheck(folder, true); }

std::string DataFolderRefusal() {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.refusal;
}

namespace detail {

bool HeldFolderDisturbed() {
  State& s = S();
  std::string box;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    if (!s.disturbance.empty()) return true;  // its box was shown
    for (auto& [key, h] : s.held) {
      if (h.owner != ::getpid()) continue;
      std::string dir = key;
      for (const auto& [given, canonical] : s.aliases)
        if (canonical == key) dir = given;
      std::string reason;
      try {
        if (Check(s, dir, h, false, box, reason)) continue;
      } catch (...) {
        vb::Err().Clear();  // this folder could not be checked (it is gone): the failure's own box tells
        continue;
      }
      break;
    }
  }
  if (box.empty()) return false;
  vb::Err().Clear();
  modpublic::ShowError(box, 16, kTitle);
  return true;
}

}  // namespace detail

std::string DataFolderDisturbance() {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.disturbance;
}

void ReleaseDataFolders() { S().Release(); }

void ActAsAnotherComputer(const std::string& computer) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  gSimulatedComputer = computer;
  s.me.reset();
}

void SetDataFolderMarkTimes(std::chrono::milliseconds beat, std::chrono::milliseconds stale,
                            std::chrono::milliseconds making) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  gBeat = beat;
  gStale = stale;
  gMaking = making;
  if (s.beat != nullptr && s.beat->owner == ::getpid()) s.beat->wake.notify_all();
}

}  // namespace modDataIO
