/*
 * Reads and writes the module's data files with POSIX calls and reports failures through
 * vb::Raise, with the path and, where known, the system's error text. Reads of the program's own
 * files go through OpenOwnFile, which refuses links, FIFOs and folders on the open descriptor.
 * Whole-file replacements go through ReplaceFile into savefile::SaveLaidOut, while appends and
 * in-place writes use the descriptor directly. Each write first calls ForgetKeptRecords, so a kept
 * copy of a record never outlives a change to its file. RunData wraps a routine's body so that any
 * failure ends as a shown message and false.
 */
#include "app/storage/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/storage/modpublic.h"
#include "libs/vb/vberror.h"
#include "platform/db/db.h"
#include "platform/savefile/save_file.h"

namespace fs = std::filesystem;

namespace modDataIO::detail {

// The error_code overload keeps a missing or unreadable path from throwing. is_regular_file
// follows a symlink, so a link to a regular file counts as a file.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the name itself, so a dangling link still counts as existing.
  return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

namespace {

// Builds "what path", adding ": strerror" only when an errno is given. Callers whose message
// already names the cause pass no errno.
[[noreturn]] void RaiseIo(long number, const std::string& what, const std::string& path, int err = 0) {
  std::string text = what + " " + path;
  if (err != 0) text += ": " + std::string(std::strerror(err));
  vb::Raise(number, text);
}

}  // namespace

std::string ReadFileBytes(const std::string& path) { return ReadRange(path, 0, std::string::npos); }

std::string ReadRange(const std::string& path, std::int64_t offset, std::size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // ENOENT becomes 53 so callers can tell a missing file from one they cannot open (75).
    if (err == ENOENT) RaiseIo(vb::kFileNotFound, "File not found:", path);
    RaiseIo(vb::kPathFileAccess, "Cannot open", path, err);
  }
  struct stat st {};
  // Opening a folder read-only can succeed, so the folder is refused here on the open descriptor.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    RaiseIo(vb::kPathFileAccess, "Not a file:", path);
  }
  const std::int64_t length = st.st_size;
  // An offset at or past the end gives no bytes rather than an error; for example, offset 100 of a
  // 100-byte file returns empty.
  if (offset >= length) {
    ::close(fd);
    return {};
  }
  const std::int64_t available = length - offset;
  // Clamps to what is left; for example, length 100, offset 90 and size 20 give n = 10.
  const auto n = (size == std::string::npos || static_cast<std::int64_t>(size) > available)
                     ? static_cast<std::size_t>(available)
                     : size;
  std::string bytes(n, '\0');
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, bytes.data() + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    // A pread returning 0 before n bytes means the file shrank after fstat; it is reported as EIO.
    if (got <= 0) {
      const int err = got < 0 ? errno : EIO;
      ::close(fd);
      RaiseIo(vb::kPathFileAccess, "Cannot read", path, err);
    }
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return bytes;
}

std::string ReadUserFile(const std::string& path, std::size_t maxBytes) {
  std::error_code ec;
  // Checked first, through links, so a missing file raises 53 and not the open's 75.
  if (!fs::exists(path, ec)) RaiseIo(vb::kFileNotFound, "File not found:", path);
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked on the open
  // descriptor, so the file cannot be swapped between the check and the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) RaiseIo(vb::kPathFileAccess, "Cannot open", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    RaiseIo(vb::kPathFileAccess, "Not a regular file:", path);
  }
  // The size is checked before anything is read, so an oversized file costs no reading.
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    vb::Raise(vb::kPathFileAccess, path + " is too large (" + std::to_string(st.st_size) + " bytes; at most " +
                                       std::to_string(maxBytes) + " are read).");
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      RaiseIo(vb::kPathFileAccess, "Cannot read", path, err);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // Checked again while reading, because the file can grow after fstat reported its size.
    if (bytes.size() > maxBytes) {  // grew while we read it
      ::close(fd);
      vb::Raise(vb::kPathFileAccess, path + " is too large.");
    }
  }
  ::close(fd);
  return bytes;
}

int OpenOwnFile(const std::string& path, int flags, std::int64_t* length) {
  // O_NONBLOCK: opening a FIFO must not wait for its other end; the type is checked on the
  // open descriptor, so nothing can be swapped in between. On the regular file that remains
  // O_NONBLOCK changes nothing, so it stays set.
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    // Only a missing file (without O_CREAT) is an answer rather than an error. Callers that need
    // the file turn the -1 into their own error.
    if (err == ENOENT) return -1;
    // ELOOP comes from O_NOFOLLOW on a link, ENXIO from a write-only open of a FIFO with no reader
    // under O_NONBLOCK, and EISDIR from a write open of a folder.
    if (err == ELOOP || err == ENXIO || err == EISDIR) RaiseIo(vb::kPathFileAccess, "Not a regular file:", path);
    RaiseIo(vb::kPathFileAccess, "Cannot open", path, err);
  }
  struct stat st {};
  // A read-only open of a FIFO or a folder succeeds, so the file type is checked again on the
  // descriptor.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    RaiseIo(vb::kPathFileAccess, "Not a regular file:", path);
  }
  if (length) *length = st.st_size;
  return fd;
}

