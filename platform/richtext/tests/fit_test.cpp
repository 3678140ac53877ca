// Content made for a wider text laid out on a narrower one: pictures scaled down to their
// text keeping their proportions, tables set in smaller type without breaking a word; the RTF
// holds what the pages show; what fits stays as it is.
#include <QFont>
#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <sstream>

#include "platform/richtext/layout.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/tests/test_support.h"

namespace richtext::test {
namespace {

constexpr int32_t kLeft = 720;    // the section's left margin
constexpr int32_t kText = 10800;  // its text width (Letter upright, half-inch margins)

std::shared_ptr<const Picture> Png(int32_t width, int32_t height) {
  return SolidPng(qRgb(30, 90, 200), QSize(40, 20), width, height);
}

Paragraph PictureParagraph(std::shared_ptr<const Picture> pic, int32_t leftIndent = 0) {
  Paragraph p;
  p.fmt.leftIndent = leftIndent;
  Run r;
  r.kind = RunKind::Picture;
  r.picture = std::move(pic);
  p.runs.push_back(r);
  return p;
}

Paragraph TextParagraph(const std::string& text, double pointSize = 9) {
  Paragraph p;
  Run r;
  r.text = text;
  r.fmt.pointSize = pointSize;
  r.fmt.bold = true;
  p.runs.push_back(r);
  return p;
}

Document OneSection(std::vector<Block> blocks) {
  Document doc;
  doc.sections.front().blocks = std::move(blocks);
  doc.sections.front().blocks.push_back(Paragraph{});
  return doc;
}

Document ThroughRtf(const Document& doc) {
  std::ostringstream out;
  EXPECT_TRUE(WriteRtf(doc, out));
  Document back;
  EXPECT_TRUE(ReadRtf(out.str(), back));
  return back;
}

// The pictures drawn, from left to right.
std::vector<QRectF> PictureRects(const Layout& lay) {
  std::vector<QRectF> rects;
  for (const auto& page : lay.pages)
    for (const auto& item : page.items)
      if (const auto* p = std::get_if<DrawPicture>(&item)) rects.push_back(p->rect);
  std::sort(rects.begin(), rects.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
  return rects;
}

// Each text line drawn, and whether it ends where a line may break (not inside a word).
struct DrawnLine {
  std::string text;
  double pixelSize = 0;
  bool wholeWords = true;
};
std::vector<DrawnLine> Lines(const Layout& lay) {
  std::vector<DrawnLine> lines;
  for (const auto& page : lay.pages) {
    for (const auto& item : page.items) {
      const auto* t = std::get_if<DrawText>(&item);
      if (!t) continue;
      const QString text = t->layout->text();
      const QTextLine line = t->layout->lineAt(t->line);
      const int end = line.textStart() + line.textLength();
      QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
      breaks.setPosition(end);
      const double size = t->layout->formats().isEmpty() ? 0 : t->layout->formats().front().format.font().pixelSize();
      lines.push_back({text.mid(line.textStart(), line.textLength()).trimmed().toStdString(), size,
                       end >= text.size() || breaks.isAtBoundary()});
    }
  }
  return lines;
}

double RightmostLine(const Layout& lay) {
  double right = 0;
  for (const auto& item : lay.pages.front().items)
    if (const auto* l = std::get_if<DrawLine>(&item)) right = std::max({right, l->line.x1(), l->line.x2()});
  return right;
}

class Fit : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
};

TEST_F(Fit, APictureWiderThanItsTextIsScaledDownToItOnThePageAndInTheRtf) {
  Table cellTable;
  Cell cell;
  cell.width = 5000;  // text 4880 wide inside the cell's padding
  cell.paragraphs.push_back(PictureParagraph(Png(7200, 3600)));
  cellTable.rows.push_back(Row{{cell}});

  Paragraph sideBySide;  // two graphs side by side, made for a text 14300 wide
  Frame first, second;
  first.width = second.width = 7000;
  first.height = second.height = 3500;
  second.x = 7300;
  second.border = 10;
  first.picture = Png(7000, 3500);
  second.picture = Png(7000, 3500);
  sideBySide.frames = {first, second};

  const struct {
    const char* name;
    Block block;
    std::vector<QRectF> expected;  // the pictures' place and size on the page
  } cases[] = {
      {"fits", PictureParagraph(Png(7200, 3600)), {QRectF(kLeft, 720, 7200, 3600)}},
      {"wider, indented", PictureParagraph(Png(14400, 7200), 720), {QRectF(kLeft + 720, 720, 10080, 5040)}},
      {"in a cell", cellTable, {QRectF(kLeft + 60, 735, 4880, 2440)}},
      {"frames side by side", sideBySide, {QRectF(kLeft, 720, 5287, 2643), QRectF(kLeft + 5513, 720, 5287, 2643)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Document doc = OneSection({c.block});
    const std::vector<QRectF> shown = PictureRects(Paginate(doc));
    ASSERT_EQ(shown.size(), c.expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_NEAR(shown[i].left(), c.expected[i].left(), 1);
      EXPECT_NEAR(shown[i].top(), c.expected[i].top(), 1);
      EXPECT_NEAR(shown[i].width(), c.expected[i].width(), 1);
      EXPECT_NEAR(shown[i].height(), c.expected[i].height(), 1);
      EXPECT_LE(shown[i].right(), kLeft + kText);
    }
    // The RTF, read back, shows the same.
    const std::vector<QRectF> written = PictureRects(Paginate(ThroughRtf(doc)));
    ASSERT_EQ(written.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_NEAR(written[i].left(), shown[i].left(), 1);
      EXPECT_NEAR(written[i].width(), shown[i].width(), 1);
      EXPECT_NEAR(written[i].height(), shown[i].height(), 1);
    }
  }
}

// Worksheet rows made for a landscape page (14,700 twips) on an upright one (10,800): the
// cells narrow to the column; the type keeps its size where every word still fits its cell,
// and gets smaller where a number would not fit its narrow cell otherwise.
TEST_F(Fit, ATableWiderThanTheColumnIsSetInSmallerTypeAndBreaksNoWord) {
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, std::string>> cells;
    double pointSize;  // on the page: exactly this, or at most this where not `exact`
    bool exact;
  } cases[] = {
      {"fits", {{3000, "Load"}, {1400, "15,143"}, {1400, "Electric"}}, 9, true},
      {"wider",
       {{1470, "Load"},
        {1470, "15,143"},
        {1470, "19,288"},
        {1470, "Electric"},
        {1470, "Ton-hrs by Mode"},
        {1470, "1,234"},
        {1470, "Chiller"},
        {1470, "Tower"},
        {1470, "Pumps"},
        {1470, "Cond."}},
       9,
       true},
      {"narrow cells", {{6000, "Load"}, {720, "15,143"}, {720, "19,288"}, {7260, "Specifications"}}, 6.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Row row;
    for (const auto& [width, text] : c.cells) {
      Cell cell;
      cell.width = width;
      cell.border = {10, 10, 10, 10};
      cell.paragraphs.push_back(TextParagraph(text));
      row.cells.push_back(cell);
    }
    const Document doc = OneSection({Table{{row, row}}});
    for (const Document& laid : {doc, ThroughRtf(doc)}) {
      const Layout lay = Paginate(laid);
      EXPECT_LE(RightmostLine(lay), kLeft + kText + 1);
      for (const DrawnLine& line : Lines(lay)) {
        if (line.text.empty()) continue;
        SCOPED_TRACE(line.text);
        EXPECT_TRUE(line.wholeWords);
        if (c.exact) {
          EXPECT_EQ(line.pixelSize, c.pointSize * 20);
        } else {
          EXPECT_LE(line.pixelSize, c.pointSize * 20);
        }
      }
    }
  }
}

// Below the smallest type a table is set at, its narrowest cells may break a word; the type
// stays readable.
TEST_F(Fit, NoTypeIsSetSmallerThanThreePoints) {
  Row row;
  for (const auto& [width, text] : std::vector<std::pair<int32_t, std::string>>{{20000, "Wide"}, {300, "123456789"}}) {
    Cell cell;
    cell.width = width;
    cell.paragraphs.push_back(TextParagraph(text));
    row.cells.push_back(cell);
  }
  const Layout lay = Paginate(OneSection({Table{{row}}}));
  const std::vector<DrawnLine> lines = Lines(lay);
  ASSERT_FALSE(lines.empty());
  for (const DrawnLine& line : lines) {
    if (line.text.empty()) continue;
    EXPECT_EQ(line.pixelSize, 3 * 20) << line.text;
  }
}

}  // namespace
}  // namespace richtext::test
