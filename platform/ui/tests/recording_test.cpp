/*
 * Checks the hosts that need no Qt. The headless default answers each style's default button,
 * ScopedHost installs a RecordingHost and restores the previous host, and RecordingProgress
 * reports Cancel after a set number of values.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui.h"

TEST(UiHost, DefaultHostIsHeadlessAndAnswersByButtons) {
  ui::setHost(nullptr);
  EXPECT_EQ(ui::host().messageBox("text", ui::kExclamation, "t"), ui::kOk);
  EXPECT_EQ(ui::host().messageBox("text", ui::kYesNo | ui::kQuestion, "t"), ui::kYes);
  // With no one to press a button, the default one is taken: No where the style makes it so.
  EXPECT_EQ(ui::host().messageBox("text", ui::kYesNo | ui::kExclamation | ui::kDefaultButton2, "t"), ui::kNo);
  // Yes/No/Cancel with the 256 bit has No as its second button, so the answer is No rather than
  // Cancel.
  EXPECT_EQ(ui::host().messageBox("text", ui::kYesNoCancel | ui::kDefaultButton2, "t"), ui::kNo);
  EXPECT_EQ(ui::host().messageBox("text", ui::kOkCancel | ui::kDefaultButton2, "t"), ui::kCancel);
  EXPECT_EQ(ui::progressTarget(), nullptr);
}

TEST(UiHost, ScopedHostRecordsAndRestores) {
  ui::RecordingHost rec;
  {
    ui::ScopedHost scope(rec);
    rec.answers.push_back(ui::kNo);
    EXPECT_EQ(ui::host().messageBox("Save?", ui::kYesNo, "Title"), ui::kNo);
    // The queue is empty now, so RecordingHost answers Yes and ignores the 256 bit, unlike the
    // headless host.
    EXPECT_EQ(ui::host().messageBox("Again", ui::kYesNo | ui::kDefaultButton2, ""), ui::kYes);
  }
  ASSERT_EQ(rec.messages.size(), 2u);
  EXPECT_EQ(rec.messages[0].text, "Save?");
  EXPECT_EQ(rec.messages[0].title, "Title");
  EXPECT_EQ(rec.messages[1].style, ui::kYesNo | ui::kDefaultButton2);
  EXPECT_NE(&ui::host(), &rec);
}

TEST(UiProgress, CancelAfterUpdates) {
  ui::RecordingProgress p;
  p.cancelAfterUpdates = 2;
  ui::ScopedProgressTarget scope(p);
  EXPECT_FALSE(ui::progressTarget()->userCanceled());
  p.setValue(10);
  EXPECT_FALSE(p.userCanceled());
  p.setValue(20);
  // Two values set now reach cancelAfterUpdates of 2, so Cancel is reported from here on.
  EXPECT_TRUE(p.userCanceled());
}
