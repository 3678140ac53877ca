// Test support: a folder that nobody can write, root included. The folder's mode bits do not
// stop the superuser (as which the tests run in CI); a read-only mount does. The folder is
// bind-mounted read-only onto itself in a private mount namespace, so that nothing outside sees
// the mount and the files themselves are untouched. A test that needs such a folder fails,
// naming what the machine lacks, where none can be made (KESTRIN_REQUIRE_READ_ONLY_FOLDER,
// ReadOnlyFolder::Unavailable).
//   ReadOnlyFolder   for the rest of the calling thread's life (its namespace), until the
//                    object goes;
//   InReadOnlyFolder runs a body in a forked child, so that the test process keeps its own
//                    namespace, and checks afterwards what the body left in the folder;
//   InBoundFolder    runs a body in a forked child in which a folder is mounted a second
//                    time under another name (how an installed folder may be reached).
// Root makes the mount namespace directly. An ordinary user needs the right to mount in a user
// namespace, and only a process with one thread can enter one; the tests' programs start
// threads (the data folder's mark refresh, Qt's) before most tests make their folder. So a test
// program of an ordinary user enters a user namespace of its own before main, while it has one
// thread (OwnUserNamespace): its user and group are mapped to themselves, so that every file
// keeps its owner and its access as before, and of the namespace's rights it keeps only the
// right to mount, unused until a thread makes its mount namespace.
#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace testsupport {

