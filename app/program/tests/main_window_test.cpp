// The main window on the shipped site database: the project in the controls in both unit
// systems, the region/location/city cascade, the coupling of inputs, change tracking,
// validation, closing and the window rectangle.
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/program/Module1.h"
#include "app/storage/modDataIO.h"
#include "app/program/tests/main_fixture.h"
#include "controls/unitentry/csQuillet.h"
#include "platform/help/help.h"

namespace {

using F = frmMain;
using modDataIO::gProject;
using modDataIO::gSettings;
using Module1::gProjectChanged;

// Reads the text the combo box shows rather than the project field, so the checks below test what
// the user sees.
std::string Selected(TestWindow& w, F::List list) { return w.comboBox(list)->currentText().toStdString(); }

// Chooses the entry as the user does (the handler runs as for a click).
void Choose(TestWindow& w, F::List list, const std::string& text) {
  // Looks the entry up by its visible text; a missing entry fails the assertion, which returns
  // from this helper only, and the calling test goes on with the list unchanged.
  QComboBox* box = w.comboBox(list);
  const int index = box->findText(QString::fromStdString(text));
  ASSERT_GE(index, 0) << text;
  // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so the
  // signal is emitted by hand to run the form's handler as a click would.
  box->setCurrentIndex(index);
  emit box->activated(index);
}

class MainWindow : public MainTest {};

TEST_F(MainWindow, LoadsTheDefaultProjectInInchPound) {
  TestWindow& w = OpenWindow();
  EXPECT_EQ(w.windowTitle().toStdString(), F::MainCaption("untitled"));
  EXPECT_EQ(w.findChild<QLabel*>("lblProgramName")->text(), "Tolvane Kestrin");
  EXPECT_EQ(Selected(w, F::cboRegion), "U.S.A.");
  EXPECT_EQ(Selected(w, F::cboLocation), "Illinois");
  EXPECT_EQ(Selected(w, F::cboCity), "Chicago IAP");
  EXPECT_EQ(Selected(w, F::cboBuildingType), "Large Office");
  EXPECT_EQ(Selected(w, F::cboPlantControl), "Sequenced");
  EXPECT_EQ(Selected(w, F::cboEconomizer), "No Economizer");
  EXPECT_EQ(Selected(w, F::cboEvapFlowControl), "Constant Primary Flow");
  EXPECT_EQ(Shown(F::uncBldgPeakLoad), "1200.0");
  EXPECT_EQ(w.unitBox(F::uncBldgPeakLoad)->Label()->text(), "Tons");
  EXPECT_EQ(Shown(F::uncFlowRate), "3.00");
  EXPECT_EQ(Shown(F::uncDesignApproach), "7.0");
  EXPECT_EQ(w.chillerNumBox()->text(), "2");
  // changed starts true so the check proves ProjectDataChanged wrote false itself, rather than the
  // value being left as it was.
  EXPECT_TRUE(w.form().FormReady());
  EXPECT_FALSE(gProjectChanged);
  bool changed = true;
  w.form().ProjectDataChanged(changed);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(w.findChild<QPushButton*>("cmdReport")->isEnabled());
  // The streamed front() is evaluated only when the check fails, that is, only when the list holds
  // a message.
  EXPECT_TRUE(host_.messages.empty()) << host_.messages.front().text;
  RenderToPng(w, "main_window_ip");
}

TEST_F(MainWindow, ShowsSiUnitsFromTheSettingsAndSwitchesBackWithoutTouchingValues) {
  gSettings.UnitType = 1;
  TestWindow& w = OpenWindow();
  EXPECT_EQ(Shown(F::uncBldgPeakLoad), "4220.2");  // 1200 tons
  EXPECT_EQ(w.unitBox(F::uncBldgPeakLoad)->Label()->text(), "kW");
  EXPECT_EQ(Shown(F::uncDesignLCHWT), "6.7");  // 44 F
  EXPECT_EQ(Shown(F::uncFlowRate), "0.054");   // 3 gpm/ton
  RenderToPng(w, "main_window_si");

  // Switching back to inch-pound through Preferences converts every box back from SI; the
  // unchanged peak load, leaving temperature and the unchanged ProjectDataChanged show the round
  // trip leaves the loaded values as they were.
  gSettings.UnitType = 0;
  w.preferencesOK = true;
  w.form().mnuEditmnuPreferences_Click();
  EXPECT_EQ(w.preferencesShown, 1);
  EXPECT_EQ(Shown(F::uncBldgPeakLoad), "1200.0");
  EXPECT_EQ(Shown(F::uncDesignLCHWT), "44.0");
  // Value() returns a double, so it is narrowed to float and compared with float tolerance against
  // the stored 2.4.
  EXPECT_FLOAT_EQ(static_cast<float>(w.unitBox(F::uncEvapFlowRate)->Value()), 2.4F);
  bool changed = true;
  w.form().ProjectDataChanged(changed);
  EXPECT_FALSE(changed);
}

TEST_F(MainWindow, PreferencesCancelledChangeNothing) {
  TestWindow& w = OpenWindow();
  // The settings already say SI, but a cancelled dialog must not redraw the boxes, so the peak
  // load keeps its inch-pound text.
  gSettings.UnitType = 1;  // what a dialog would have stored had it been confirmed
  w.preferencesOK = false;
  w.form().mnuEditmnuPreferences_Click();
  EXPECT_EQ(Shown(F::uncBldgPeakLoad), "1200.0");
}

// The cascade on the shipped database: a new region whose list does not hold the old location
// takes its first location and that location's first city, into the controls and the project.
TEST_F(MainWindow, RegionChangeCascadesToTheFirstLocationAndCity) {
  TestWindow& w = OpenWindow();
  Choose(w, F::cboRegion, "Canada");
  QComboBox* locations = w.comboBox(F::cboLocation);
  // Asserted first so that itemText(0) and itemData(0) below refer to an entry that exists.
  ASSERT_GT(locations->count(), 0);
  EXPECT_EQ(locations->currentIndex(), 0);
  EXPECT_EQ(gProject.RegionName, "Canada");
  EXPECT_EQ(gProject.LocationName, locations->itemText(0).toStdString());
  // Each location entry carries its database ID in the item data, and the project takes that ID
  // along with the text.
  EXPECT_EQ(gProject.LocationID, locations->itemData(0).toInt());
  QComboBox* cities = w.comboBox(F::cboCity);
  ASSERT_GT(cities->count(), 0);
  EXPECT_EQ(cities->currentIndex(), 0);
  EXPECT_EQ(gProject.CityName, cities->itemText(0).toStdString());
  EXPECT_EQ(gProject.CityID, cities->itemData(0).toInt());
  EXPECT_TRUE(gProjectChanged);
  EXPECT_TRUE(host_.messages.empty());

  // Back to the U.S.A. and on to a location of several cities: the lists follow each choice.
  Choose(w, F::cboRegion, "U.S.A.");
  Choose(w, F::cboLocation, "Texas");
  EXPECT_EQ(gProject.LocationName, "Texas");
  // Region, location and city all reach the project: choosing a location keeps the region ID of
  // the U.S.A.
  EXPECT_EQ(gProject.RegionID, 1);
  // Each city name sorts strictly after the one before it, ignoring case, so the list is ordered
  // with no repeats.
  for (int i = 1; i < cities->count(); ++i) {
    EXPECT_LT(cities->itemText(i - 1).toLower(), cities->itemText(i).toLower());
  }
  EXPECT_EQ(gProject.CityName, cities->itemText(0).toStdString());
  // Choosing the last city, rather than the first the cascade already set, shows the city handler
  // itself writes the project.
  Choose(w, F::cboCity, cities->itemText(cities->count() - 1).toStdString());
  EXPECT_EQ(gProject.CityName, cities->itemText(cities->count() - 1).toStdString());
}

TEST_F(MainWindow, FillingTheListsChangesNothingInTheProject) {
  gProject.CityName = "kept";  // the handlers would overwrite it with the list's text
  TestWindow& w = OpenWindow();
  // Refilling the lists by code must not run the handlers that write the project, so neither the
  // kept city name nor the change flag moves.
  w.form().SetupOtherControlsInForm();
  EXPECT_EQ(gProject.CityName, "kept");
  EXPECT_FALSE(gProjectChanged);
}

TEST_F(MainWindow, FixedListChoicesReachTheProject) {
  TestWindow& w = OpenWindow();
  Choose(w, F::cboPlantControl, "Equal Unloading");
  Choose(w, F::cboEconomizer, "Waterside Economizer");
  Choose(w, F::cboEvapFlowControl, "Variable Primary Flow");
  // Each fixed list stores a numeric code in the project beside, for two of them, the chosen text.
  EXPECT_EQ(gProject.PlantControl, 4);
  EXPECT_EQ(gProject.PlantControlName, "Equal Unloading");
  EXPECT_EQ(gProject.Economizer, 2);
  EXPECT_EQ(gProject.EvapFlowControl, 2);
  EXPECT_EQ(gProject.EvapFlowControlName, "Variable Primary Flow");
}

TEST_F(MainWindow, HelpOpensTheMainWindowsTopic) {
  struct Recorder : help::Opener {
    std::vector<std::string> urls;
    bool open(const std::string& url) override {
      urls.push_back(url);
      return true;
    }
  } recorder;
  // The recorder is local, so the opener is reset before any assertion can return early and leave
  // a pointer to a dead object.
  help::setOpener(&recorder);
  TestWindow& w = OpenWindow();
  w.findChild<QPushButton*>("cmdHelp")->click();
  help::setOpener(nullptr);
  ASSERT_EQ(recorder.urls.size(), 1u);
  EXPECT_TRUE(recorder.urls[0].ends_with("/VEXON.html#ctx10000")) << recorder.urls[0];
}

// CorrectedChillerNumText(text, min, max) keeps text that already reads as a whole count in range
// (" 4 ", "4.0"); anything else becomes min (non-numbers, empty, zero, negatives), max (anything
// above it), or the fraction rounded half to even: 2.5 gives 2, 3.5 gives 4, and 9.7 rounds to 10.
TEST(ChillerNumber, CorrectedText) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"abc", "1"}, {"", "1"},      {"12", "10"}, {"0", "1"},   {"-3", "1"},   {"40000", "10"}, {"1e9", "10"},
               {"7", "7"},   {" 4 ", " 4 "}, {"2.5", "2"}, {"3.5", "4"}, {"9.7", "10"}, {"4.0", "4.0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(frmMain::CorrectedChillerNumText(c.typed, 1, 10), c.shown) << '"' << c.typed << '"';
  }
}

