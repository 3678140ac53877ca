/*
 * Builds the main window's widgets in code, sends their signals to the frmMain handlers, and
 * implements frmMain::View so the logic can read and set the controls, open dialogs and close
 * other windows. The constructor builds the menus, the header, the two input columns and the
 * buttons. Each list is recorded in combos_ and each entry box in boxes_ under its frmMain index,
 * and the View members look controls up by those indexes. The view is handed to the logic before
 * Form_Load runs, and the two coupling connections are made after it. Closing goes through
 * closeEvent, which asks Form_QueryUnload and remembers a finished unload.
 */
#include "app/program/frmMainWindow.h"

#include "app/calc/frmWaitDialog.h"
#include "app/reports/frmReport.h"
#include "app/reports/viewer/frmReportWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/program/Module1.h"
#include "app/program/ProgramLogos.h"
#include "app/program/clsUnitControls.h"
#include "app/program/frmDialogs.h"
#include "controls/unitentry/csQuillet.h"
#include "libs/units/clsUnits.h"
#include "libs/vb/vbcompat.h"

namespace {

// The entry boxes' designed widths (twips): the unit label, and the text box (a little wider
// on the condenser side).
constexpr long kLabelWidth = 1000;
constexpr long kTextWidth = 1940;
constexpr long kTextWidthCondenser = 1955;

// Makes the field the label's buddy, so a mnemonic in the caption would move focus to the field.
// The label has no parent until a layout adds it.
QLabel* CaptionLabel(const char* text, QWidget* buddy) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// The pictures live in this static library's resources, which must be registered once.
static void InitImages() { Q_INIT_RESOURCE(images); }

// Renders an SVG resource at the given height and keeps its aspect ratio: a 200x50 picture asked
// for at height 40 becomes 160x40. A picture with no usable default height falls back to a square
// of that height.
QPixmap LogoPixmap(const QString& resource, int height) {
  // The comma expression runs InitImages on the first call only, because a function-local static
  // is initialized once.
  static const bool registered = (InitImages(), true);
  (void)registered;
  QSvgRenderer renderer(resource);
  const QSize def = renderer.defaultSize();
  const int width = def.height() > 0 ? def.width() * height / def.height() : height;
  QPixmap pixmap(width, height);
  // A new QPixmap's contents are undefined, so it is cleared first; without this the picture's
  // transparent parts would show whatever the memory held.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

// AddItem stores the data as an int QVariant, so it is read back as int and widened to long.
long QtComboBox::ItemData(int index) const { return box_->itemData(index).toInt(); }

void QtComboBox::AddItem(const std::string& text, long itemData) {
  box_->addItem(QString::fromStdString(text), QVariant::fromValue(static_cast<int>(itemData)));
}

frmMainWindow::frmMainWindow(frmMain& form, QWidget* parent) : QMainWindow(parent), form_(form) {
  setObjectName(QStringLiteral("frmMain"));
  // Marks this window as one whose closing counts toward Qt's quit when the last such window
  // closes.
  setAttribute(Qt::WA_QuitOnClose);
  BuildMenus();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(BuildHeader());
  layout->addWidget(BuildInputs());
  layout->addWidget(BuildButtons());
  setCentralWidget(central);
  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("sbStatusBar"));
  statusPanel_ = new QLabel(bar);
  bar->addWidget(statusPanel_, 1);
  setStatusBar(bar);
  // The view is set before Form_Load because the load fills the lists and entry boxes through it.
  form_.SetView(this);
  form_.Form_Load();
  // The coupling: the plant is at least the building's peak load, the minimum ECWT at most
  // the design ECWT. Connected once the load has bound every entry box to the converter and
  // set the limits from the project: binding a box re-displays it, which counts as input, and
  // a coupling run then would set a limit on a box not bound yet.
  using F = frmMain;
  connect(boxes_[F::uncBldgPeakLoad], &csQuillet::Change, this, [this] { form_.uncBldgPeakLoad_Change(); });
  connect(boxes_[F::uncDesignECWT], &csQuillet::Change, this, [this] { form_.uncDesignECWT_Change(); });
}

// Clears the logic's pointer to this view, so frmMain keeps no pointer to a destroyed window.
frmMainWindow::~frmMainWindow() { form_.SetView(nullptr); }

void frmMainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  struct Item {
    QMenu* menu;
    const char* name;
    const char* text;
    Handler handler;
  };
  // The File commands are a table of member-function handlers; each is wrapped in a Handler and
  // called later with form_.
  const Item items[] = {
      {file, "mnuFileNew", "&New", &frmMain::mnuFileNew_Click},
      {file, "mnuFileOpen", "&Open...", &frmMain::mnuFileOpen_Click},
      {file, "mnuFileSave", "&Save", &frmMain::mnuFileSave_Click},
      {file, "mnuFileSaveAs", "Save &As...", &frmMain::mnuFileSaveAs_Click},
  };
  for (const Item& item : items) {
    QAction* action = item.menu->addAction(QString::fromUtf8(item.text));
    action->setObjectName(QString::fromUtf8(item.name));
    // The handler is copied into the lambda because the table is a local array that ends with this
    // function.
    connect(action, &QAction::triggered, this, [this, h = item.handler] { h(form_); });
  }
  file->addSeparator();
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("mnuFileExit"));
  // Exit goes through close(), so it meets closeEvent and the unload question rather than ending
  // the program directly.
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
  // The object names keep the program's names (mnuEdit, mnuEditmnuUser, ...) even though the menu
  // reads Options.
  options->setObjectName(QStringLiteral("mnuEdit"));
  QAction* user = options->addAction(QStringLiteral("&User Info..."));
  user->setObjectName(QStringLiteral("mnuEditmnuUser"));
  connect(user, &QAction::triggered, this, [this] { form_.mnuEditmnuUser_Click(); });
  QAction* prefs = options->addAction(QStringLiteral("&Preferences..."));
  prefs->setObjectName(QStringLiteral("mnuEditmnuPreferences"));
  connect(prefs, &QAction::triggered, this, [this] { form_.mnuEditmnuPreferences_Click(); });
}

