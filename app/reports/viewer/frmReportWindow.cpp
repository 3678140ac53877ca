// The report viewer window.
#include "app/reports/viewer/frmReportWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "app/calc/frmWait.h"
#include "app/calc/frmWaitDialog.h"
#include "app/storage/modpublic.h"
#include "platform/richtext/viewer.h"

namespace {
// Each click on the zoom arrows moves the zoom by this many percent, so a zoom read as 100 becomes
// 110 going up or 90 going down.
constexpr int kZoomStep = 10;
}

// The combo box lists the papers in their given order, so a combo index is the same as an index
// into papers. Orientation codes are 0 (as in the report), 1 (portrait) and 2 (landscape).
frmPageSetupDialog::frmPageSetupDialog(const std::vector<frmReport::Paper>& papers, int paper, int orientation,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmPageSetup"));
  setWindowTitle(QStringLiteral("Page Setup"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  paperBox_ = new QComboBox(this);
  paperBox_->setObjectName(QStringLiteral("cboPaper"));
  for (const frmReport::Paper& p : papers) paperBox_->addItem(QString::fromStdString(p.name));
  paperBox_->setCurrentIndex(paper);
  form->addRow(QStringLiteral("Paper &size:"), paperBox_);
  layout->addLayout(form);

  auto* group = new QGroupBox(QStringLiteral("Orientation"), this);
  auto* column = new QVBoxLayout(group);
  auto* buttons = new QButtonGroup(this);
  // The order of these texts sets the orientation codes: each text's position is its button id in
  // the group and its index in orientations_.
  const char* const texts[] = {"&As in the report: each section in its own orientation",
                               "&Portrait: every page upright", "&Landscape: every page sideways"};
  for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(texts[i]), group);
    b->setObjectName(QStringLiteral("optOrientation%1").arg(i));
    buttons->addButton(b, i);
    column->addWidget(b);
    orientations_.push_back(b);
  }
  // The clamp keeps the lookup in range, so an orientation of 5 checks Landscape and -1 checks the
  // as-in-the-report button.
  orientations_.at(static_cast<size_t>(std::clamp(orientation, 0, 2)))->setChecked(true);
  layout->addWidget(group);

  auto* note =
      new QLabel(QStringLiteral("The pages shown, printed, previewed and saved take this paper and orientation.\n"
                                "The margins are the report's own."),
                 this);
  note->setObjectName(QStringLiteral("lblApplies"));
  layout->addWidget(note);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

int frmPageSetupDialog::paper() const { return paperBox_->currentIndex(); }

// Returns the position of the checked radio button, which is the orientation code. It falls back
// to 0 (as in the report) if none is checked.
int frmPageSetupDialog::orientation() const {
  for (size_t i = 0; i < orientations_.size(); ++i)
    if (orientations_[i]->isChecked()) return static_cast<int>(i);
  return 0;
}

// Builds the menus, the toolbar and the page view, then registers with the form and loads it.
// SetView has to come before Form_Load because the form calls back into this window (Caption,
// NavButton, ZoomText and so on) while it loads.
frmReportWindow::frmReportWindow(frmReport& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName(QStringLiteral("frmReport"));
  QFont f(QStringLiteral("Arial"), 9);
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* menus = new QMenuBar(this);
  QMenu* file = menus->addMenu(QStringLiteral("&File"));
  QAction* saveAs = file->addAction(QStringLiteral("Save Report &As..."));
  connect(saveAs, &QAction::triggered, this, [this] { form_.mnuFile_SaveAs_Click(); });
  file->addSeparator();
  connect(file->addAction(QStringLiteral("Page Setup...")), &QAction::triggered, this,
          [this] { form_.mnuFile_PageSetup_Click(); });
  connect(file->addAction(QStringLiteral("Print Setup...")), &QAction::triggered, this,
          [this] { form_.mnuFile_PrintSetup_Click(); });
  QAction* preview = file->addAction(QStringLiteral("Print Preview"));
  connect(preview, &QAction::triggered, this, [this] { form_.mnuFile_PrintPreview_Click(); });
  QAction* print = file->addAction(QStringLiteral("&Print"));
  connect(print, &QAction::triggered, this, [this] { form_.mnuFile_Print_Click(); });
  // These three actions, and the three toolbar buttons below, are switched on and off together by
  // ReportCommandsEnabled.
  reportActions_ = {saveAs, preview, print};
  file->addSeparator();
  connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, [this] { form_.cmdExit_Click(); });
  QMenu* edit = menus->addMenu(QStringLiteral("&Edit"));
  connect(edit->addAction(QStringLiteral("&Report Options")), &QAction::triggered, this,
          [this] { form_.mnuEdit_ReportOptions_Click(); });
  QMenu* view = menus->addMenu(QStringLiteral("&View"));
  view->addAction(QStringLiteral("Report1"));
  view->addAction(QStringLiteral("Report2"));
  layout->setMenuBar(menus);

  // Toolbar: print, save as RTF, save as PDF, the sub-report buttons, and the zoom at the right.
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("Toolbar1"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(6, 4, 6, 4);
  // Makes an icon-and-text tool button on the toolbar row, uses its text as the tooltip as well,
  // and adds it to the row in call order.
  auto tool = [&](const char* name, const char* text, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromUtf8(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(text));
    b->setIcon(style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    row->addWidget(b);
    return b;
  };
  QToolButton* printButton = tool("cmdPrint", "Print", QStyle::SP_FileDialogDetailedView);
  connect(printButton, &QToolButton::clicked, this, [this] { form_.Toolbar1_ButtonClick("cmdPrint"); });
  QToolButton* saveRtf = tool("cmdSaveAsRTF", "Save as RTF", QStyle::SP_DialogSaveButton);
  connect(saveRtf, &QToolButton::clicked, this, [this] { form_.cmdSaveAsRTF_Click(); });
  QToolButton* savePdf = tool("cmdSaveAsPDF", "Save as PDF", QStyle::SP_DialogSaveButton);
  connect(savePdf, &QToolButton::clicked, this, [this] { form_.cmdSaveAsPDF_Click(); });
  reportButtons_ = {printButton, saveRtf, savePdf};
  row->addSpacing(12);
  auto push = [&](const char* name, const char* text, auto handler) {
    auto* b = new QPushButton(QString::fromUtf8(text), bar);
    b->setObjectName(QString::fromUtf8(name));
    // No button presses itself on Enter: Enter belongs to the zoom box and the page view.
    b->setAutoDefault(false);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  // The two navigation buttons pass 0 or 1 to cmdRpt_Click, and NavButton and FocusNavButton reach
  // them by the same index.
  cmdPrev_ = push("cmdRpt0", "&Prev Report", [this] { form_.cmdRpt_Click(0); });
  cmdNext_ = push("cmdRpt1", "&Next Report", [this] { form_.cmdRpt_Click(1); });
  row->addSpacing(12);
  cmdHelp_ = push("cmdHelp", "&Help", [this] { form_.cmdHelp_Click(); });
  cmdExit_ = push("cmdExit", "E&xit", [this] { form_.cmdExit_Click(); });
  row->addStretch(1);
  auto* label = new QLabel(QStringLiteral("Zoom (%)"), bar);
  label->setObjectName(QStringLiteral("Text1"));
  txtZoom_ = new QLineEdit(QStringLiteral("100%"), bar);
  txtZoom_->setObjectName(QStringLiteral("txtZoom"));
  // The zoom box is wide enough for five digit characters plus 12 pixels of padding.
  txtZoom_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  // The filter (see eventFilter) applies the zoom on Enter, selects the text on focus and tells
  // the form when focus leaves.
  txtZoom_->installEventFilter(this);
  auto* down = new QToolButton(bar);
  down->setArrowType(Qt::DownArrow);
  auto* up = new QToolButton(bar);
  up->setObjectName(QStringLiteral("UpDown1"));
  up->setArrowType(Qt::UpArrow);
  row->addWidget(label);
  row->addWidget(txtZoom_);
  row->addWidget(down);
  row->addWidget(up);
  // Reads the current zoom text, adds delta, writes the result back as a bare number without a
  // percent sign, and lets the form apply it through UpDown1_Change.
  auto step = [this](int delta) {
    const int zoom = frmReport::ParseZoom(txtZoom_->text().toStdString()) + delta;
    txtZoom_->setText(QString::number(zoom));
    form_.UpDown1_Change();
  };
  connect(up, &QToolButton::clicked, this, [step] { step(kZoomStep); });
  connect(down, &QToolButton::clicked, this, [step] { step(-kZoomStep); });
  layout->addWidget(bar);

  // The page view inside its two frames (100-twip insets).
  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* inner = new QVBoxLayout(frame);
  // These 7-pixel insets stand for the two frames' 100-twip borders around the page view.
  inner->setContentsMargins(7, 7, 7, 7);
  toc_ = new richtext::TocViewer(frame);
  toc_->setObjectName(QStringLiteral("Toc1"));
  inner->addWidget(toc_);
  layout->addWidget(frame, 1);

  resize(900, 760);
  // Registers the window as the form's view first, because Form_Load drives the controls through
  // it.
  form_.SetView(this);
  form_.Form_Load();
}

// Clears the form's view so that the form does not call into a window that is being destroyed.
frmReportWindow::~frmReportWindow() { form_.SetView(nullptr); }

void frmReportWindow::Caption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

// index picks the Prev (0) or Next (1) report button. Its caption and enabled state are set
// together.
void frmReportWindow::NavButton(int index, const std::string& caption, bool enabled) {
  QPushButton* b = navButton(index);
  b->setText(QString::fromStdString(caption));
  b->setEnabled(enabled);
}

void frmReportWindow::FocusNavButton(int index) { navButton(index)->setFocus(); }
void frmReportWindow::ExitEnabled(bool enabled) { cmdExit_->setEnabled(enabled); }

void frmReportWindow::ReportCommandsEnabled(bool enabled) {
  for (QWidget* b : reportButtons_) b->setEnabled(enabled);
  for (QAction* a : reportActions_) a->setEnabled(enabled);
}
std::string frmReportWindow::ZoomText() const { return txtZoom_->text().toStdString(); }
void frmReportWindow::ZoomText(const std::string& text) { txtZoom_->setText(QString::fromStdString(text)); }
richtext::TerHwnd frmReportWindow::Toc1() const { return toc_->hWnd(); }
void frmReportWindow::TocCommand(int command) { toc_->setCommand(command); }
void frmReportWindow::FocusToc() { toc_->setFocus(); }

// Runs the wait dialog modally, so this call returns only after that dialog closes.
void frmReportWindow::ShowWait(frmWait& wait) {
  frmWaitDialog dialog(wait, this);
  dialog.exec();
}

// Builds a save dialog without running it. The filters are joined with ";;" into one filter
// string, and filterIndex is 1-based, so 2 preselects the second filter.
std::unique_ptr<QFileDialog> frmReportWindow::SaveDialog(const std::string& title,
                                                         const std::vector<std::string>& filters, int filterIndex,
                                                         const std::string& fileName) {
  QStringList list;
  for (const auto& f : filters) list << QString::fromStdString(f);
  auto dialog = std::make_unique<QFileDialog>(this, QString::fromStdString(title), QString::fromStdString(fileName),
                                              list.join(QStringLiteral(";;")));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // The dialog would ask about the name typed; the viewer asks about the file it writes.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  // QStringList::value gives an empty string for an index out of range, so a filterIndex of 0
  // selects no listed filter.
  dialog->selectNameFilter(list.value(filterIndex - 1));
  return dialog;
}

// A set chooseSaveFile hook answers in place of the dialog. Otherwise the result is an empty
// string on cancel, or the chosen path with filterIndex updated to the chosen filter's 1-based
// position.
std::string frmReportWindow::ShowSaveDialog(const std::string& title, const std::vector<std::string>& filters,
                                            int& filterIndex, const std::string& fileName) {
  if (chooseSaveFile) return chooseSaveFile(fileName, filterIndex);
  const std::unique_ptr<QFileDialog> dialog = SaveDialog(title, filters, filterIndex, fileName);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  // If the selected filter is not in the list, indexOf gives -1, so filterIndex becomes 0.
  filterIndex = static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
  return dialog->selectedFiles().first().toStdString();
}

std::unique_ptr<frmPageSetupDialog> frmReportWindow::PageSetupDialog(const std::vector<frmReport::Paper>& papers,
                                                                     int paper, int orientation) {
  return std::make_unique<frmPageSetupDialog>(papers, paper, orientation, this);
}

// Asks for a paper index and an orientation code, and changes them only when the answer is true. A
// choosePageSetup hook comes first; with no papers the answer is false.
bool frmReportWindow::ShowPageSetup(const std::vector<frmReport::Paper>& papers, int& paper, int& orientation) {
  if (choosePageSetup) return choosePageSetup(papers, paper, orientation);
  if (papers.empty()) return false;
  // Tests answer the print commands' dialogs through the page view's hook; this one too, as a
  // printer's page layout: its paper, and its orientation where they changed it.
  const frmReport::Paper& offered =
      papers.at(static_cast<size_t>(std::clamp(paper, 0, static_cast<int>(papers.size()) - 1)));
  // Codes 0 and 1 both offer portrait, and only 2 offers landscape.
  const QPageLayout::Orientation offeredOrientation = orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
  QPrinter printer(QPrinter::HighResolution);
  // Paper sizes are in twips, and 20 twips make a point, so 12240 x 15840 twips becomes a 612 x
  // 792 point page.
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(offered.width / 20.0, offered.height / 20.0), QPageSize::Point,
                                              QString(), QPageSize::FuzzyMatch),
                                    offeredOrientation, QMarginsF(0, 0, 0, 0)));
  // An empty optional means no print-dialog hook answered, so the viewer's own dialog is shown
  // further down. false means the hook cancelled.
  if (const std::optional<bool> answer =
          richtext::AskPrintDialogHook(richtext::PrintDialogKind::PageSetup, printer, Toc1())) {
    if (!*answer) return false;
    const QSizeF pts = printer.pageLayout().pageSize().size(QPageSize::Point);
    // Converts the answered page size back to twips, for example 612 points times 20 gives 12240.
    // A negative PaperIndex (no matching paper) leaves paper as it was.
    const int chosen = frmReport::PaperIndex(papers, static_cast<int32_t>(std::lround(pts.width() * 20)),
                                             static_cast<int32_t>(std::lround(pts.height() * 20)));
    if (chosen >= 0) paper = chosen;
    const QPageLayout::Orientation now = printer.pageLayout().orientation();
    // The orientation is rewritten only when the hook changed it, so an unchanged answer keeps
    // code 0 (as in the report) instead of turning it into portrait.
    if (now != offeredOrientation) orientation = now == QPageLayout::Landscape ? 2 : 1;
    return true;
  }
  const std::unique_ptr<frmPageSetupDialog> dialog = PageSetupDialog(papers, paper, orientation);
  if (dialog->exec() != QDialog::Accepted) return false;
  paper = dialog->paper();
  orientation = dialog->orientation();
  return true;
}