TEST_F(MainWindow, ChillerNumberBoxCorrectsTypedTextAndSpinsWithinItsRange) {
  TestWindow& w = OpenWindow();
  QLineEdit* box = w.chillerNumBox();
  // Text set by code is corrected at once, not only when editing ends.
  box->setText("abc");
  EXPECT_EQ(box->text(), "1");
  box->setText("40000");
  EXPECT_EQ(box->text(), "10");
  // The spin control has two buttons; the first goes up and the second down, in the order
  // findChildren returns them.
  const auto buttons = w.findChild<QWidget*>("udChillerNum")->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  buttons[0]->click();  // up, at the maximum
  EXPECT_EQ(box->text(), "10");
  buttons[1]->click();
  EXPECT_EQ(box->text(), "9");
  // The project takes the count only when the controls are copied into it.
  w.form().ControlsToProjectData();
  EXPECT_EQ(gProject.ChillerNumber, 9);
}

// A fraction typed as the count and left with Tab: the box shows the whole count that the
// project, its file and the report take.
TEST_F(MainWindow, AFractionalChillerCountShowsTheWholeCountUsed) {
  const struct {
    const char* typed;
    const char* shown;
    std::int16_t count;
  } cases[] = {{"2.5", "2", 2}, {"3.5", "4", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TestWindow& w = OpenWindow();
    QLineEdit* box = w.chillerNumBox();
    box->setFocus();
    box->selectAll();
    for (const QChar ch : QString::fromUtf8(c.typed)) {
      QKeyEvent key(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(box, &key);
    }
    // Key events do not end the editing, so the signal that leaving the box would send is emitted
    // by hand to run the correction.
    emit box->editingFinished();
    EXPECT_EQ(box->text().toStdString(), c.shown);
    const std::string path = (TempDir() / (std::string(c.shown) + ".vxn")).string();
    w.saveAnswers = {path};
    // Save As writes the project with the corrected count; the file is read back to check the
    // whole number stored, and the box must keep its text afterwards.
    w.form().mnuFileSaveAs_Click();
    ProjectData saved;
    ASSERT_TRUE(modDataIO::LoadProject(path, saved));
    EXPECT_EQ(saved.ChillerNumber, c.count);
    EXPECT_EQ(box->text().toStdString(), c.shown);
  }
}

// Typing a new count over the old one with Backspace: the box may be empty while typing and
// is checked once left (or before Save and Reports read it).
TEST_F(MainWindow, ChillerNumberMayBeEmptyWhileTypingAndIsCheckedOnLeaving) {
  TestWindow& w = OpenWindow();
  QLineEdit* box = w.chillerNumBox();
  box->setFocus();
  // The cursor goes to the end without selecting, so one Backspace deletes the default count and
  // leaves the box empty.
  box->end(false);
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  QCoreApplication::sendEvent(box, &backspace);
  EXPECT_EQ(box->text(), "");
  QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
  QCoreApplication::sendEvent(box, &three);
  EXPECT_EQ(box->text(), "3");
  // Left empty: corrected when the editing ends.
  box->clear();
  emit box->editingFinished();
  EXPECT_EQ(box->text(), "1");
  // Still empty when Reports or Save validate: corrected first, never read as empty.
  box->clear();
  // valid starts false so the check proves validation set it true after correcting the empty box
  // to the minimum, silently.
  bool valid = false;
  w.form().ValidateFormControls(valid);
  EXPECT_TRUE(valid);
  EXPECT_EQ(box->text(), "1");
  EXPECT_TRUE(host_.messages.empty());
}

// Tab walks the Chiller Plant boxes top to bottom.
TEST_F(MainWindow, TabOrderFollowsTheChillerPlantBoxesTopToBottom) {
  TestWindow& w = OpenWindow();
  // Follows the focus chain past widgets that take no Tab focus, are hidden or are disabled, and
  // stops if it comes back round to the start.
  auto next = [&w](QWidget* from) {
    QWidget* n = from->nextInFocusChain();
    while (n != from && (!(n->focusPolicy() & Qt::TabFocus) || !n->isVisibleTo(&w) || !n->isEnabled()))
      n = n->nextInFocusChain();
    return n;
  };
  const std::vector<QWidget*> expected = {w.comboBox(F::cboPlantControl),
                                          w.comboBox(F::cboEvapFlowControl),
                                          w.chillerNumBox(),
                                          w.unitBox(F::uncPlantCapacity)->TextBox(),
                                          w.unitBox(F::uncDesignLCHWT)->TextBox(),
                                          w.unitBox(F::uncDesignECWT)->TextBox(),
                                          w.unitBox(F::uncMinECWT)->TextBox(),
                                          w.unitBox(F::uncFlowRate)->TextBox(),
                                          w.unitBox(F::uncEvapFlowRate)->TextBox()};
  // Each box must be followed directly by the next in the list; the failure names the widget Tab
  // reached instead.
  for (std::size_t i = 1; i < expected.size(); ++i)
    EXPECT_EQ(next(expected[i - 1]), expected[i])
        << "after box " << i - 1 << ": " << next(expected[i - 1])->objectName().toStdString();
}

TEST_F(MainWindow, PeakLoadAbovePlantCapacityIsRefused) {
  TestWindow& w = OpenWindow();
  // A peak load of 1500 tons is above the default capacity of 1200, and the capacity box's minimum
  // follows the load to 1500.
  Type(F::uncBldgPeakLoad, "1500");
  EXPECT_DOUBLE_EQ(w.unitBox(F::uncPlantCapacity)->Min(), 1500);
  bool valid = true;
  w.form().ValidateFormControls(valid);
  EXPECT_FALSE(valid);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text, frmMain::kInvalidInput);
  // Save and Save As stop there too: no dialog, no file.
  w.form().mnuFileSaveAs_Click();
  w.form().mnuFileSave_Click();
  EXPECT_EQ(host_.messages.size(), 3u);
  EXPECT_TRUE(std::filesystem::is_empty(TempDir()));

  // A capacity equal to its minimum is accepted; valid was left false by the call above, so the
  // check shows it was set true.
  Type(F::uncPlantCapacity, "1500");
  host_.messages.clear();
  w.form().ValidateFormControls(valid);
  EXPECT_TRUE(valid);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(MainWindow, MinimumEcwtFollowsTheDesignEcwt) {
  TestWindow& w = OpenWindow();
  Type(F::uncDesignECWT, "50");
  // The minimum ECWT may not exceed the design ECWT, so 60 against a maximum of 50 fails
  // validation.
  EXPECT_DOUBLE_EQ(w.unitBox(F::uncMinECWT)->Max(), 50);
  Type(F::uncMinECWT, "60");
  bool valid = true;
  w.form().ValidateFormControls(valid);
  EXPECT_FALSE(valid);
}

TEST_F(MainWindow, BlankedOrHiddenBoxesAreNotValidated) {
  TestWindow& w = OpenWindow();
  // Both values are out of range, but a blanked box and a hidden box are skipped by validation.
  Type(F::uncDesignWB, "200");
  w.unitBox(F::uncDesignWB)->Blanked(true);
  Type(F::uncDesignApproach, "99");
  w.unitBox(F::uncDesignApproach)->hide();
  bool valid = false;
  w.form().ValidateFormControls(valid);
  EXPECT_TRUE(valid);
}

TEST_F(MainWindow, TypedAndRestoredValueCountsAsUnchanged) {
  TestWindow& w = OpenWindow();
  bool changed = false;
  // Change tracking compares the controls with the loaded project, not a flag set by typing: 42
  // differs from 44, and typing 44 again counts as unchanged.
  Type(F::uncDesignLCHWT, "42");
  w.form().ProjectDataChanged(changed);
  EXPECT_TRUE(changed);
  Type(F::uncDesignLCHWT, "44");
  w.form().ProjectDataChanged(changed);
  EXPECT_FALSE(changed);
  // The chiller count counts too: 3 against the project's 2.
  w.chillerNumBox()->setText("3");
  w.form().ProjectDataChanged(changed);
  EXPECT_TRUE(changed);
}

TEST_F(MainWindow, CloseAsksOnlyWithUnsavedDataAndNoKeepsTheWindow) {
  TestWindow& w = OpenWindow();
  w.show();
  EXPECT_TRUE(w.close());  // nothing changed: no question
  EXPECT_TRUE(host_.messages.empty());

  TestWindow& w2 = OpenWindow();
  w2.show();
  Type(F::uncDesignWB, "80");
  // The queued answer is what the recording host returns to the next question; No cancels the
  // close and leaves the typed value in place.
  host_.answers = {ui::kNo};
  EXPECT_FALSE(w2.close());
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text,
            "There is unsaved data in the project (untitled). Do you really want to exit without saving the "
            "project?");
  EXPECT_EQ(host_.messages[0].style, ui::kYesNo | ui::kExclamation);
  EXPECT_TRUE(w2.isVisible());
  EXPECT_EQ(Shown(F::uncDesignWB), "80");
  host_.answers = {ui::kYes};
  EXPECT_TRUE(w2.close());
  // Answering Yes closes without saving, so no project file appears.
  EXPECT_FALSE(std::filesystem::exists(gProject.FilePath));  // closing never saves
}

TEST_F(MainWindow, ClosingStoresTheRectangleOnlyInTheNormalStateAndSavesTheSettings) {
  gSettings.MainLeft = 11;
  gSettings.MainTop = 22;
  gSettings.MainWidth = 33;
  gSettings.MainHeight = 44;
  {
    TestWindow& w = OpenWindow();
    // A maximized window's rectangle is not stored, yet closing still writes the settings file.
    w.showMaximized();
    w.close();
  }
  EXPECT_EQ(gSettings.MainLeft, 11);
  EXPECT_EQ(gSettings.MainWidth, 33);
  ASSERT_TRUE(std::filesystem::exists(Module1::gSettingsFile));

  TestWindow& w = OpenWindow();
  w.setGeometry(100, 80, 900, 640);
  w.show();
  // The frame rectangle, which includes the window's border, is what gets stored, at 15 units per
  // pixel: a frame left edge of 100 pixels is stored as 1500.
  const QRect frame = w.frameGeometry();
  w.close();
  EXPECT_EQ(gSettings.MainLeft, frame.x() * 15);
  EXPECT_EQ(gSettings.MainTop, frame.y() * 15);
  EXPECT_EQ(gSettings.MainWidth, frame.width() * 15);
  EXPECT_EQ(gSettings.MainHeight, frame.height() * 15);
  SettingsData stored;
  // Reading the settings file back shows the close saved the new rectangle, not only the values in
  // memory.
  ASSERT_TRUE(modDataIO::LoadSettings(Module1::gSettingsFile, stored));
  EXPECT_EQ(stored.MainWidth, frame.width() * 15);
}

}  // namespace
