// Fuzz entry: arbitrary bytes as another program's mark, or as the run stamp, in a data folder
// that other computers write, with any kind of file and any file time from about a day
// behind to a day ahead, through the program's own taking and checking of the folder.
//   byte 0: bit 0 the stamp (else a mark); bits 1-3 the kind: 0-3 a file (rw-r--r--), 4 a
//           file no one may read, 5 a FIFO, 6 a folder, 7 a symbolic link; bit 4 (stamp) a
//           stamp left before the run that no one may read;
//   bytes 1-2: the file's time, in steps of 3 s from now (signed, little-endian);
//   the rest: the file's bytes, where "@ID@" stands for this program's id.
// It checks that
// - every call returns within two seconds (a FIFO must not make it wait for a writer);
// - a mark dated more than the limit away from now (before or after) never counts and is
//   removed; a mark that keeps the program out is named in the box;
// - the run's check passes exactly when the stamp is this program's: the one it wrote at the
//   run's start, or one in the bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/storage/fuzz/fuzz_folder.h"
#include "app/storage/modDataIO.h"
#include "platform/ui/ui.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kStale = 3min;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "data folder marks: %s\n", what.c_str());
  std::abort();
}

// Runs one take or check of the folder; it must return within two seconds.
template <class F>
bool Timed(const char* what, F&& call) {
  const auto start = std::chrono::steady_clock::now();
  const bool ok = call();
  if (std::chrono::steady_clock::now() - start > 2s) Fail(std::string(what) + " took more than two seconds");
  return ok;
}

// This program's id, from its mark's name.
std::string OwnId(const std::string& dir, const std::string& other) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("Kestrin-") && name.ends_with(".mark") && e.path().string() != other)
      return name.substr(8, name.size() - 13);
  }
  return {};
}

// The id a stamp's text names as a program reads it: the last "id=" line of its first 4096 bytes.
std::string StampId(const std::string& text) {
  std::istringstream lines(text.substr(0, 4096));
  std::string id;
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("id=")) id = line.substr(3);
  return id;
}

// Makes `path` as the kind asks, holding `bytes` with the bits `mode` (a file), with its time
// `offset` from now. A file is written beside it and renamed over it, as a program saves it.
void Make(const std::string& path, int kind, const std::string& bytes, std::chrono::seconds offset, mode_t mode) {
  std::error_code ec;
  if (kind > 4) fs::remove(path, ec);
  if (kind <= 4) {
    const std::string temp = path + ".new";
    std::ofstream(temp, std::ios::binary) << bytes;
    ::chmod(temp.c_str(), kind == 4 ? 0 : mode);
    fs::rename(temp, path);
  } else if (kind == 5) {
    ::mkfifo(path.c_str(), 0644);
  } else if (kind == 6) {
    fs::create_directory(path, ec);
  } else {
    fs::create_symlink("Kestrin.run", path, ec);
  }
  struct timespec t {};
  ::clock_gettime(CLOCK_REALTIME, &t);
  t.tv_sec += offset.count();
  const struct timespec times[2] = {t, t};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ui::RecordingHost host;
  static ui::ScopedHost scoped(host);
  static const fuzzing::FuzzFolder folder("kestrin_fuzz_marks");
  if (size < 3) return 0;
  // Marks are refreshed only by the calls; one without its fields is being made for 20 ms.
  modDataIO::SetDataFolderMarkTimes(1h, kStale, 20ms);
  const bool stamp = (data[0] & 1) != 0;
  const int kind = (data[0] >> 1) & 7;
  const bool unreadableBefore = (data[0] & 16) != 0;
  const auto offset = std::chrono::seconds(3 * static_cast<int16_t>(data[1] | (data[2] << 8)));
  std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);

  const std::string dir = folder.Dir() + "Temp/";
  fs::remove_all(dir);
  fs::create_directories(dir);
  host.messages.clear();
  if (!stamp) {
    const std::string mark = dir + "Kestrin-fuzz.mark";
    Make(mark, kind, bytes, offset, 0644);
    const bool ok = Timed("the start", [&] { return modDataIO::bLockDataFolder(dir); });
    const bool beyondLimit = offset > kStale + 10s || offset < -kStale - 10s;
    if (beyondLimit && (!ok || Exists(mark))) Fail("a mark dated beyond the limit counted or was not removed");
    if (!ok && (host.messages.size() != 1 || host.messages[0].text.find(mark) == std::string::npos))
      Fail("a refusal that does not name the mark: " + (host.messages.empty() ? "" : host.messages[0].text));
  } else {
    const std::string path = dir + "Kestrin.run";
    if (unreadableBefore) Make(path, 4, "id=a program of another user\n", 0s, 0);
    if (!Timed("the run's start", [&] { return modDataIO::bBeginDataFolderRun(dir); }))
      Fail("a run refused in a folder of its own: " + (host.messages.empty() ? "" : host.messages[0].text));
    // The stamp as this program wrote it is this program's, whatever was there before.
    if (!Timed("the run's check", [&] { return modDataIO::bLockDataFolder(dir); }))
      Fail("the run's check failed with this program's own stamp: " +
           (host.messages.empty() ? "" : host.messages[0].text));
    const std::string id = OwnId(dir, "");
    for (std::size_t at = bytes.find("@ID@"); at != std::string::npos; at = bytes.find("@ID@", at + id.size()))
      bytes.replace(at, 4, id);
    // Another program saves its stamp over this one's: a save keeps the bits of the file it
    // replaces, so this program's stamp must be one that every program can read.
    struct stat own {};
    ::stat(path.c_str(), &own);
    Make(path, kind, bytes, offset, own.st_mode & 07777);
    const bool readable = kind <= 3 || (kind == 4 && ::geteuid() == 0);
    const bool ours = readable && StampId(bytes) == id;
    const bool ok = Timed("the run's check", [&] { return modDataIO::bLockDataFolder(dir); });
    if (ok != ours)
      Fail(std::string("the run's check ") + (ok ? "passed" : "failed") + " with a stamp that is " +
           (ours ? "" : "not ") + "this program's");
    if (!ok && host.messages.size() != 1) Fail("a failed check without its one box");
  }
  modDataIO::ReleaseDataFolders();
  host.messages.clear();
  return 0;
}