QWidget* frmMainWindow::BuildHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  auto* picLogo = new QLabel(header);
  picLogo->setObjectName(QStringLiteral("picLogo"));
  picLogo->setPixmap(LogoPixmap(QString::fromUtf8(kCompanyLogo), 40));
  auto* titles = new QVBoxLayout();
  lblProgramName_ = new QLabel(header);
  lblProgramName_->setObjectName(QStringLiteral("lblProgramName"));
  QFont big = lblProgramName_->font();
  // The program name is shown 1.6 times the label's default point size, in bold.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  lblProgramName_->setFont(big);
  lblProgramVer_ = new QLabel(header);
  lblProgramVer_->setObjectName(QStringLiteral("lblProgramVer"));
  titles->addWidget(lblProgramName_);
  titles->addWidget(lblProgramVer_);
  auto* picProgramLogo = new QLabel(header);
  picProgramLogo->setObjectName(QStringLiteral("picProgramLogo"));
  picProgramLogo->setPixmap(LogoPixmap(QString::fromUtf8(kProgramLogo), 48));
  row->addWidget(picLogo);
  row->addSpacing(12);
  row->addLayout(titles);
  row->addStretch(1);
  row->addWidget(picProgramLogo);
  return header;
}

// Creates a list and records a QtComboBox wrapper for it in combos_ at its index. The unique_ptr
// owns only the wrapper; the QComboBox is a Qt child of this window.
QComboBox* frmMainWindow::NewCombo(frmMain::List list, const char* name, Handler handler) {
  auto* box = new QComboBox(this);
  box->setObjectName(QString::fromUtf8(name));
  combos_[list] = std::make_unique<QtComboBox>(box);
  // The user's choice only: selecting in code runs no handler.
  connect(box, &QComboBox::activated, this, [this, handler = std::move(handler)] { handler(form_); });
  return box;
}

// Creates an entry box from a property list: units, the two format strings, the range, the start
// value and the widths in twips. It records the box in boxes_, where every View member taking a
// Box finds it.
csQuillet* frmMainWindow::NewUnitBox(frmMain::Box box, const char* name, long units, const char* formatIP,
                                     const char* formatSI, double min, double max, double value, long textWidth) {
  auto* unc = new csQuillet({{"Units", static_cast<int>(units)},
                             {"FormatString", QString::fromUtf8(formatIP)},
                             {"FormatStringMetric", QString::fromUtf8(formatSI)},
                             {"Min", min},
                             {"Max", max},
                             {"Value", value},
                             {"LabelWidth", static_cast<int>(kLabelWidth)},
                             {"TextWidth", static_cast<int>(textWidth)}},
                            this);
  unc->setObjectName(QString::fromUtf8(name));
  // BuildInputs reads boxes_[uncBldgPeakLoad] after creating it, both in NewChillerNum and in the
  // list sizing. The peak load box must therefore be made before the Chiller Plant group.
  boxes_[box] = unc;
  return unc;
}

