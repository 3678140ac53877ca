// The per-user folders that the program and the file checker share: the account's home folder,
// the per-user data folder, and the links on the way to a folder that lead nowhere.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace savefile {

// A folder with why it cannot be used: `problem` is empty when it can.
struct UserFolder {
  std::string folder;
  std::string problem;
};

// The account's home folder: HOME, or where HOME is unset or empty, the home folder that the
// user database gives the real user id (getpwuid_r), as desktop programs take it. `folder` is
// the folder tried as it was named ("" where there is none). It cannot be used when it is not an
// absolute path, is the root of the file system (under any name), is missing or is not a
// folder; `problem` then names HOME and the folder tried: "HOME is /, the root of the file
// system", "HOME is not set, and the user database gives this account the home folder
// /nonexistent, which does not exist".
UserFolder UserHomeFolder();

// Test hook: replaces the user database's answer for the running account, its home folder
// (nullopt: the database holds no account for it). Empty (the default): the database is asked.
void SetUserDatabaseHome(std::function<std::optional<std::string>()> lookup);

// XDG_DATA_HOME as the per-user data folder takes it: "" when it is unset, empty or relative
// (which XDG declares invalid), where DefaultDataHome() is used instead.
std::string XdgDataHome();
// <home folder>/.local/share, of UserHomeFolder().
std::string DefaultDataHome();
// The per-user data folder, <XdgDataHome()>/Kestrin/, or where that is "",
// <DefaultDataHome()>/Kestrin/; `problem` is the home folder's when that is used and unusable.
UserFolder UserDataFolder();

// A link on the way to a folder that points to nothing: the first link of the folder's path
// (from the root, resolved as the system resolves it: a ".." after a link leaves the link's
// target) whose target, after every further link, does not exist, and that target. Creating
// the folder would fail on it with "File exists". Both empty when there is none.
struct DanglingLink {
  std::string link;
  std::string target;
};
DanglingLink FindDanglingLink(const std::string& folder);

// The one wording of such a link: "the link <link> on its way points to the missing folder
// <target>".
std::string DanglingLinkText(const DanglingLink& dangling);

}  // namespace savefile
