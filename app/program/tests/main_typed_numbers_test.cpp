// Numbers typed into the main window's entry boxes key by key, on desktops of both number
// conventions: a separator in a place where the locale writes none makes the entry bad (red,
// "Error"), and the window refuses to act on it; a number as the locale writes it is taken
// (a peak load below the plant capacity of the default project).
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>

#include "app/program/tests/main_fixture.h"
#include "app/storage/modDataIO.h"
#include "controls/unitentry/csQuillet.h"
#include "controls/unitentry/tests/desktop_locale.h"

namespace {

using F = frmMain;

const QColor kRed(255, 0, 0);

// Types the text into the box key by key and leaves it, as a user does.
void TypeAndLeave(csQuillet& box, const QString& keys) {
  QLineEdit* edit = box.TextBox();
  edit->selectAll();
  for (const QChar c : keys) {
    QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit, &press);
  }
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(edit, &out);
}

struct TypedCase {
  const char* name;
  const char* locale;
  F::Box box;
  const char* typed;
  const char* shown;
  bool valid;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedNumbers : public MainTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedNumbers, ASeparatorOutOfPlaceIsABadEntry) {
  const TypedCase& c = GetParam();
  KESTRIN_USE_DESKTOP_LOCALE(desktop, c.locale);
  TestWindow& w = OpenWindow();
  csQuillet& box = *w.unitBox(c.box);
  TypeAndLeave(box, QString::fromUtf8(c.typed));
  EXPECT_EQ(box.TextBox()->text().toStdString(), c.shown);
  bool valid = !c.valid;
  w.form().ValidateFormControls(valid);
  EXPECT_EQ(valid, c.valid);
  if (!c.valid) {
    EXPECT_EQ(box.TextBox()->palette().color(QPalette::Base), kRed);
    RenderToPng(w, std::string("main_window_typed_") + c.name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, TypedNumbers,
    ::testing::Values(TypedCase{"UsCommaInWetBulb", "en_US.UTF-8", F::uncDesignWB, "7,5", "Error", false},
                      TypedCase{"UsCommaInEvaporatorFlow", "en_US.UTF-8", F::uncEvapFlowRate, "2,4", "Error", false},
                      TypedCase{"UsGroupedPeakLoad", "en_US.UTF-8", F::uncBldgPeakLoad, "1,100.5", "1100.5", true},
                      TypedCase{"DePointInWetBulb", "de_DE.UTF-8", F::uncDesignWB, "7.5", "Error", false},
                      TypedCase{"DeGroupedPeakLoad", "de_DE.UTF-8", F::uncBldgPeakLoad, "1.100,5", "1100,5", true},
                      TypedCase{"DeCommaInWetBulb", "de_DE.UTF-8", F::uncDesignWB, "77,5", "77,5", true}),
    [](const ::testing::TestParamInfo<TypedCase>& row) { return std::string(row.param.name); });

// An arithmetic entry not confirmed yet (neither Tab nor Enter, the command chosen with the
// mouse) is read as leaving the box would read it: Save stores its result, and a switch to SI
// shows that result converted.
class PendingEntry : public MainTest {};

TEST_F(PendingEntry, SaveAndAUnitSwitchTakeTheTypedArithmetic) {
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "File > Save, then Preferences" : "Preferences");
    modDataIO::InitProject(modDataIO::gProject);
    modDataIO::gSettings.UnitType = 0;
    TestWindow& w = OpenWindow();
    Type(F::uncBldgPeakLoad, "1000+100");
    if (save) {
      const std::string path = (TempDir() / "pending.vxn").string();
      w.saveAnswers = {path};
      w.form().mnuFileSave_Click();
      EXPECT_TRUE(host_.messages.empty()) << host_.messages.front().text;
      ProjectData saved;
      ASSERT_TRUE(modDataIO::LoadProject(path, saved));
      EXPECT_EQ(saved.BuildingPeakLoad, 1100.0F);
      std::filesystem::remove(path);
    }
    modDataIO::gSettings.UnitType = 1;
    w.preferencesOK = true;
    w.form().mnuEditmnuPreferences_Click();
    EXPECT_EQ(Shown(F::uncBldgPeakLoad), "3868.5");
    EXPECT_NE(w.unitBox(F::uncBldgPeakLoad)->TextBox()->palette().color(QPalette::Base), kRed);
    if (!save) RenderToPng(w, "main_window_pending_entry_si");
  }
}

// A bad entry (no number) in a box, confirmed or not, or a box emptied: Preferences judges it
// ("Error", red), and the switch to SI leaves it so; it never shows a number the user did not
// type. The other boxes convert, the window still refuses to act on it, and a number typed
// afterwards is read in SI.
TEST_F(PendingEntry, AUnitSwitchLeavesABadEntryAsItIs) {
  const struct {
    const char* name;
    const char* typed;
    bool left;  // Tab out of the box before Preferences
  } cases[] = {{"typed, not confirmed", "85-", false}, {"confirmed", "85-", true}, {"emptied", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    modDataIO::InitProject(modDataIO::gProject);
    modDataIO::gSettings.UnitType = 0;
    TestWindow& w = OpenWindow();
    csQuillet& box = *w.unitBox(F::uncDesignECWT);
    if (c.left) {
      TypeAndLeave(box, c.typed);
      ASSERT_EQ(Shown(F::uncDesignECWT), "Error");
    } else {
      Type(F::uncDesignECWT, c.typed);
    }
    modDataIO::gSettings.UnitType = 1;
    w.preferencesOK = true;
    w.form().mnuEditmnuPreferences_Click();
    EXPECT_EQ(Shown(F::uncDesignECWT), "Error");
    EXPECT_EQ(box.TextBox()->palette().color(QPalette::Base), kRed);
    EXPECT_EQ(box.TextBox()->toolTip().toStdString(), "Invalid input (Numeric value required)");
    EXPECT_EQ(box.Label()->text().toStdString(), "C");
    EXPECT_EQ(Shown(F::uncDesignLCHWT), "6.7");  // 44 F
    bool valid = true;
    w.form().ValidateFormControls(valid);
    EXPECT_FALSE(valid);
    if (c.left) RenderToPng(w, "main_window_bad_entry_si");

    TypeAndLeave(box, "29.5");
    EXPECT_EQ(Shown(F::uncDesignECWT), "29.5");
    EXPECT_NEAR(box.Value(), 85.1, 1e-9);
    valid = false;
    w.form().ValidateFormControls(valid);
    EXPECT_TRUE(valid);
  }
}

}  // namespace