// Builds the chiller count as a text box followed by a narrow column of up and down arrow buttons.
// The text box is 18 pixels narrower than the entry boxes' text boxes, which is the arrow buttons'
// width.
QWidget* frmMainWindow::NewChillerNum() {
  auto* holder = new QWidget(this);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  txtChillerNum_ = new QLineEdit(QStringLiteral("1"), holder);
  txtChillerNum_->setObjectName(QStringLiteral("txtChillerNum"));
  // As wide as the entry boxes' text boxes (the building's peak load box is one of them).
  txtChillerNum_->setFixedWidth(boxes_[frmMain::uncBldgPeakLoad]->TextBox()->width() - 18);
  // The up-down buttons step the count within its range and write it into the text box. They
  // take no keyboard focus: the count is one stop of the Tab key, its text box.
  auto* updown = new QWidget(holder);
  updown->setObjectName(QStringLiteral("udChillerNum"));
  auto* buttons = new QVBoxLayout(updown);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  // Each arrow button is half the text box's preferred height, so the pair stands as tall as the
  // box.
  const int half = txtChillerNum_->sizeHint().height() / 2;
  for (int step : {+1, -1}) {
    auto* b = new QToolButton(updown);
    b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(18, half);
    buttons->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, step] {
      const std::string text = vb::Trim(txtChillerNum_->text().toStdString());
      // Text that is not numeric counts as the minimum, so Up shows the minimum plus one. A number
      // is truncated toward zero: "2.7" counts as 2, and Up gives 3.
      int n = vb::IsNumeric(text) ? static_cast<int>(vb::CDbl(text)) : frmMain::kChillerNumMin;
      n = std::clamp(n + step, frmMain::kChillerNumMin, frmMain::kChillerNumMax);
      // Setting the text emits textChanged, so txtChillerNum_Change runs just as it does for typed
      // input.
      ChillerNumText(vb::CStr(n));
    });
  }
  row->addWidget(txtChillerNum_);
  row->addWidget(updown);
  row->addStretch(1);
  connect(txtChillerNum_, &QLineEdit::textChanged, this, [this] { form_.txtChillerNum_Change(); });
  // editingFinished is emitted on Enter or when the box loses focus. Both reach the LostFocus
  // handler.
  connect(txtChillerNum_, &QLineEdit::editingFinished, this, [this] { form_.txtChillerNum_LostFocus(); });
  return holder;
}

