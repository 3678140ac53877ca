// The paginator: lays a document out on pages (twips) and paints a laid-out page. The same
// layout drives the page view, printing and PDF, so the three agree page for page.
//
// Rules: Liberation Sans stands in for Arial (same metrics); lines are broken with
// QTextLayout; tables are laid out from their cells' widths (scaled down when wider than the
// column); leading header rows repeat at the top of each page or column a table continues on
// (unless together they take more than half of it); a row taller than the page splits line by
// line, its cells continuing on the next page below the repeated header rows;
// keep-with-next chains and keep-together paragraphs move to the next page unless they are
// taller than a page; each section has its own page size, orientation, margins, one or two
// columns, header and footer; the PAGE field shows the page number.
#pragma once

#include <QLineF>
#include <QRectF>

#include <memory>
#include <variant>
#include <vector>

#include "platform/richtext/model.h"

class QPainter;
class QTextLayout;

namespace richtext {

struct DrawText {  // one line of a laid-out paragraph
  std::shared_ptr<QTextLayout> layout;
  int line = 0;
  QPointF origin;     // where the layout's origin goes on the page
  int bodyLine = -1;  // the API line of its body paragraph; -1 in headers and footers
};
struct DrawFill {
  QRectF rect;
  ColorRef color = 0;
};
struct DrawLine {
  QLineF line;
  double width = 10;
};
struct DrawPicture {
  QRectF rect;
  std::shared_ptr<const Picture> picture;
};
using DrawItem = std::variant<DrawText, DrawFill, DrawLine, DrawPicture>;

struct PageLayout {
  int32_t width = 12240;  // twips, as the page is shown (landscape: width > height)
  int32_t height = 15840;
  int section = 0;  // the section whose page this is (header, footer, orientation)
  std::vector<DrawItem> items;
  bool landscape() const { return width > height; }
};

struct Layout {
  std::vector<PageLayout> pages;
  // 0-based page of every body paragraph, in the API's line order (cell paragraphs included).
  std::vector<int> linePage;
  // 0-based first page of every section.
  std::vector<int> sectionFirstPage;
};

// Paragraphs measured by earlier paginations of a document, kept so that repaginating a
// document that changed a little (the editor repaginates while a report is being built) lays
// out only the paragraphs that are new. A paragraph is looked up by its whole contents and the
// width it is laid out in, so a hit gives exactly the lines a fresh measurement would.
// Entries that a pagination did not use are dropped at its end.
class LayoutCache {
 public:
  LayoutCache();
  ~LayoutCache();
  LayoutCache(const LayoutCache&) = delete;
  LayoutCache& operator=(const LayoutCache&) = delete;

  struct Impl;
  std::unique_ptr<Impl> impl;
};

// Without a cache every paragraph is measured afresh; with one, paragraphs measured before
// (by this or an earlier pagination) are taken from it.
Layout Paginate(const Document& doc);
Layout Paginate(const Document& doc, LayoutCache& cache);

// Paints a page with the painter's coordinates in twips (origin at the page's top left).
void PaintPage(QPainter& painter, const PageLayout& page);

// The installed face used for a document face ("Arial" -> "Liberation Sans", ...).
QString LayoutFace(const std::string& face);

// ---- content made for a wider text ----------------------------------------------------------
// A document is made for its own sheet; on a narrower text (another paper, or a landscape
// section set upright) what is wider than its text is scaled down to it. The paginator and the
// RTF writer fit with these same functions, so that the pages and the RTF agree. Where
// everything fits they change nothing.

// A length in twips at a scale; at a scale of 1 or more it stays as it is.
int32_t ScaleTwips(int32_t twips, double scale);

// The scale (at most 1) at which something `width` twips wide fits `room` twips: an inline
// picture keeps its proportions at it.
double FitScale(double width, double room);

// How the frames anchored to a paragraph fit a column `room` twips wide: together, moved right
// by `shift` where one starts left of the column, and scaled by `scale` (at most 1) where they
// reach past its right edge then, so that graphs side by side stay side by side, in
// proportion, and a logo centred on the text stays centred on it.
struct FramesFit {
  int32_t shift = 0;
  double scale = 1;
};
FramesFit FitFrames(const std::vector<Frame>& frames, double room);

// A frame as fitted: its place and size, and the size its picture is shown at (the picture's
// own, or the frame's where the picture has none).
struct ScaledFrame {
  Frame frame;
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
};
ScaledFrame ScaleFrame(const Frame& frame, const FramesFit& fit);

// How a table is set in a column `room` twips wide. A table that fits is set as it is. A
// wider one has its column widths scaled down to the column; where a word or number of a cell
// would then not fit its cell, the table's type is made smaller, as far as that needs, so that
// no cell breaks inside a word; a break after a hyphen is allowed. The type gets no smaller
// than kMinFitPointSize: a table that would need smaller type is set at that size, and its
// narrowest cells may then break a word.
struct TableFit {
  double widths = 1;  // scale of the cell widths and the rows' indents
  double words = 1;   // scale of the type (FitPointSize): every word fits its cell at it
  bool operator==(const TableFit&) const = default;
};
inline constexpr double kMinFitPointSize = 3.0;
TableFit FitTable(const Table& table, double room);

// Whether a line break at `position` of `text` would split a number: it follows a digit and
// a separator ("1,|516,038", "0.|75"), and a digit comes next. Such a break reads as two
// numbers, so fitting counts the whole number as one word.
bool BreaksANumber(const QString& text, int position);

// A type size (points) of a table set as `fit` says: half points (as RTF holds them), rounded
// down, at least kMinFitPointSize (or the size itself where that is smaller).
double FitPointSize(double pointSize, const TableFit& fit);

}  // namespace richtext
