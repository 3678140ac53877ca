// Folders of the program and the globals of modDataIO.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "kestrin_version.h"
#include "libs/vb/vberror.h"
#include "platform/savefile/save_file.h"

namespace modDataIO {

ProjectData gProject;
SettingsData gSettings;

namespace {

std::string gScratchPath;

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

const std::string& FolderArg::Resolve() {
  if (value_.empty()) value_ = DataFolder();
  if (ref_) *ref_ = value_;
  return value_;
}

std::string GetAppFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return WithSlash(std::filesystem::current_path(ec).string());
  return WithSlash(exe.parent_path().string());
}

std::string GetUserProfileFolder() {
  std::string home = EnvOrEmpty("HOME");
  if (home.empty()) home = "/";
  return WithSlash(home);
}

std::string XdgDataHome() {
  // XDG: a relative XDG_DATA_HOME is invalid and ignored.
  std::string base = EnvOrEmpty("XDG_DATA_HOME");
  return base.empty() || base.front() != '/' ? std::string() : base;
}

std::string DefaultDataHome() { return GetUserProfileFolder() + ".local/share"; }

std::string GetAppDataFolder() {
  const std::string base = XdgDataHome();
  return WithSlash(base.empty() ? DefaultDataHome() : base) + "Kestrin/";
}

DanglingLink FindDanglingLink(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path at;
  for (const fs::path& part : fs::absolute(folder, ec).lexically_normal()) {
    if (part.empty()) continue;
    at /= part;
    struct stat link {};
    if (::lstat(at.c_str(), &link) != 0) return {};  // nothing further along exists
    struct stat target {};
    if (S_ISLNK(link.st_mode) && ::stat(at.c_str(), &target) != 0 && errno == ENOENT)
      return {at.string(), savefile::SaveTarget(at.string()).lexically_normal().string()};
  }
  return {};
}

std::string GetTempFolder() { return GetAppDataFolder() + "Temp/"; }

std::string DataFolder() { return gScratchPath.empty() ? GetTempFolder() : gScratchPath; }

void DataFolder(const std::string& folder) { gScratchPath = folder; }

std::string WorkingFolder() { return gSettings.WorkingFolder; }

void WorkingFolder(const std::string& folder) { gSettings.WorkingFolder = folder; }

std::string GetErrSource(const std::string& procedure) {
  return std::string(kestrin::kProgramName) + ".modDataIO." + procedure;
}

}  // namespace modDataIO