// The controls are made in reading order (the left column, then the Chiller Plant column),
// which is the order the Tab key walks; no tab order is set by hand.
QWidget* frmMainWindow::BuildInputs() {
  using F = frmMain;
  auto* inputs = new QWidget(this);
  auto* columns = new QHBoxLayout(inputs);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout();
  auto* right = new QVBoxLayout();
  columns->addLayout(left);
  columns->addLayout(right);

  // Every group's captions take the width of the longest, so the fields line up in both columns.
  const int captionWidth = fontMetrics().horizontalAdvance(QStringLiteral("Evaporator Flow Rate:")) + 6;
  // Column 1 takes the spare width, and add() aligns each field left inside it, so fields keep
  // their own widths.
  auto group = [this, captionWidth](const char* name, const char* title, QVBoxLayout* column) {
    auto* g = new QGroupBox(QString::fromUtf8(title), this);
    g->setObjectName(QString::fromUtf8(name));
    auto* grid = new QGridLayout(g);
    grid->setColumnMinimumWidth(0, captionWidth);
    grid->setColumnStretch(1, 1);
    column->addWidget(g);
    return grid;
  };
  auto add = [](QGridLayout* grid, const char* caption, QWidget* field) {
    // Each caption and field pair goes on the next row of its group's grid, in the order add() is
    // called.
    const int row = grid->rowCount();
    grid->addWidget(CaptionLabel(caption, field), row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
  };

  QGridLayout* location = group("fraLocation", "Location", left);
  add(location, "Region:", NewCombo(F::cboRegion, "cboRegion", &F::cboRegion_Click));
  add(location, "Location:", NewCombo(F::cboLocation, "cboLocation", &F::cboLocation_Click));
  add(location, "City:", NewCombo(F::cboCity, "cboCity", &F::cboCity_Click));

  QGridLayout* building = group("fraBuilding", "Building", left);
  add(building, "Building Type:", NewCombo(F::cboBuildingType, "cboBuildingType", &F::cboBuildingType_Click));
  add(building, "Economizer:", NewCombo(F::cboEconomizer, "cboEconomizer", &F::cboEconomizer_Click));
  add(building, "Building Peak Load:",
      NewUnitBox(F::uncBldgPeakLoad, "uncBldgPeakLoad", TONS_TO_KW, "0.0", "0.0", 3, 4000, 1200, kTextWidth));

  QGridLayout* tower = group("fraCoolingTower", "Cooling Tower", left);
  add(tower,
      "Design Wet Bulb:", NewUnitBox(F::uncDesignWB, "uncDesignWB", F_TO_C, "##0.0", "##0.0", 55, 90, 78, kTextWidth));
  add(tower, "Design Approach:",
      NewUnitBox(F::uncDesignApproach, "uncDesignApproach", F_TO_K, "#0.0", "#0.0", 6, 20, 7, kTextWidth));
  left->addStretch(1);

  QGridLayout* plant = group("fraChillerPlant", "Chiller Plant", right);
  add(plant, "Plant Control:", NewCombo(F::cboPlantControl, "cboPlantControl", &F::cboPlantControl_Click));
  add(plant,
      "Evap. Flow Control:", NewCombo(F::cboEvapFlowControl, "cboEvapFlowControl", &F::cboEvapFlowControl_Click));
  add(plant, "Number of Chillers:", NewChillerNum());
  add(plant, "Plant Capacity:",
      NewUnitBox(F::uncPlantCapacity, "uncPlantCapacity", TONS_TO_KW, "0.0", "0.0", 3, 4000, 1200, kTextWidth));
  add(plant,
      "Design LCHWT:", NewUnitBox(F::uncDesignLCHWT, "uncDesignLCHWT", F_TO_C, "0.0", "0.0", 35, 75, 44, kTextWidth));
  add(plant, "Design ECWT:",
      NewUnitBox(F::uncDesignECWT, "uncDesignECWT", F_TO_C, "0.0", "0.0", 40, 110, 85, kTextWidthCondenser));
  add(plant,
      "Minimum ECWT:", NewUnitBox(F::uncMinECWT, "uncMinECWT", F_TO_C, "0.0", "0.0", 40, 110, 55, kTextWidthCondenser));
  add(plant, "Condenser Flow Rate:",
      NewUnitBox(F::uncFlowRate, "uncFlowRate", GPMTON_TO_LSKW, "0.00", "0.000", 0.5, 8, 3, kTextWidthCondenser));
  add(plant, "Evaporator Flow Rate:",
      NewUnitBox(F::uncEvapFlowRate, "uncEvapFlowRate", GPMTON_TO_LSKW, "0.00", "0.000", 0.5, 8, 2.4,
                 kTextWidthCondenser));
  right->addStretch(1);

  // The lists are as wide as the entry boxes with their unit labels.
  for (auto& combo : combos_) combo->widget()->setFixedWidth(boxes_[F::uncBldgPeakLoad]->width());
  return inputs;
}

QWidget* frmMainWindow::BuildButtons() {
  auto* buttons = new QWidget(this);
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  auto button = [&](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), buttons);
    b->setObjectName(QString::fromUtf8(name));
    b->setMinimumWidth(110);
    row->addWidget(b);
    return b;
  };
  connect(button("cmdCustomer", "Customer Info"), &QPushButton::clicked, this, [this] { form_.cmdCustomer_Click(); });
  connect(button("cmdReport", "Reports"), &QPushButton::clicked, this, [this] { form_.cmdReport_Click(); });
  row->addStretch(1);
  connect(button("cmdHelp", "Help"), &QPushButton::clicked, this, [this] { form_.cmdHelp_Click(); });
  // The Exit button also goes through close() and so through the unload question.
  connect(button("cmdExit", "Exit"), &QPushButton::clicked, this, &QWidget::close);
  return buttons;
}

// ---- frmMain::View -------------------------------------------------------------------------

double frmMainWindow::Value(frmMain::Box box) const { return boxes_[box]->Value(); }
// Setters pass straight to the entry box; whether setting a value emits Change depends on
// csQuillet.
void frmMainWindow::Value(frmMain::Box box, double value) { boxes_[box]->Value(value); }
void frmMainWindow::Min(frmMain::Box box, double value) { boxes_[box]->Min(value); }
void frmMainWindow::Max(frmMain::Box box, double value) { boxes_[box]->Max(value); }

// Skips boxes hidden inside this window and blanked boxes, then stops at the first box that fails.
// isVisibleTo judges against this window, so a box still counts before the window itself is shown.
bool frmMainWindow::ValidateUnitControls() {
  for (csQuillet* box : boxes_) {
    if (!box->isVisibleTo(this) || box->Blanked()) continue;
    if (!box->Validate()) return false;
  }
  return true;
}

void frmMainWindow::EvaluatePendingEntries() {
  // Every box is asked, including hidden and blanked ones.
  for (csQuillet* box : boxes_) box->EvaluatePending();
}