namespace {

// Reads exactly n bytes at offset into out; on failure closes the file and raises.
void ReadAllAt(int fd, char* out, std::size_t n, std::int64_t offset, const std::string& path) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A zero-byte read means the file ended early and becomes 62; only a real errno becomes 75.
      const int err = got < 0 ? errno : 0;
      ::close(fd);
      if (err == 0) vb::Raise(vb::kInputPastEnd, "Input past end of file: " + path);
      RaiseIo(vb::kPathFileAccess, "Cannot read", path, err);
    }
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace

std::string ReadOwnRange(const std::string& path, std::int64_t offset, std::size_t size, bool whole,
                         std::int64_t* fileLength) {
  std::int64_t length = -1;
  const int fd = OpenOwnFile(path, O_RDONLY, &length);
  if (fileLength) *fileLength = length;
  // A missing file gives empty bytes, and fileLength is then -1.
  if (fd < 0) return {};
  // Checked before the whole test: a record starting at or past the end was never written and
  // reads as nothing, not 62.
  if (offset >= length) {
    ::close(fd);
    return {};
  }
  const std::int64_t available = length - offset;
  std::size_t n = size;
  if (size == std::string::npos || static_cast<std::int64_t>(size) > available) {
    // Only a bounded request can be cut. For example, length 100, offset 90, size 20 with whole
    // raises 62, while npos reads the 10 bytes left.
    if (whole && size != std::string::npos) {
      ::close(fd);
      vb::Raise(vb::kInputPastEnd, "Input past end of file: " + path + " ends " + std::to_string(length) +
                                       " bytes in, inside the record at byte " + std::to_string(offset + 1) + ".");
    }
    n = static_cast<std::size_t>(available);
  }
  std::string bytes(n, '\0');
  ReadAllAt(fd, bytes.data(), n, offset, path);
  ::close(fd);
  return bytes;
}

std::string ReadOwnFile(const std::string& path) {
  // ReadOwnRange returns empty for a missing file, so the length probe is what turns absence into
  // 53.
  if (OwnFileLength(path) < 0) RaiseIo(vb::kFileNotFound, "File not found:", path);
  return ReadOwnRange(path, 0, std::string::npos, false);
}

std::int64_t OwnFileLength(const std::string& path) {
  std::int64_t length = -1;
  const int fd = OpenOwnFile(path, O_RDONLY, &length);
  if (fd >= 0) ::close(fd);
  return fd >= 0 ? length : -1;
}

void CheckOwnFile(const std::string& path) {
  // The name itself is looked at (lstat), nothing is opened: a FIFO is never waited on, and
  // a link is refused, not followed.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return;
    RaiseIo(vb::kPathFileAccess, "Cannot open", path, err);
  }
  if (!S_ISREG(st.st_mode)) RaiseIo(vb::kPathFileAccess, "Not a regular file:", path);
}

