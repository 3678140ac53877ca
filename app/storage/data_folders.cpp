// Folders of the program and the globals of modDataIO.
#include <filesystem>
#include <string>

#include "app/storage/modDataIO.h"
#include "kestrin_version.h"
#include "platform/savefile/user_folder.h"

namespace modDataIO {

ProjectData gProject;
SettingsData gSettings;

namespace {

// The scratch folder set through DataFolder(folder); while it is empty, DataFolder() falls back to
// GetTempFolder().
std::string gScratchPath;

std::string WithSlash(std::string folder) {
  // Adds a trailing '/' only when it is missing, so an already-ended folder is not doubled and an
  // empty one becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

const std::string& FolderArg::Resolve() {
  // An empty folder resolves to DataFolder(); when built from a std::string variable, ref_ points
  // at it and gets the resolved value.
  if (value_.empty()) value_ = DataFolder();
  if (ref_) *ref_ = value_;
  return value_;
}

std::string GetAppFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Where the executable's link cannot be read, the current working folder is used instead.
  if (ec) return WithSlash(std::filesystem::current_path(ec).string());
  return WithSlash(exe.parent_path().string());
}

std::string GetUserProfileFolder() {
  const std::string home = savefile::UserHomeFolder().folder;
  // An empty home stays "" so callers can tell there is none, instead of WithSlash turning it into
  // "/".
  return home.empty() ? home : WithSlash(home);
}

std::string GetAppDataFolder() { return savefile::UserDataFolder().folder; }

std::string GetTempFolder() { return GetAppDataFolder() + "Temp/"; }

std::string DataFolder() { return gScratchPath.empty() ? GetTempFolder() : gScratchPath; }

void DataFolder(const std::string& folder) { gScratchPath = folder; }

std::string WorkingFolder() { return gSettings.WorkingFolder; }

void WorkingFolder(const std::string& folder) { gSettings.WorkingFolder = folder; }

std::string GetErrSource(const std::string& procedure) {
  return std::string(kestrin::kProgramName) + ".modDataIO." + procedure;
}

}  // namespace modDataIO