void frmMainWindow::LoadUnits() {
  // The shared unit controls are created on the first load and kept in Module1. RefreshUnits does
  // nothing until LoadUnits has run once.
  if (!Module1::gUnitControls) Module1::gUnitControls = std::make_unique<clsUnitControls>();
  Module1::gUnitControls->LoadUnits(*this);
}

void frmMainWindow::RefreshUnits() {
  if (Module1::gUnitControls) Module1::gUnitControls->RefreshUnits();
}

std::string frmMainWindow::ChillerNumText() const { return txtChillerNum_->text().toStdString(); }
void frmMainWindow::ChillerNumText(const std::string& text) { txtChillerNum_->setText(QString::fromStdString(text)); }

void frmMainWindow::Caption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void frmMainWindow::ProgramLabels(const std::string& name, const std::string& version) {
  lblProgramName_->setText(QString::fromStdString(name));
  lblProgramVer_->setText(QString::fromStdString(version));
}

void frmMainWindow::StatusText(const std::string& text) { statusPanel_->setText(QString::fromStdString(text)); }

bool frmMainWindow::NormalState() const {
  // Normal means none of minimized, maximized or full screen.
  return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void frmMainWindow::WindowRect(int& left, int& top, int& width, int& height) const {
  // frameGeometry includes the title bar and frame, not only the client area.
  const QRect r = frameGeometry();
  left = r.x();
  top = r.y();
  width = r.width();
  height = r.height();
}

void frmMainWindow::ShowCustomerInfo() {
  // Each dialog is modal and owned by this window; ParentForm also hands the dialog this window.
  frmCustomerInfo dialog(this);
  dialog.ParentForm(this);
  dialog.exec();
}

void frmMainWindow::ShowUserInfo() {
  frmUserInfo dialog(this);
  dialog.ParentForm(this);
  dialog.exec();
}

bool frmMainWindow::ShowPreferences() {
  frmPreferences dialog(this);
  dialog.ParentForm(this);
  dialog.exec();
  return dialog.DialogOK();
}

QString frmMainWindow::QtFilter(const std::string& filter) {
  const QString f = QString::fromStdString(filter);
  // Keeps the text before the first '|': "Data (*.dat)|*.dat" becomes "Data (*.dat)". A filter
  // with no '|' is returned whole.
  return f.section(QLatin1Char('|'), 0, 0);
}

std::string frmMainWindow::ShowOpenDialog(const std::string& title, const std::string& filter,
                                          const std::string& initDir) {
  // A cancelled dialog returns an empty string, which the File commands treat as cancel.
  return QFileDialog::getOpenFileName(this, QString::fromStdString(title), QString::fromStdString(initDir),
                                      QtFilter(filter))
      .toStdString();
}

std::string frmMainWindow::ShowSaveDialog(const std::string& title, const std::string& filter,
                                          const std::string& initDir) {
  return QFileDialog::getSaveFileName(this, QString::fromStdString(title), QString::fromStdString(initDir),
                                      QtFilter(filter))
      .toStdString();
}

void frmMainWindow::CloseOtherWindows() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  // Closes every visible top-level window except this one, walking the list from its end.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (*it != this && (*it)->isVisible()) (*it)->close();
  }
}

bool frmMainWindow::ShowReportOptions() {
  frmReportOptions dialog;  // no owner: a top-level window of its own
  dialog.ParentForm(this);
  dialog.exec();
  return dialog.DialogOK();
}

void frmMainWindow::ShowWait(frmWait& wait) {
  // Blocks in the modal dialog until it closes.
  frmWaitDialog dialog(wait, this);
  dialog.exec();
}

// The report form is declared before the window that holds it by reference, so it outlives the
// window. Its report type is set before the hook and exec, and the weighting-factor results are
// read after exec returns.
frmMain::ReportRun frmMainWindow::ShowReportViewer(int16_t reportType) {
  frmReport form;
  frmReportWindow window(form, this);
  form.ReportType(reportType);
  // The hook runs before the modal loop, so a caller can act on the window before it is shown.
  if (onReportViewer) onReportViewer(window, form);
  window.exec();
  return {form.WeightingFactorsComputed(), form.WeightingFactorsMissing()};
}

void frmMainWindow::closeEvent(QCloseEvent* event) {
  // After one finished unload, later close events are accepted without asking again or running
  // Form_Unload a second time.
  if (unloaded_) {
    event->accept();
    return;
  }
  // A false answer keeps the window open and leaves unloaded_ unset, so the next close asks again.
  if (!form_.Form_QueryUnload()) {
    event->ignore();
    return;
  }
  unloaded_ = true;
  form_.Form_Unload();
  event->accept();
}
