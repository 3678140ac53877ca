// Another computer sharing a folder whose locks this computer does not see (NFS mounted nolock,
// SMB nobrl), for tests: while a RemovedTemporaries lives, the temporary of every save is
// removed just before its rename, as that computer's clean-up of abandoned temporaries may
// remove it. Deterministic, unlike two programs racing.
#pragma once

#include <filesystem>
#include <string>

#include "platform/savefile/save_file.h"

namespace savefile::testing {

class RemovedTemporaries {
 public:
  RemovedTemporaries() {
    SetBeforeReplaceHook([this](const std::string& temporary) {
      std::filesystem::remove(temporary);
      ++removed_;
    });
  }
  ~RemovedTemporaries() { SetBeforeReplaceHook({}); }
  RemovedTemporaries(const RemovedTemporaries&) = delete;
  RemovedTemporaries& operator=(const RemovedTemporaries&) = delete;
  // How many temporaries were removed so far.
  int Removed() const { return removed_; }

 private:
  int removed_ = 0;
};

}  // namespace savefile::testing