namespace detail {

inline bool WriteTo(const char* file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  return static_cast<bool>(out.flush());
}

// The calling thread's capabilities (both words of them).
struct Capabilities {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  bool Get() { return ::syscall(SYS_capget, &header, data) == 0; }
  bool Set() { return ::syscall(SYS_capset, &header, data) == 0; }
};

constexpr __u32 kMountRight = 1u << CAP_SYS_ADMIN;  // CAP_SYS_ADMIN < 32: the first word

// The test program's own user namespace, for an ordinary user (see the top of this file).
// `entered` once it is in one; `why` says why it is not, where it is not and is no root.
struct OwnUserNamespace {
  bool entered = false;
  int error = 0;  // of unshare(CLONE_NEWUSER)
  std::string why;
};

inline OwnUserNamespace EnterOwnUserNamespace() {
  OwnUserNamespace ns;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) return ns;  // root mounts without one
  if (::unshare(CLONE_NEWUSER) != 0) {
    ns.error = errno;
    ns.why = std::string("unshare: ") + std::strerror(ns.error);
    return ns;
  }
  // Each id is mapped to itself: files keep their owners, and the user the access it had.
  if (!WriteTo("/proc/self/setgroups", "deny") ||
      !WriteTo("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
      !WriteTo("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
    ns.why = "the user namespace's id maps could not be written";
    return ns;
  }
  // Of the namespace's rights only the right to mount stays, and only as permitted: no thread
  // uses it until it makes its mount namespace (RaiseMountRight).
  Capabilities caps;
  caps.data[0].permitted = kMountRight;
  if (!caps.Set()) {
    ns.why = std::string("capset: ") + std::strerror(errno);
    return ns;
  }
  ns.entered = true;
  return ns;
}

// Entered during the program's static initialisation, before main starts any thread.
inline const OwnUserNamespace gOwnUserNamespace = EnterOwnUserNamespace();

// Lets the calling thread mount in the test program's user namespace; false when it may not.
inline bool RaiseMountRight() {
  Capabilities caps;
  if (!caps.Get()) return false;
  caps.data[0].effective |= kMountRight;
  return caps.Set();
}

// New namespaces of the kinds `flags` (CLONE_NEWNS, CLONE_NEWPID, ...) for this thread: as
// root directly, otherwise in the test program's own user namespace, where this thread keeps
// the right to mount. "" on success, else what failed, naming what the machine lacks for
// `purpose` when it allows neither.
inline std::string OwnNamespaces(int flags, const std::string& purpose) {
  if (::unshare(flags) == 0) return {};
  const int asRoot = errno;
  const uid_t uid = ::geteuid();
  if (uid == 0) return std::string("unshare: ") + std::strerror(asRoot) + ", as root";
  const OwnUserNamespace& ns = gOwnUserNamespace;
  if (!ns.entered) {
    if (ns.error == EINVAL)
      return "a process with threads cannot enter a user namespace (" + ns.why + "): a thread was started before main";
    if (ns.error == 0) return "the test program's user namespace: " + ns.why;
    return "this machine cannot make " + purpose + " for this user (uid " + std::to_string(uid) +
           "): it may not make the namespace (unshare: " + std::strerror(asRoot) +
           ", not being root) nor create a user namespace (" + ns.why +
           "; see the sysctls user.max_user_namespaces, kernel.unprivileged_userns_clone and "
           "kernel.apparmor_restrict_unprivileged_userns)";
  }
  if (!RaiseMountRight()) return std::string("capset: ") + std::strerror(errno);
  if (::unshare(flags) != 0) return std::string("unshare in the user namespace: ") + std::strerror(errno);
  return {};
}

// A private mount namespace for this thread (see OwnNamespaces), made for `purpose`; "" on
// success, else what failed.
inline std::string PrivateMounts(const std::string& purpose = "a read-only folder") {
  if (std::string why = OwnNamespaces(CLONE_NEWNS, purpose); !why.empty()) return why;
  // Private, so that the mounts below never reach the namespace of the parent.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("mount --make-rprivate /: ") + std::strerror(errno);
  return {};
}

// Binds `folder` read-only onto itself; "" on success, else what failed. `bound` tells
// whether the bind itself was made (to be undone).
inline std::string BindReadOnly(const std::string& folder, bool& bound) {
  bound = false;
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return "mount " + folder + ": " + std::strerror(errno);
  bound = true;
  if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return "mount -o remount,ro " + folder + ": " + std::strerror(errno);
  return {};
}

}  // namespace detail

// `path` read-only for the calling thread while the object lives. Unavailable() says why it
// could not be made (no right to make mount namespaces), empty when the folder is read-only.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    why_ = detail::PrivateMounts();
    if (why_.empty()) why_ = detail::BindReadOnly(path_, bound_);
  }
  ~ReadOnlyFolder() {
    if (bound_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  const std::string& Unavailable() const { return why_; }

 private:
  std::string path_;
  std::string why_;
  bool bound_ = false;
};

namespace detail {

// What `body` returns, run in a forked child; a child that did not end normally gives a text
// saying so, beginning with "read-only folder:".
inline std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return std::string("read-only folder: pipe: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) return std::string("read-only folder: fork: ") + std::strerror(errno);
  if (child == 0) {
    ::close(fds[0]);
    const std::string result = body();
    for (std::size_t done = 0; done < result.size();) {
      const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string result;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "read-only folder: the child ended with status " + std::to_string(status) + " after: " + result;
  return result;
}

}  // namespace detail

// What `body` returns, run in a forked child in which `folder` is read-only. A child that
// could not make the folder read-only, or that did not end normally, returns a text saying so
// (beginning with "read-only folder:"), which no test expects.
inline std::string InReadOnlyFolder(const std::string& folder, const std::function<std::string()>& body) {
  return detail::InChild([&] {
    std::string result = detail::PrivateMounts();
    bool bound = false;
    if (result.empty()) result = detail::BindReadOnly(folder, bound);
    return result.empty() ? body() : "read-only folder: " + result;
  });
}

// Why no read-only folder can be made here, "" when one can: tried in a forked child, as
// InReadOnlyFolder makes it.
inline std::string ReadOnlyFolderUnavailable() {
  return detail::InChild([] { return detail::PrivateMounts(); });
}

// What `body` returns, run in a forked child in which `folder` is mounted a second time at
// `at` (an existing folder), as an administrator may mount an installed folder: the same
// files under another name that no link leads to. A child that could not make the mount
// returns a text saying so (beginning with "bind mount:"), which no test expects.
inline std::string InBoundFolder(const std::string& folder, const std::string& at,
                                 const std::function<std::string()>& body) {
  return detail::InChild([&] {
    std::string result = detail::PrivateMounts("a second mount of a folder");
    if (result.empty() && ::mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
      result = "mount --bind " + folder + " " + at + ": " + std::strerror(errno);
    return result.empty() ? body() : "bind mount: " + result;
  });
}

// Why no second mount of a folder can be made here, "" when one can.
inline std::string BoundFolderUnavailable() {
  return detail::InChild([] { return detail::PrivateMounts("a second mount of a folder"); });
}

}  // namespace testsupport

// Every test that needs a read-only folder starts with this. Where none can be made (an
// ordinary user on a machine that allows no user namespaces) the test fails with what the
// machine lacks: it never passes or skips without having run.
#define KESTRIN_REQUIRE_READ_ONLY_FOLDER()                                                                          \
  if (const std::string kestrinReadOnlyWhy = testsupport::ReadOnlyFolderUnavailable(); !kestrinReadOnlyWhy.empty()) \
  FAIL() << kestrinReadOnlyWhy

// The same for a test that mounts a folder a second time (InBoundFolder).
#define KESTRIN_REQUIRE_BOUND_FOLDER()                                                                     \
  if (const std::string kestrinBoundWhy = testsupport::BoundFolderUnavailable(); !kestrinBoundWhy.empty()) \
  FAIL() << kestrinBoundWhy
