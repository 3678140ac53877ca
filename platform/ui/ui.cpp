/*
 * Holds the installed host and progress target as plain pointers that are never owned, and falls
 * back to a function-local headless host. It also gives each style its default answer, which
 * HeadlessHost returns.
 */
#include "platform/ui/ui.h"

#include <iostream>

namespace ui {
namespace {
HeadlessHost& headless() {
  static HeadlessHost h;
  return h;
}
Host* gHost = nullptr;
ProgressTarget* gProgress = nullptr;
}  // namespace

Host& host() { return gHost ? *gHost : headless(); }
void setHost(Host* h) { gHost = h; }

ProgressTarget* progressTarget() { return gProgress; }
void setProgressTarget(ProgressTarget* t) { gProgress = t; }

// The previous pointer is put back on destruction, so nested scopes restore correctly only when
// they end in reverse order of their start.
ScopedHost::ScopedHost(Host& h) : previous_(gHost) { gHost = &h; }
ScopedHost::~ScopedHost() { gHost = previous_; }

ScopedProgressTarget::ScopedProgressTarget(ProgressTarget& t) : previous_(gProgress) { gProgress = &t; }
ScopedProgressTarget::~ScopedProgressTarget() { gProgress = previous_; }

int defaultAnswerOf(int style) {
  const bool second = (style & kDefaultButton2) != 0;
  // For example, kOkCancel | kDefaultButton2 = 257 has buttons 1 and the second-button bit, giving
  // kCancel; any unlisted button value, such as 0, answers kOk.
  switch (buttonsOf(style)) {
    case kYesNo:
    case kYesNoCancel:
      return second ? kNo : kYes;
    case kOkCancel:
      return second ? kCancel : kOk;
    default:
      return kOk;
  }
}

int HeadlessHost::messageBox(const std::string& text, int style, const std::string& title) {
  std::cerr << "[" << (title.empty() ? applicationTitle() : title) << "] " << text << '\n';
  return defaultAnswerOf(style);
}

int RecordingHost::messageBox(const std::string& text, int style, const std::string& title) {
  messages.push_back({text, style, title});
  // Queued answers are used front first, and the message is recorded either way.
  if (!answers.empty()) {
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  const int buttons = buttonsOf(style);
  return (buttons == kYesNo || buttons == kYesNoCancel) ? kYes : kOk;
}

}  // namespace ui
