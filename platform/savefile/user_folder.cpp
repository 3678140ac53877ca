#include "platform/savefile/user_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/savefile/save_file.h"

namespace savefile {

namespace fs = std::filesystem;

namespace {

std::mutex& LookupMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<std::optional<std::string>()>& Lookup() {
  static std::function<std::optional<std::string>()> lookup;
  return lookup;
}

// The home folder of the real user id in the user database; nullopt when it holds no account
// for it (or cannot be read).
std::optional<std::string> DatabaseHome() {
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  int err = 0;
  while ((err = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (std::size_t{1} << 20))
    buffer.resize(buffer.size() * 2);
  if (err != 0 || found == nullptr) return std::nullopt;
  return std::string(found->pw_dir != nullptr ? found->pw_dir : "");
}

// Why `folder` cannot be a home folder, as the end of a sentence that names it; "" when it can.
std::string Unusable(const std::string& folder) {
  if (folder.front() != '/') return ", which is not an absolute path";
  struct stat at {};
  if (::stat(folder.c_str(), &at) != 0) {
    const int err = errno;
    if (err != ENOENT) return ", which cannot be reached: " + std::string(std::strerror(err));
    const DanglingLink dangling = FindDanglingLink(folder);
    return ", which does not exist" + (dangling.link.empty() ? std::string() : ": " + DanglingLinkText(dangling));
  }
  if (!S_ISDIR(at.st_mode)) return ", which is not a folder";
  struct stat root {};
  if (::stat("/", &root) == 0 && SameFile(at, root)) return ", the root of the file system";
  return {};
}

// <home>/.local/share.
std::string DataHomeIn(std::string home) {
  if (!home.empty() && home.back() != '/') home += '/';
  return home + ".local/share";
}

}  // namespace

void SetUserDatabaseHome(std::function<std::optional<std::string>()> lookup) {
  const std::lock_guard lock(LookupMutex());
  Lookup() = std::move(lookup);
}

UserFolder UserHomeFolder() {
  UserFolder home;
  std::string named;  // the start of the problem's sentence: where the folder came from
  const char* env = std::getenv("HOME");
  if (env != nullptr && env[0] != '\0') {
    home.folder = env;
    named = "HOME is " + home.folder;
  } else {
    std::optional<std::string> database;
    {
      const std::lock_guard lock(LookupMutex());
      database = Lookup() ? Lookup()() : DatabaseHome();
    }
    named = env == nullptr ? "HOME is not set, and the user database " : "HOME is empty, and the user database ";
    if (!database) {
      home.problem = named + "has no account with the user id " + std::to_string(::getuid());
      return home;
    }
    if (database->empty()) {
      home.problem = named + "gives this account no home folder";
      return home;
    }
    home.folder = *database;
    named += "gives this account the home folder " + home.folder;
  }
  if (const std::string why = Unusable(home.folder); !why.empty()) home.problem = named + why;
  return home;
}

std::string XdgDataHome() {
  const char* base = std::getenv("XDG_DATA_HOME");
  return base == nullptr || base[0] != '/' ? std::string() : std::string(base);
}

std::string DefaultDataHome() { return DataHomeIn(UserHomeFolder().folder); }

UserFolder UserDataFolder() {
  std::string base = XdgDataHome();
  UserFolder data;
  if (base.empty()) {
    const UserFolder home = UserHomeFolder();
    data.problem = home.problem;
    base = DataHomeIn(home.folder);
  }
  data.folder = base + (base.back() == '/' ? "" : "/") + "Kestrin/";
  return data;
}

DanglingLink FindDanglingLink(const std::string& folder) {
  std::error_code ec;
  fs::path at;
  // Walked as the system walks it: a link is followed before a ".." after it is applied, so
  // "link/.." needs the link's target, whatever "link/.." reads as.
  for (const fs::path& part : fs::absolute(folder, ec)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = fs::canonical(at / part, ec);
      if (ec) return {};
      continue;
    }
    at /= part;
    struct stat link {};
    if (::lstat(at.c_str(), &link) != 0) return {};  // nothing further along exists
    struct stat target {};
    if (S_ISLNK(link.st_mode) && ::stat(at.c_str(), &target) != 0 && errno == ENOENT)
      return {at.string(), SaveTarget(at.string()).lexically_normal().string()};
  }
  return {};
}

std::string DanglingLinkText(const DanglingLink& dangling) {
  return "the link " + dangling.link + " on its way points to the missing folder " + dangling.target;
}

}  // namespace savefile