namespace {

// Writes the bytes at the offset, all of them; on failure closes the file and raises.
void WriteAllAt(int fd, std::string_view bytes, std::int64_t offset, const std::string& path) {
  if (const int err = savefile::WriteAllAt(fd, bytes, offset)) {
    ::close(fd);
    RaiseIo(vb::kPathFileAccess, "Cannot write", path, err);
  }
}

// Saves the file through savefile::SaveLaidOut (see WriteFileAtomic) and raises its failure:
// 76 for a missing folder, 75 with its text for anything else (for a file in the program
// folder with what to do instead). Our own files are created 0644, as AppendToFile creates
// them.
void ReplaceFile(const std::string& path, std::int64_t length, const savefile::Ranges& ranges, bool durable,
                 bool followLinks) {
  // Forgotten before the save, so a record kept from the old contents is never served afterwards.
  ForgetKeptRecords(path);
  const savefile::SaveResult saved =
      savefile::SaveLaidOut(path, length, ranges, {.sync = durable, .followLinks = followLinks, .newFileMode = 0644});
  // Maps a missing folder to 76 and every other failure to 75.
  if (saved.failure == savefile::Failure::kNoFolder) RaiseIo(vb::kPathNotFound, "Folder not found for", path);
  // The program folder is refused before anything is written: said with what to do instead.
  if (saved.failure == savefile::Failure::kProtected)
    vb::Raise(vb::kPathFileAccess, saved.error + ". Nothing is written there: save the file in another folder.");
  if (!saved) vb::Raise(vb::kPathFileAccess, saved.error);
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes, bool durable) {
  // Follows a symlink at the path, so the target file is replaced and the link stays.
  ReplaceFile(path, static_cast<std::int64_t>(bytes.size()), {{0, bytes}}, durable, /*followLinks=*/true);
}

void WriteOwnFileAtomic(const std::string& path, std::string_view bytes) {
  ReplaceFile(path, static_cast<std::int64_t>(bytes.size()), {{0, bytes}}, /*durable=*/false, /*followLinks=*/false);
}

void WriteLaidOutFileAtomic(const std::string& path, std::int64_t length,
                            const std::vector<std::pair<std::int64_t, std::string>>& ranges) {
  // The views point into the caller's strings, which outlive the save.
  savefile::Ranges views;
  for (const auto& [offset, bytes] : ranges) {
    // For example, length 100 with 8 bytes at offset 96 ends at 104, which raises 52 before
    // anything is written.
    if (offset < 0 || offset + static_cast<std::int64_t>(bytes.size()) > length) {
      vb::Raise(vb::kBadFileName, "Bad record position in " + path);
    }
    views.emplace_back(offset, bytes);
  }
  ReplaceFile(path, length, views, /*durable=*/false, /*followLinks=*/false);
}

void PatchFile(const std::string& path, const std::vector<std::pair<std::int64_t, std::string>>& ranges) {
  // A missing file reads as empty, so patching creates it from the ranges alone.
  std::string bytes = ReadOwnRange(path, 0, std::string::npos, false);
  for (const auto& [offset, data] : ranges) {
    if (offset < 0) vb::Raise(vb::kBadFileName, "Bad record position in " + path);
    const auto at = static_cast<std::size_t>(offset);
    // For example, a 10-byte file patched with 4 bytes at offset 12 grows to 16 bytes, with bytes
    // 10 and 11 zero.
    if (bytes.size() < at + data.size()) bytes.resize(at + data.size(), '\0');
    bytes.replace(at, data.size(), data);
  }
  WriteOwnFileAtomic(path, bytes);
}

bool RelayOutInPlace(const std::string& path, std::int64_t length, std::string_view header) {
  ForgetKeptRecords(path);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  // A file shorter than length is left alone, and the caller gets false.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < length) {
    ::close(fd);
    return false;
  }
  const std::string zeros(65536, '\0');
  // Writes the zeros in chunks of up to 65536 bytes; zeroing 0..150000 writes 65536, 65536 and
  // then 18928 bytes.
  auto zero = [&](std::int64_t from, std::int64_t to) {
    while (from < to) {
      const std::int64_t n = std::min<std::int64_t>(to - from, static_cast<std::int64_t>(zeros.size()));
      WriteAllAt(fd, std::string_view(zeros.data(), static_cast<std::size_t>(n)), from, path);
      from += n;
    }
  };
  const auto headerEnd = static_cast<std::int64_t>(header.size());
  // The header area is zeroed before the data after it, so a run stopped midway leaves a file with
  // no valid header.
  zero(0, headerEnd);
  // The data extents after the header (a filesystem without holes reports one extent).
  std::int64_t at = headerEnd;
  while (at < length) {
    // Only the extents that hold data are zeroed, so holes stay holes. A filesystem without holes
    // reports a single extent up to the end.
    const off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
    if (data < 0 || data >= length) break;
    off_t hole = ::lseek(fd, data, SEEK_HOLE);
    // A failed or too-far SEEK_HOLE is capped at length, so bytes past length are never touched.
    if (hole < 0 || hole > length) hole = static_cast<off_t>(length);
    zero(data, hole);
    at = hole;
  }
  // The header goes in last, after all the old sections are zero.
  WriteAllAt(fd, header, 0, path);
  // close can report a deferred write error, so its result is checked.
  if (::close(fd) != 0) RaiseIo(vb::kPathFileAccess, "Cannot write", path, errno);
  return true;
}

void AppendToFile(const std::string& path, std::string_view bytes) {
  ForgetKeptRecords(path);
  // O_CREAT makes a missing file; OpenOwnFile gives it mode 0644 less the umask.
  const int fd = OpenOwnFile(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) RaiseIo(vb::kPathFileAccess, "Cannot write", path, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // O_APPEND places each write at the current end; the loop resumes after a partial write or
    // EINTR.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      RaiseIo(vb::kPathFileAccess, "Cannot write", path, err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) RaiseIo(vb::kPathFileAccess, "Cannot write", path, errno);
}

void WriteInPlace(const std::string& path, const std::vector<std::pair<std::int64_t, std::string>>& ranges) {
  ForgetKeptRecords(path);
  const int fd = OpenOwnFile(path, O_WRONLY);
  // Without O_CREAT a missing file gives -1 here, which raises 53.
  if (fd < 0) RaiseIo(vb::kFileNotFound, "File not found:", path);
  for (const auto& [offset, data] : ranges) WriteAllAt(fd, data, offset, path);
  if (::close(fd) != 0) RaiseIo(vb::kPathFileAccess, "Cannot write", path, errno);
}

bool RunData(const std::string& title, const std::function<bool()>& body) {
  // Every failure reaching RunGuarded is shown there under the title with style 48, and the
  // routine gives false.
  return modpublic::RunGuarded(title, modpublic::gDataIOErrorMsg, 48, [&]() -> bool {
    try {
      return body();
    } catch (...) {
      // When another program took the held folder during the run, its box has already been shown,
      // so the failure is swallowed.
      if (HeldFolderDisturbed()) return false;
      try {
        // Rethrows to sort the exception by type: a db::Error is raised again as 3049 with its
        // text, and any other type passes on to RunGuarded unchanged.
        throw;
      } catch (const db::Error& e) {
        vb::Raise(vb::kDatabaseError, e.what());
      }
    }
  });
}

}  // namespace modDataIO::detail
