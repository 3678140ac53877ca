// The read-only folder as the tests' programs make it: in a process whose other threads (the
// data folder's mark refresh, Qt's) already run.
#include "libs/testsupport/read_only_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Errno of creating `file`, 0 when it was made (and is removed again).
int CreateError(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return errno;
  ::close(fd);
  fs::remove(file);
  return 0;
}

// A thread that runs until the object goes, and creates files on request meanwhile.
class OtherThread {
 public:
  OtherThread() : thread_([this] { Loop(); }) {}
  ~OtherThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // Errno of creating `file` in the other thread.
  int CreateError(const fs::path& file) {
    std::unique_lock<std::mutex> lock(mutex_);
    request_ = file;
    answered_ = false;
    wake_.notify_all();
    wake_.wait(lock, [this] { return answered_; });
    return error_;
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      wake_.wait(lock, [this] { return stopping_ || !request_.empty(); });
      if (request_.empty()) continue;
      error_ = ::CreateError(request_);
      request_.clear();
      answered_ = true;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  fs::path request_;
  int error_ = 0;
  bool answered_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

class ReadOnlyFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("testsupport-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Made while another thread runs, the folder refuses every write of this thread as a read-only
// disk does, while the other thread, outside its mount namespace, still writes there; once the
// object goes, this thread writes again.
TEST_F(ReadOnlyFolderTest, IsMadeInAProcessWithThreadsForTheCallingThread) {
  OtherThread other;
  auto readOnly = std::make_unique<testsupport::ReadOnlyFolder>(dir_.string());
  ASSERT_EQ(readOnly->Unavailable(), "");
  EXPECT_EQ(CreateError(dir_ / "mine"), EROFS);
  EXPECT_EQ(other.CreateError(dir_ / "other's"), 0);
  readOnly.reset();
  EXPECT_EQ(CreateError(dir_ / "mine"), 0);
}

// The thread that made the folder keeps the user's files as they were: their owner is still
// this user, and a file that the user may not read stays unreadable (root reads every file).
TEST_F(ReadOnlyFolderTest, LeavesTheOwnersAndTheAccessOfFiles) {
  const fs::path secret = dir_ / "secret";
  std::ofstream(secret) << "not for reading";
  fs::permissions(secret, fs::perms::none);
  const uid_t user = ::geteuid();
  const gid_t group = ::getegid();
  OtherThread other;
  testsupport::ReadOnlyFolder readOnly(dir_.string());
  ASSERT_EQ(readOnly.Unavailable(), "");
  struct stat st {};
  ASSERT_EQ(::stat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(::geteuid(), user);
  const int fd = ::open(secret.c_str(), O_RDONLY);
  const int error = fd < 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  EXPECT_EQ(error, user == 0 ? 0 : EACCES);
}

}  // namespace
