// Output of a laid-out document: PDF through QPdfWriter (no intermediate file), printing
// through QPrinter, and the print dialogs.
#include <QBuffer>
#include <QDateTime>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <variant>

#include "platform/richtext/ter.h"
#include "platform/richtext/ter_internal.h"

namespace richtext {

namespace {

PrintDialogHook& DialogHook() {
  static PrintDialogHook hook;
  return hook;
}

std::map<TerHwnd, std::unique_ptr<QPrinter>>& Printers() {
  static std::map<TerHwnd, std::unique_ptr<QPrinter>> printers;
  return printers;
}

// Why the last print of each editor failed.
std::map<TerHwnd, std::string>& PrintErrors() {
  static std::map<TerHwnd, std::string> errors;
  return errors;
}

QPrinter& PrinterOf(TerHwnd h) {
  auto& p = Printers()[h];
  if (!p) {
    p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setFullPage(true);
  }
  return *p;
}

// The page layout of a laid-out page: its sheet in portrait and the page's orientation.
QPageLayout PageLayoutOf(const PageLayout& page) {
  const double w = std::min(page.width, page.height) / 20.0;
  const double h = std::max(page.width, page.height) / 20.0;
  const QPageSize size(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch);
  return QPageLayout(size, page.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

// Paints pages [first, last] on a paged device. With per-page layout every page gets its own
// size and orientation; otherwise (printers that keep one paper orientation) a page whose
// orientation is not the paper's is turned onto it: a landscape page onto portrait paper, a
// portrait page onto landscape paper.
bool detail::PaintPages(QPagedPaintDevice& device, const Layout& layout, int first, int last, bool perPageLayout) {
  if (layout.pages.empty()) return false;
  first = std::clamp(first, 0, static_cast<int>(layout.pages.size()) - 1);
  last = std::clamp(last, first, static_cast<int>(layout.pages.size()) - 1);
  if (perPageLayout) {
    device.setPageLayout(PageLayoutOf(layout.pages[first]));
  } else {
    // The pages carry the report's margins: they go on the whole sheet, whatever margins the
    // device was given (a print dialog's), which would shift them and cut them off.
    QPageLayout sheet = device.pageLayout();
    sheet.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(sheet);
  }
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHint(QPainter::LosslessImageRendering);
  const double scale = device.logicalDpiX() / 1440.0;
  const bool landscapePaper = device.width() > device.height();
  for (int i = first; i <= last; ++i) {
    const PageLayout& page = layout.pages[i];
    if (i > first) {
      if (perPageLayout) device.setPageLayout(PageLayoutOf(page));
      if (!device.newPage()) return false;
    }
    painter.resetTransform();
    if (!perPageLayout && page.landscape() != landscapePaper) {
      if (page.landscape()) {  // its top along the paper's right edge
        painter.translate(device.width(), 0);
        painter.rotate(90);
      } else {  // its top along the paper's left edge
        painter.translate(0, device.height());
        painter.rotate(-90);
      }
    }
    painter.scale(scale, scale);
    PaintPage(painter, page);
  }
  return painter.end();
}

namespace {

bool PrintTo(QPrinter& printer, Editor& e) {
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
  const Layout& lay = e.layout();
  int first = 0, last = static_cast<int>(lay.pages.size()) - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = printer.fromPage() - 1;
    last = printer.toPage() > 0 ? printer.toPage() - 1 : last;
  }
  return detail::PaintPages(printer, lay, first, last, pdf);
}

bool AskUser(PrintDialogKind kind, QPrinter& printer, TerHwnd h) {
  if (DialogHook()) return DialogHook()(kind, printer, h);
  switch (kind) {
    case PrintDialogKind::Print:
    case PrintDialogKind::PrintSetup: {
      QPrintDialog dlg(&printer);
      return dlg.exec() == QDialog::Accepted;
    }
    case PrintDialogKind::Preview:
      return true;
    case PrintDialogKind::PageSetup:  // the viewer's own dialog, which asks the hook itself
      return false;
  }
  return false;
}

// ---- PDF jobs ----------------------------------------------------------------------------

struct PdfJob {
  QString file;
  QString title, author, subject;
  QDateTime created, modified;
  QByteArray bytes;
  std::unique_ptr<QBuffer> buffer;
  std::unique_ptr<QPdfWriter> writer;
  std::unique_ptr<QPainter> painter;
  double scale = 1;
  int pages = 0;
};

std::map<int32_t, std::unique_ptr<PdfJob>>& Jobs() {
  static std::map<int32_t, std::unique_ptr<PdfJob>> jobs;
  return jobs;
}

QDateTime ParseDate(const std::string& text) {
  const QString s = QString::fromStdString(text).trimmed();
  if (s.isEmpty()) return QDateTime::currentDateTime();
  for (const char* f : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "MM/dd/yyyy hh:mm:ss AP", "MM/dd/yyyy hh:mm AP",
                        "MM/dd/yyyy HH:mm:ss", "M/d/yyyy h:mm:ss AP", "MM/dd/yyyy"}) {
    const QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  const QDateTime iso = QDateTime::fromString(s, Qt::ISODate);
  return iso.isValid() ? iso : QDateTime::currentDateTime();
}

QByteArray PdfDate(const QDateTime& d) {
  const int offset = d.offsetFromUtc() / 60;
  QByteArray out = "D:" + d.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
  if (offset == 0) return out + "Z";
  out += offset > 0 ? "+" : "-";
  out += QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') + "'" +
         QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + "'";
  return out;
}

// A PDF text string: UTF-16BE with its byte-order mark, hex-encoded.
QByteArray PdfText(const QString& s) {
  QByteArray utf16 = "\xFE\xFF";
  for (QChar c : s) {
    utf16 += static_cast<char>(c.unicode() >> 8);
    utf16 += static_cast<char>(c.unicode() & 0xFF);
  }
  return "<" + utf16.toHex().toUpper() + ">";
}

// Adds the document information (title, author, dates) as an incremental update: a new Info
// dictionary, a one-entry cross-reference section and a trailer pointing back to the old one.
bool AddInfo(QByteArray& pdf, const PdfJob& job) {
  const qsizetype sx = pdf.lastIndexOf("startxref");
  const qsizetype tr = pdf.lastIndexOf("trailer");
  if (sx < 0 || tr < 0) return false;
  bool ok = false;
  const qlonglong prev = pdf.mid(sx + 9, 24).trimmed().split('\n').front().trimmed().toLongLong(&ok);
  if (!ok) return false;
  const QByteArray trailer = pdf.mid(tr, sx - tr);
  auto value = [&](const QByteArray& key) -> QByteArray {
    const qsizetype k = trailer.indexOf(key);
    if (k < 0) return {};
    qsizetype i = k + key.size();
    while (i < trailer.size() && trailer[i] == ' ') ++i;
    qsizetype j = i;
    while (j < trailer.size() && trailer[j] != '/' && trailer[j] != '>' && trailer[j] != '\n') ++j;
    return trailer.mid(i, j - i).trimmed();
  };
  const QByteArray root = value("/Root");
  const qlonglong size = value("/Size").toLongLong(&ok);
  if (root.isEmpty() || !ok) return false;
  if (!pdf.endsWith('\n')) pdf += '\n';
  const qsizetype objOffset = pdf.size();
  pdf += QByteArray::number(size) + " 0 obj\n<<\n/Title " + PdfText(job.title) + "\n/Author " + PdfText(job.author) +
         "\n/Subject " + PdfText(job.subject) + "\n/Creator (Kestrin)\n/Producer (Kestrin)\n/CreationDate (" +
         PdfDate(job.created) + ")\n/ModDate (" + PdfDate(job.modified) + ")\n>>\nendobj\n";
  const qsizetype xref = pdf.size();
  pdf += "xref\n" + QByteArray::number(size) + " 1\n" + QByteArray::number(objOffset).rightJustified(10, '0') +
         " 00000 n \n";
  pdf += "trailer\n<<\n/Size " + QByteArray::number(size + 1) + "\n/Root " + root + "\n/Info " +
         QByteArray::number(size) + " 0 R\n/Prev " + QByteArray::number(prev) + "\n>>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return true;
}

// The print and page dialogs open on the document's paper (Letter for a Letter report), not
// on the locale's default paper size.
void OfferDocumentPaper(QPrinter& printer, Editor& e) {
  const Layout& lay = e.layout();
  if (lay.pages.empty()) return;
  const PageLayout& page = lay.pages.front();
  const double w = std::min(page.width, page.height) / 20.0;
  const double h = std::max(page.width, page.height) / 20.0;
  const QPageSize size(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
  printer.setPageLayout(
      QPageLayout(size, page.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

// The paper or orientation the print dialog (Print, Print Setup) was accepted with, where it
// is not what the dialog showed on opening, becomes the document's page setup as
// TerSetPaperSize and TerSetPageOrientation make it: that paper for every section, every page
// in that orientation. An untouched dialog changes nothing: it shows the orientation `offered`
// and, for a PDF file, the paper `offered`; for a printer, Qt's dialog shows that printer's
// own default paper. The dialog's margins are not applied (PaintPages): the pages keep the
// report's.
void TakeDialogPageSetup(TerHwnd h, const QPrinter& printer, const QPageLayout& offered) {
  const QPageLayout chosen = printer.pageLayout();
  QPageSize shown = offered.pageSize();
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    const QPageSize printerPaper = QPrinterInfo(printer).defaultPageSize();
    if (printerPaper.isValid()) shown = printerPaper;
  }
  // Twips of the sheet held upright.
  const auto upright = [](const QPageSize& size) {
    const QSizeF pts = size.size(QPageSize::Point);
    return std::pair<int32_t, int32_t>(static_cast<int32_t>(std::lround(std::min(pts.width(), pts.height()) * 20)),
                                       static_cast<int32_t>(std::lround(std::max(pts.width(), pts.height()) * 20)));
  };
  const auto [width, height] = upright(chosen.pageSize());
  const auto [shownWidth, shownHeight] = upright(shown);
  constexpr int32_t kPoint = 20;
  if (std::abs(width - shownWidth) > kPoint || std::abs(height - shownHeight) > kPoint)
    TerSetPaperSize(h, width, height);
  if (chosen.orientation() != offered.orientation())
    TerSetPageOrientation(h, chosen.orientation() == QPageLayout::Landscape ? 2 : 1);
}

// After a section's sheet or orientation changed from a text width of `before`: a
// right-aligned stop at the right edge of the text (where the report's headers and footers put
// the date and the page number) moves to the new edge, so that nothing wraps on a narrower
// page or stops short on a wider one; a frame centred on the text (the report's footer logo,
// the cover's logo) stays centred on it.
void KeepStopsAtTheEdge(Section& section, int32_t before) {
  const int32_t after = section.fmt.textWidth();
  if (after == before) return;
  const auto keepAtEdge = [&](Paragraph& p) {
    bool moved = false;
    for (TabStop& t : p.fmt.tabs) {
      if (t.kind != TabKind::Right || t.position != before - p.fmt.rightIndent) continue;
      t.position = after - p.fmt.rightIndent;
      moved = true;
    }
    if (moved)
      std::sort(p.fmt.tabs.begin(), p.fmt.tabs.end(),
                [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
  };
  // Centred as the report centres it, (width - frame) / 2 truncated, so that going back to
  // the first sheet gives the same place again.
  const auto keepCentred = [&](Frame& f) {
    const int32_t width = f.picture && f.width == 0 ? f.picture->width : f.width;
    if (std::abs(2 * f.x + width - before) <= 1) f.x = (after - width) / 2;
  };
  // A paragraph of pictures alone, set in from the left to the middle of the text: the same
  // logo as a report read back from its file holds it (word processors keep a header's
  // picture in a paragraph of its own, so the file has it so).
  const auto keepPicturesCentred = [&](Paragraph& p) {
    int32_t width = 0;
    for (const Run& r : p.runs) {
      if (r.kind != RunKind::Picture || !r.picture) return;
      width += r.picture->width;
    }
    if (width <= 0 || std::abs(2 * p.fmt.leftIndent + width - (before - p.fmt.rightIndent)) > 1) return;
    if (const int32_t indent = (after - p.fmt.rightIndent - width) / 2; indent >= 0) p.fmt.leftIndent = indent;
  };
  for (auto* hf : {&section.fmt.header, &section.fmt.footer})
    if (*hf)
      for (Paragraph& p : (*hf)->paragraphs) {
        keepAtEdge(p);
        keepPicturesCentred(p);
        for (Frame& f : p.frames) keepCentred(f);
      }
  // Body paragraphs span the text only in one column; cell paragraphs never do. There a
  // picture centred on the text (the cover's logo) stays centred, and the empty frame across
  // the text that holds a picture's place in the text flow spans the new text.
  if (section.fmt.columns > 1) return;
  for (Block& b : section.blocks)
    if (auto* p = std::get_if<Paragraph>(&b)) {
      keepAtEdge(*p);
      keepPicturesCentred(*p);
      for (Frame& f : p->frames) {
        if (!f.picture && f.x == 0 && f.width == before)
          f.width = after;
        else
          keepCentred(f);
      }
    }
}

}  // namespace

void SetPrintDialogHook(PrintDialogHook hook) { DialogHook() = std::move(hook); }

std::optional<bool> AskPrintDialogHook(PrintDialogKind kind, QPrinter& printer, TerHwnd h) {
  if (!DialogHook()) return std::nullopt;
  return DialogHook()(kind, printer, h);
}

bool TerSetPaperSize(TerHwnd h, int32_t width, int32_t height) {
  Editor* e = TerEditor(h);
  if (!e || width <= 0 || height <= 0) return false;
  e->paper = {std::min(width, height), std::max(width, height)};
  for (auto& s : e->doc.sections) {
    const int32_t before = s.fmt.textWidth();
    s.fmt.paperWidth = e->paper.width;
    s.fmt.paperHeight = e->paper.height;
    KeepStopsAtTheEdge(s, before);
  }
  e->changed();
  if (e->view) e->view->documentChanged();
  return true;
}

bool TerGetPaperSize(TerHwnd h, int32_t& width, int32_t& height) {
  const Editor* e = TerEditor(h);
  if (!e || e->doc.sections.empty()) return false;
  const SectionFormat& f = e->doc.sections.front().fmt;
  width = std::min(f.paperWidth, f.paperHeight);
  height = std::max(f.paperWidth, f.paperHeight);
  return true;
}

bool TerSetPageOrientation(TerHwnd h, int32_t orientation) {
  Editor* e = TerEditor(h);
  if (!e || orientation < 0 || orientation > 2) return false;
  auto& sections = e->doc.sections;
  std::vector<Orientation>& own = e->ownOrientations;
  if (e->pageOrientation == 0) own.clear();
  while (own.size() < sections.size()) own.push_back(sections[own.size()].fmt.orientation);
  for (size_t i = 0; i < sections.size(); ++i) {
    const int32_t before = sections[i].fmt.textWidth();
    sections[i].fmt.orientation = orientation == 0 ? own[i] : static_cast<Orientation>(orientation);
    KeepStopsAtTheEdge(sections[i], before);
  }
  e->pageOrientation = orientation;
  if (orientation == 0) own.clear();
  e->changed();
  if (e->view) e->view->documentChanged();
  return true;
}

int32_t TerGetPageOrientation(TerHwnd h) {
  const Editor* e = TerEditor(h);
  return e ? e->pageOrientation : 0;
}

void detail::ReleasePrinter(TerHwnd h) {
  Printers().erase(h);
  PrintErrors().erase(h);
}

bool detail::RunPrintCommand(TerHwnd h, Editor& e, int command) {
  QPrinter& printer = PrinterOf(h);
  switch (command) {
    case kCmdPrintSetup: {
      OfferDocumentPaper(printer, e);
      const QPageLayout offered = printer.pageLayout();
      if (!AskUser(PrintDialogKind::PrintSetup, printer, h)) return false;
      TakeDialogPageSetup(h, printer, offered);
      return true;
    }
    case kCmdPrintPreview: {
      if (DialogHook()) return DialogHook()(PrintDialogKind::Preview, printer, h) && PrintTo(printer, e);
      QPrintPreviewDialog dlg(&printer);
      QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) { PrintTo(*p, e); });
      dlg.exec();
      return true;
    }
    default:
      return false;
  }
}

std::string TerLastPrintError(TerHwnd h) {
  const auto it = PrintErrors().find(h);
  return it == PrintErrors().end() ? std::string() : it->second;
}

bool TerPrint2(TerHwnd h, bool dialog, int32_t, int32_t, int32_t, int32_t) {
  PrintErrors().erase(h);
  Editor* e = TerEditor(h);
  if (!e) return false;
  QPrinter& printer = PrinterOf(h);
  OfferDocumentPaper(printer, *e);
  if (dialog) {
    const QPageLayout offered = printer.pageLayout();
    if (!AskUser(PrintDialogKind::Print, printer, h)) return false;  // cancelled
    TakeDialogPageSetup(h, printer, offered);
  }
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
  std::string error;
  if (pdf && printer.outputFileName().isEmpty()) {
    // What a printer object holds when the computer has no printer at all.
    error = "no printer is set up on this computer";
  } else if (!pdf && printer.printerName().isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
    error = "no printer is set up on this computer";
  } else if (!PrintTo(printer, *e)) {
    error = pdf ? "the file " + printer.outputFileName().toStdString() + " could not be written"
                : "the printer " + printer.printerName().toStdString() + " could not be started";
  }
  if (error.empty()) return true;
  PrintErrors()[h] = error;
  // A printer whose job failed to start can stay unusable: the next attempt gets a fresh one.
  Printers().erase(h);
  return false;
}

int32_t TerPdfSetDllName(const std::string&) {
  // PDF is written by the library itself; there is no converter to load.
  return 1;
}

int32_t TerPdfStart(const std::string& pdfFile, int32_t& job, const std::string& author, const std::string& subject,
                    const std::string& title, const std::string& created, const std::string& modified) {
  job = 0;
  if (pdfFile.empty()) return 0;
  static int32_t next = 0;
  auto j = std::make_unique<PdfJob>();
  j->file = QString::fromStdString(pdfFile);
  j->author = QString::fromStdString(author);
  j->subject = QString::fromStdString(subject);
  j->title = QString::fromStdString(title);
  j->created = ParseDate(created);
  j->modified = ParseDate(modified);
  job = ++next;
  Jobs()[job] = std::move(j);
  return job;
}

int32_t TerPdfPrintPage(TerHwnd h, int32_t job, int32_t page) {
  Editor* e = TerEditor(h);
  const auto it = Jobs().find(job);
  if (!e || it == Jobs().end()) return 0;
  PdfJob& j = *it->second;
  const Layout& lay = e->layout();
  if (lay.pages.empty()) return 0;
  int first = 0, last = static_cast<int>(lay.pages.size()) - 1;
  if (page > 0) {
    if (page > static_cast<int>(lay.pages.size())) return 0;
    first = last = page - 1;
  }
  if (!j.writer) {
    j.buffer = std::make_unique<QBuffer>(&j.bytes);
    j.buffer->open(QIODevice::WriteOnly);
    j.writer = std::make_unique<QPdfWriter>(j.buffer.get());
    j.writer->setResolution(1200);
    j.writer->setTitle(j.title);
    j.writer->setCreator(QStringLiteral("Kestrin"));
    j.writer->setPageLayout(PageLayoutOf(lay.pages[first]));
    j.painter = std::make_unique<QPainter>();
    if (!j.painter->begin(j.writer.get())) return 0;
    // Pictures (logos, graphs with their lettering) go into the PDF losslessly: the PDF engine
    // would otherwise store opaque pictures as JPEG, blurring thin lines and small text.
    j.painter->setRenderHint(QPainter::LosslessImageRendering);
    j.scale = j.writer->resolution() / 1440.0;
  }
  for (int i = first; i <= last; ++i) {
    if (j.pages > 0) {
      j.writer->setPageLayout(PageLayoutOf(lay.pages[i]));
      if (!j.writer->newPage()) return 0;
    }
    j.painter->resetTransform();
    j.painter->scale(j.scale, j.scale);
    PaintPage(*j.painter, lay.pages[i]);
    ++j.pages;
  }
  return 1;
}

int32_t TerPdfEnd(int32_t pdfHandle, int32_t job) {
  const auto it = Jobs().find(job);
  if (it == Jobs().end() || pdfHandle != job) return 0;
  std::unique_ptr<PdfJob> j = std::move(it->second);
  Jobs().erase(it);
  detail::LastSaveError().clear();
  if (!j->painter || j->pages == 0) return 0;
  if (!j->painter->end()) return 0;
  j->writer.reset();
  j->buffer->close();
  if (!AddInfo(j->bytes, *j)) return 0;
  const std::string_view bytes(j->bytes.constData(), static_cast<size_t>(j->bytes.size()));
  return detail::SaveFileBytes(j->file.toStdString(), bytes) ? 1 : 0;
}

}  // namespace richtext