// Closes the dialog with the Accepted result rather than just hiding it.
void frmReportWindow::HideWindow() { QDialog::done(QDialog::Accepted); }

void frmReportWindow::ShowHelp(long contextId) { modpublic::ShowHelpTopic(winId(), contextId); }

// started_ limits this work to the first show. The zero-delay timer runs SetZoom and Form_Activate
// after the show finishes and control is back in the event loop, and activated_ becomes true only
// once both have returned.
void frmReportWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (started_) return;
  started_ = true;
  QTimer::singleShot(0, this, [this] {
    form_.SetZoom();
    form_.Form_Activate();
    activated_ = true;
  });
}

// The form handles each key press first, and is told whether Ctrl was held. Keys it does not
// handle go on to normal dialog handling, such as Escape reaching reject.
void frmReportWindow::keyPressEvent(QKeyEvent* event) {
  if (form_.Form_KeyDown(event->key(), (event->modifiers() & Qt::ControlModifier) != 0)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// For the zoom box, Enter applies the zoom and is consumed, so it goes no further. The text is
// selected again so the next number typed replaces it.
bool frmReportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtZoom_) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        form_.SetZoom();
        txtZoom_->selectAll();
        return true;
      }
    }
    // The select-all is put off until after the line edit has handled gaining focus itself, which
    // would otherwise undo the selection. Losing focus also passes the zoom to the form.
    if (event->type() == QEvent::FocusIn)
      QTimer::singleShot(0, txtZoom_, [this] { txtZoom_->selectAll(); });
    else if (event->type() == QEvent::FocusOut)
      form_.txtZoom_LostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

// Escape and the window's close button both come here. Instead of closing directly, the request
// goes through cmdExit_Click, the same path as the Exit button and menu item.
void frmReportWindow::reject() {
  // Closing while the first activation runs would leave the progress window without owner.
  if (started_ && !activated_) return;
  form_.cmdExit_Click();
}
