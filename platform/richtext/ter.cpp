// The editing API: handles, text, tables, caret and selection, formatting, sections, frames,
// pictures and editor commands.
#include "platform/richtext/ter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "libs/text/encoding.h"
#include "platform/richtext/ter_internal.h"

namespace richtext {

namespace {

// Frames are clamped to this range in TerInsertParaFrame: x to plus or minus this value, y to
// between 0 and it.
constexpr int32_t kMaxFramePos = 31680;  // 22 inches, the largest page

// Declared here so that TerDestroyWindow can erase a handle's entry before the map's definition
// further down; the map holds the 920 settings bytes stored for each handle by SetTerFields.
std::map<TerHwnd, std::array<uint8_t, 920>>& FieldStore();

// A function-local static, so it is built on first use whatever the order of static
// initialisation. The map owns each editor: erasing an entry destroys the editor, and any Editor
// pointer taken from TerEditor for that handle dangles afterwards.
std::map<TerHwnd, std::unique_ptr<Editor>>& Registry() {
  static std::map<TerHwnd, std::unique_ptr<Editor>> editors;
  return editors;
}

// ---- text helpers ---------------------------------------------------------------------

int32_t CodePoints(const std::string& s) { return static_cast<int32_t>(text::Utf8Length(s)); }

// Byte offset of code point `cp` in s (clamped to the end).
size_t ByteOffset(const std::string& s, int32_t cp) {
  // A negative code point index returns the string's size, so the caller cuts at the end.
  return cp < 0 ? s.size() : text::Utf8Offset(s, static_cast<size_t>(cp));
}

// Text runs count code points, not bytes ("é" is two bytes but one character); every other kind of
// run counts as exactly one character of the paragraph.
int32_t RunLength(const Run& r) { return r.kind == RunKind::Text ? CodePoints(r.text) : 1; }

// The sum of the run lengths; the paragraph mark itself is not counted, so this is also the
// caret's largest column in the paragraph.
int32_t ParaLength(const Paragraph& p) {
  int32_t n = 0;
  for (const auto& r : p.runs) n += RunLength(r);
  return n;
}

// Splits the run at character `col` so that a run starts there; returns that run's index.
size_t SplitAt(Paragraph& p, int32_t col) {
  // Walks the runs keeping `pos`, the column where run i starts. Example: runs "ab" and "cde", col
  // 3: run 0 covers 0..1; run 1 starts at 2, and 3 falls inside it, so it is cut one character in
  // into "c" and "de", and 2 is returned.
  int32_t pos = 0;
  for (size_t i = 0; i < p.runs.size(); ++i) {
    const int32_t len = RunLength(p.runs[i]);
    // A column on a run boundary (col 0 included) needs no split and returns that run's index.
    if (col <= pos) return i;
    // Only text runs can be cut: any other run has length 1, so a column inside it would equal pos
    // and was already returned above.
    if (col < pos + len) {
      Run tail = p.runs[i];
      const size_t cut = ByteOffset(p.runs[i].text, col - pos);
      tail.text = p.runs[i].text.substr(cut);
      // The head keeps the original run's format and kind; the tail is a copy of it holding the
      // bytes from the cut on.
      p.runs[i].text.resize(cut);
      p.runs.insert(p.runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    pos += len;
  }
  // A column at or past the paragraph's end returns runs.size(), which callers use as the position
  // to insert at the end.
  return p.runs.size();
}

void MergeRuns(Paragraph& p) {
  // Rebuilds the run list, dropping empty text runs and joining neighbouring text runs whose
  // formats compare equal. Other kinds of run are never joined. This undoes the fragments SplitAt
  // leaves, so formatting a range does not make the run list keep growing.
  std::vector<Run> out;
  for (auto& r : p.runs) {
    if (r.kind == RunKind::Text && r.text.empty()) continue;
    if (!out.empty() && r.kind == RunKind::Text && out.back().kind == RunKind::Text && out.back().fmt == r.fmt) {
      out.back().text += r.text;
    } else {
      out.push_back(std::move(r));
    }
  }
  p.runs = std::move(out);
}

void AppendRunText(Paragraph& p, const std::string& text, const CharFormat& fmt) {
  // An empty piece adds no run, so `flush` in AppendControlled can be called with an empty buffer.
  if (text.empty()) return;
  // Text in the same format extends the last run instead of adding one.
  if (!p.runs.empty() && p.runs.back().kind == RunKind::Text && p.runs.back().fmt == fmt) {
    p.runs.back().text += text;
  } else {
    Run r;
    r.text = text;
    r.fmt = fmt;
    p.runs.push_back(std::move(r));
  }
}

// ---- story paragraphs ------------------------------------------------------------------

// A paragraph of the current story with the container it lives in.
struct ParaRef {
  // Points into *blocks or *list, so it goes stale when that container reallocates; StoryParas
  // repoints body references when the block lists move.
  Paragraph* p = nullptr;
  // The section's index in doc.sections; for a header or footer, the section it belongs to.
  int section = 0;
  std::vector<Block>* blocks = nullptr;    // body paragraph: (*blocks)[index]
  std::vector<Paragraph>* list = nullptr;  // cell, header or footer paragraph: (*list)[index]
  // Position in *blocks for a body paragraph (then equal to `block`), or in *list otherwise.
  size_t index = 0;
  double width = 0;  // the text width it is laid out in (tab limit)
  size_t block = 0;  // body and cell paragraphs: the block in the section
};

}  // namespace

// The paragraphs of the story, kept between calls: building and paginating a long document
// asks for them after every edit, and listing them all each time made that quadratic.
struct Editor::StoryIndex {
  // Ordered by section and then block, which TerPosBodyText's partition_point relies on.
  std::vector<ParaRef> body;          // the body's paragraphs in document order
  std::vector<ParaRef> hdrFtr;        // the header or footer being edited (listed on each call)
  // Compared with the current doc.sections.data() to tell whether the section vector has
  // reallocated since the list was made.
  const Section* sections = nullptr;  // doc.sections.data() and size when listed
  size_t sectionCount = 0;
  // Same check for each section's block vector; a changed pointer means that section's paragraphs
  // moved in memory.
  std::vector<const Block*> blocks;  // each section's blocks.data() when listed
};

namespace {

// Appends the paragraphs of block b of section s: the paragraph, or a table's cell paragraphs.
void AddBlockParas(std::vector<ParaRef>& refs, Section& sec, int s, size_t b) {
  // Only paragraphs and tables add entries; any other block (a page or column break) adds nothing.
  // Both kinds record b as their block, so an edit in a cell marks the table's block as changed.
  auto& blocks = sec.blocks;
  if (auto* p = std::get_if<Paragraph>(&blocks[b])) {
    // The column width: the text width divided by the column count, clamped to one or two.
    // Example: 9360 wide in two columns gives 4680.
    const double width = sec.fmt.textWidth() / std::clamp(sec.fmt.columns, 1, 2);
    refs.push_back({p, s, &blocks, nullptr, b, width, b});
  } else if (auto* t = std::get_if<Table>(&blocks[b])) {
    for (auto& row : t->rows)
      for (auto& cell : row.cells)
        for (size_t k = 0; k < cell.paragraphs.size(); ++k)
          refs.push_back({&cell.paragraphs[k], s, nullptr, &cell.paragraphs, k, double(cell.width), b});
  }
}

#ifndef NDEBUG
// Lists the whole body from scratch; used only as the reference that the kept list is checked
// against.
std::vector<ParaRef> ListBody(Document& doc) {
  std::vector<ParaRef> refs;
  for (size_t s = 0; s < doc.sections.size(); ++s)
    for (size_t b = 0; b < doc.sections[s].blocks.size(); ++b)
      AddBlockParas(refs, doc.sections[s], static_cast<int>(s), b);
  return refs;
}
#endif

// The paragraphs of the current story in order. The body's list is kept in the editor and
// listed again only from the first block an edit may have changed (Editor::changedFrom);
// Editor::changed lists it again whole. The reference stays valid until the next call.
const std::vector<ParaRef>& StoryParas(Editor& e) {
  // Created lazily on first use; the index lives in the editor so it survives between calls.
  if (!e.storyIndex) e.storyIndex = std::make_shared<Editor::StoryIndex>();
  Editor::StoryIndex& x = *e.storyIndex;
  auto& secs = e.doc.sections;
  // A non-negative story section means a header or footer is being edited; that list is short and
  // is rebuilt on every call.
  if (e.story.section >= 0 && e.story.section < static_cast<int>(secs.size())) {
    x.hdrFtr.clear();
    auto& f = secs[e.story.section].fmt;
    auto& hf = e.story.footer ? f.footer : f.header;
    // A section without this header or footer gives an empty list, and callers then return without
    // acting.
    if (!hf) return x.hdrFtr;
    for (size_t i = 0; i < hf->paragraphs.size(); ++i)
      x.hdrFtr.push_back({&hf->paragraphs[i], e.story.section, nullptr, &hf->paragraphs, i, double(f.textWidth())});
    return x.hdrFtr;
  }
  // `keep` is the first (section, block) that an edit may have changed; references to blocks
  // ordered before it are kept.
  Editor::StoryMark keep = e.storyKept;
  // Fewer sections than listed: listed afresh (sections are only ever added at the end
  // otherwise, and changedFrom names the first new one).
  if (secs.size() < x.sectionCount) keep = {};
  // Sections added since the last listing must be listed, so keep is lowered to at most the first
  // new section, block 0.
  if (secs.size() > x.sectionCount) keep = std::min(keep, Editor::StoryMark{static_cast<int>(x.sectionCount), 0});
  size_t n = x.body.size();
  while (n > 0 && !(Editor::StoryMark{x.body[n - 1].section, x.body[n - 1].block} < keep)) --n;
  x.body.resize(n);
  // A section whose blocks moved in memory (its list grew): its kept paragraphs are found
  // again where they are now. Cell paragraphs live in their cells and do not move.
  x.blocks.resize(secs.size(), nullptr);
  bool moved = x.sections != secs.data();  // the sections moved: their block lists with them
  for (size_t s = 0; s < secs.size(); ++s) moved = moved || x.blocks[s] != secs[s].blocks.data();
  // Body references are repointed through the section index and block index; cell references
  // (blocks == nullptr) are skipped because their cells stay where they are.
  if (moved) {
    for (auto& r : x.body) {
      if (!r.blocks) continue;
      r.blocks = &secs[static_cast<size_t>(r.section)].blocks;
      // A body reference's index is its block, and that block still holds a paragraph because
      // blocks before keep did not change.
      r.p = &std::get<Paragraph>((*r.blocks)[r.index]);
    }
  }
  // Listing restarts at keep's section, and within it at keep's block; later sections are listed
  // from their first block. A keep past the last section lists nothing new.
  const size_t first = std::min(static_cast<size_t>(std::max(keep.section, 0)), secs.size());
  for (size_t s = first; s < secs.size(); ++s)
    for (size_t b = s == first ? keep.block : 0; b < secs[s].blocks.size(); ++b)
      AddBlockParas(x.body, secs[s], static_cast<int>(s), b);
  // Records where the sections and blocks are now, so the next call can tell whether they have
  // moved.
  x.sections = secs.data();
  x.sectionCount = secs.size();
  for (size_t s = 0; s < secs.size(); ++s) x.blocks[s] = secs[s].blocks.data();
  // Nothing needs listing again until an edit lowers storyKept once more.
  e.storyKept = {INT_MAX, 0};
#ifndef NDEBUG
  // Debug builds (the tests) check the kept list against a fresh one after every call.
  const std::vector<ParaRef> fresh = ListBody(e.doc);
  // Every field is compared, width included, so a format change that alters a column width but was
  // not marked as one is caught too.
  bool same = fresh.size() == x.body.size();
  for (size_t i = 0; same && i < fresh.size(); ++i)
    same = fresh[i].p == x.body[i].p && fresh[i].section == x.body[i].section && fresh[i].index == x.body[i].index &&
           fresh[i].block == x.body[i].block && fresh[i].width == x.body[i].width;
  if (!same) {
    std::fprintf(stderr, "richtext: the kept paragraph list is stale\n");
    std::abort();
  }
#endif
  // Returns a reference into the editor's index; a later call rewrites the same vector, so a
  // caller's `refs` changes in place.
  return x.body;
}

// Marks an edit of the paragraph `ref` of the current story (and of what follows it).
void ChangedAt(Editor& e, const ParaRef& ref) {
  // A header or footer edit leaves the body's kept list as it is; a body or cell edit relists from
  // that paragraph's block on.
  if (e.story.section >= 0)
    e.changedInside();  // a header or footer: the body is as it was
  else
    e.changedFrom(ref.section, ref.block);
}

// Inserts a paragraph after `ref` in its container.
void InsertParagraphAfter(const ParaRef& ref, Paragraph p) {
  // The insert can reallocate the container, which makes the stored paragraph pointers stale, so
  // callers must call StoryParas again before using the list (InsertTerText does).
  if (ref.blocks)
    ref.blocks->insert(ref.blocks->begin() + static_cast<std::ptrdiff_t>(ref.index) + 1, std::move(p));
  else
    ref.list->insert(ref.list->begin() + static_cast<std::ptrdiff_t>(ref.index) + 1, std::move(p));
}

void ClampCaret(Editor& e, const std::vector<ParaRef>& refs) {
  // An empty story puts the caret at 0,0.
  if (refs.empty()) {
    e.caretLine = e.caretCol = 0;
    return;
  }
  // The line is clamped to the list first, so the column is then clamped against a paragraph that
  // exists. Example: caret (9, 40) with three paragraphs, the last 12 characters long, becomes (2,
  // 12).
  e.caretLine = std::clamp<int32_t>(e.caretLine, 0, static_cast<int32_t>(refs.size()) - 1);
  e.caretCol = std::clamp<int32_t>(e.caretCol, 0, ParaLength(*refs[e.caretLine].p));
}

void CaretToEnd(Editor& e) {
  // The caret goes after the last character of the story's last paragraph.
  const auto& refs = StoryParas(e);
  e.caretLine = refs.empty() ? 0 : static_cast<int32_t>(refs.size()) - 1;
  e.caretCol = refs.empty() ? 0 : ParaLength(*refs.back().p);
}

// The selection as ordered positions.
struct Range {
  int32_t l1, c1, l2, c2;
};
// Orders the two ends by line and then column. Example: a selection from (3,5) back to (1,2)
// becomes (1,2)-(3,5).
Range Ordered(const Editor& e) {
  Range r{e.selLine1, e.selCol1, e.selLine2, e.selCol2};
  if (r.l2 < r.l1 || (r.l2 == r.l1 && r.c2 < r.c1)) {
    std::swap(r.l1, r.l2);
    std::swap(r.c1, r.c2);
  }
  return r;
}

// Applies a character change to the selection, or to the typing format without one.
template <class F>
void ForSelectedRuns(Editor& e, F&& change) {
  // With no selection only the typing format changes, and it applies to text inserted later.
  if (!e.hasSelection) {
    change(e.typing);
    return;
  }
  const auto& refs = StoryParas(e);
  if (refs.empty()) return;
  const Range r = Ordered(e);
  const int32_t last = static_cast<int32_t>(refs.size()) - 1;
  // Lines outside the story are skipped by clamping the loop to the list.
  for (int32_t l = std::max(0, r.l1); l <= std::min(r.l2, last); ++l) {
    Paragraph& p = *refs[l].p;
    // The first line starts at the selection's start column, middle lines are taken whole, and the
    // last line ends at its column clamped to the paragraph's length.
    const int32_t from = l == r.l1 ? r.c1 : 0;
    const int32_t to = l == r.l2 ? std::min(r.c2, ParaLength(p)) : ParaLength(p);
    // An empty span, as on a last line selected only up to column 0, is left unsplit.
    if (to <= from) continue;
    // Split at `from` before `to`: the first split can shift run indices, so `b` must be taken
    // after it. In the other order `b` would point one run too early.
    const size_t a = SplitAt(p, from);
    const size_t b = SplitAt(p, to);
    for (size_t i = a; i < b; ++i) change(p.runs[i].fmt);
    MergeRuns(p);
  }
  e.changedInside();  // runs split, formatted and merged within their paragraphs
}

// Applies a paragraph change to the paragraphs the selection touches, or the caret's one.
template <class F>
void ForSelectedParas(Editor& e, F&& change) {
  // Acts on the caret's paragraph when nothing is selected, else on every line from the
  // selection's first to its last.
  const auto& refs = StoryParas(e);
  if (refs.empty()) return;
  const int32_t last = static_cast<int32_t>(refs.size()) - 1;
  int32_t l1 = e.caretLine, l2 = e.caretLine;
  if (e.hasSelection) {
    const Range r = Ordered(e);
    l1 = r.l1;
    l2 = r.l2;
    if (l2 > l1 && r.c2 == 0) --l2;  // a selection ending at a line's start leaves it out
  }
  // The paragraph's reference is passed along for changes that need its width, such as TerSetTab.
  for (int32_t l = std::max(0, l1); l <= std::min(l2, last); ++l) change(*refs[l].p, refs[l]);
  e.changedInside();  // paragraph formats only
}

void ApplyParaFlags(ParaFormat& f, uint32_t flags, bool on) {
  // Turning center or right on sets that alignment, and turning it off sets left. Flags are
  // applied in this order, so right wins over center when both are set.
  if (flags & kParaCenter) f.align = on ? Align::Center : Align::Left;
  if (flags & kParaRight) f.align = on ? Align::Right : Align::Left;
  // The left flag sets left alignment whether `on` is true or false, and because it is applied
  // last it overrides center and right.
  if (flags & kParaLeft) f.align = Align::Left;
  if (flags & kParaKeepTogether) f.keepTogether = on;
  if (flags & kParaKeepWithNext) f.keepWithNext = on;
}

void ApplyStyle(CharFormat& f, int32_t style, bool on) {
  if (style & kStyleItalic) f.italic = on;
  if (style & kStyleBold) f.bold = on;
  if (style & kStyleUnderline) f.underline = on;
  // Superscript and subscript exclude each other: turning one on clears the other, while turning
  // one off leaves the other as it was.
  if (style & kStyleSuperscript) {
    f.superscript = on;
    if (on) f.subscript = false;
  }
  if (style & kStyleSubscript) {
    f.subscript = on;
    if (on) f.superscript = false;
  }
}

// ---- body structure --------------------------------------------------------------------

std::vector<Block>& BodyTail(Document& doc) { return doc.sections.back().blocks; }

bool IsOpenParagraph(const Block& b) {
  // An open paragraph is a paragraph block reporting itself empty; tables and breaks never count.
  const auto* p = std::get_if<Paragraph>(&b);
  return p && p->empty();
}

int CaretSection(Editor& e) {
  // When a header or footer is being edited, its section is used, clamped to the last section.
  if (e.story.section >= 0) return std::min<int>(e.story.section, static_cast<int>(e.doc.sections.size()) - 1);
  const auto& refs = StoryParas(e);
  // A caret outside the body's list falls back to the last section.
  if (refs.empty() || e.caretLine >= static_cast<int32_t>(refs.size()) || e.caretLine < 0)
    return static_cast<int>(e.doc.sections.size()) - 1;
  return refs[e.caretLine].section;
}

struct CellLoc {
  Table* table = nullptr;
  Row* row = nullptr;
  Cell* cell = nullptr;
  int section = 0;
  size_t block = 0;
};

CellLoc FindCell(Editor& e, int32_t id) {
  // Ids of zero or less never match. On success the result points into the table's rows and cells;
  // those pointers stay usable only while the table's containers are not changed.
  if (id <= 0) return {};
  auto& secs = e.doc.sections;
  // Sections and blocks are searched from the end, and each table's rows from its last row.
  for (size_t s = secs.size(); s-- > 0;) {
    auto& blocks = secs[s].blocks;
    for (size_t b = blocks.size(); b-- > 0;) {
      auto* t = std::get_if<Table>(&blocks[b]);
      if (!t) continue;
      // From the last row: the cell looked for is as a rule the one just made.
      for (auto row = t->rows.rbegin(); row != t->rows.rend(); ++row)
        for (auto& cell : row->cells)
          if (cell.id == id) return {t, &*row, &cell, static_cast<int>(s), b};
    }
  }
  return {};
}

Frame* FindFrame(Editor& e, int32_t id) {
  // Ids of zero or less never match.
  if (id <= 0) return nullptr;
  // Searches a header's, footer's or cell's paragraphs for the frame.
  auto inParas = [&](std::vector<Paragraph>& paras) -> Frame* {
    for (auto& p : paras)
      for (auto& f : p.frames)
        if (f.id == id) return &f;
    return nullptr;
  };
  // From the end: the frame looked for is as a rule the one just made, and searching from the
  // start made building a long document quadratic.
  for (auto sec = e.doc.sections.rbegin(); sec != e.doc.sections.rend(); ++sec) {
    for (auto b = sec->blocks.rbegin(); b != sec->blocks.rend(); ++b) {
      if (auto* p = std::get_if<Paragraph>(&*b)) {
        for (auto& f : p->frames)
          if (f.id == id) return &f;
      } else if (auto* t = std::get_if<Table>(&*b)) {
        for (auto& row : t->rows)
          for (auto& cell : row.cells)
            if (Frame* f = inParas(cell.paragraphs)) return f;
      }
    }
    // The section's header and footer are searched after its body blocks.
    if (sec->fmt.header)
      if (Frame* f = inParas(sec->fmt.header->paragraphs)) return f;
    if (sec->fmt.footer)
      if (Frame* f = inParas(sec->fmt.footer->paragraphs)) return f;
  }
  return nullptr;
}

std::map<std::pair<TerHwnd, int32_t>, int32_t>& PictureFrames() {
  // Picture ids map to the frame the picture was pasted into, because TerPastePicture returns a
  // picture id distinct from the frame id. A handle's entries are erased in TerDestroyWindow.
  static std::map<std::pair<TerHwnd, int32_t>, int32_t> frames;  // (handle, picture) -> frame
  return frames;
}

// Appends text to a paragraph list (a cell, or the body through `blocks`), handling the
// control characters.
template <class NewPara>
void AppendControlled(Paragraph* target, const std::string& text, const CharFormat& cf, NewPara&& newParagraph) {
  // Printable bytes are gathered in `buf` and added as one run each time a control character or
  // the end of the text is reached.
  std::string buf;
  auto flush = [&] {
    AppendRunText(*target, buf, cf);
    buf.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      // Both 21 and '\n' end the paragraph; the new paragraph copies the current paragraph's
      // format, and appending continues there through the pointer newParagraph returns.
      case 21:
      case '\n':
        flush();
        target = newParagraph(target->fmt);
        break;
      // "\r\n" makes one paragraph break, not two.
      case '\r':
        flush();
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        target = newParagraph(target->fmt);
        break;
      // These bytes end the pending text but add nothing to the paragraph.
      case 19:
      case 18:
      case 15:
        flush();
        break;
      case '\t':
        buf += c;
        break;
      default:
        // The cast keeps UTF-8 lead and continuation bytes (128 and above) while other bytes below
        // 32 are dropped.
        if (static_cast<unsigned char>(c) >= 32) buf += c;
        break;
    }
  }
  flush();
}

}  // namespace

// ---- Editor ------------------------------------------------------------------------------

Editor::Editor() : paper(DefaultPaperSize()) {
  // The first section takes the default paper size, and its body starts with one empty paragraph
  // so the caret has a place to go.
  doc.sections.front().fmt.paperWidth = paper.width;
  doc.sections.front().fmt.paperHeight = paper.height;
  doc.sections.front().blocks.push_back(Paragraph{});
  // Typing and the last appended format both start as font 0.
  typing = doc.fonts.front();
  lastAppend = typing;
}

const Layout& Editor::layout() {
  // Paginate runs only when the revision has moved since the last layout; otherwise the cached
  // layout is returned.
  if (layoutRevision_ != revision_) {
    layout_ = Paginate(doc, *layoutCache_);
    layoutRevision_ = revision_;
  }
  return layout_;
}

void detail::EnsureOpenParagraph(Document& doc) {
  // Ensures the last block of the last section is a paragraph, making an empty section if there is
  // none. A non-empty last paragraph is kept and appended to.
  if (doc.sections.empty()) doc.sections.emplace_back();
  auto& blocks = BodyTail(doc);
  if (blocks.empty() || !std::holds_alternative<Paragraph>(blocks.back())) blocks.push_back(Paragraph{});
}

TerHwnd TerCreateWindow() {
  // Handles are counted up from this start and are not reused while the counter runs, so a
  // destroyed handle is never found again.
  static TerHwnd next = 0x1000;
  const TerHwnd h = ++next;
  Registry()[h] = std::make_unique<Editor>();
  return h;
}

void TerDestroyWindow(TerHwnd h) {
  // Everything stored for the handle is dropped (printer, settings bytes, picture map) before the
  // editor itself is destroyed.
  detail::ReleasePrinter(h);
  FieldStore().erase(h);
  auto& pics = PictureFrames();
  for (auto it = pics.begin(); it != pics.end();) it = it->first.first == h ? pics.erase(it) : std::next(it);
  Registry().erase(h);
}

Editor* TerEditor(TerHwnd h) {
  auto it = Registry().find(h);
  // Unknown or destroyed handles give nullptr, and each API call then returns false or 0.
  return it == Registry().end() ? nullptr : it->second.get();
}

static void Notify(Editor& e) {
  if (e.view) e.view->documentChanged();
}

bool TerNewDocument(TerHwnd h) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // The view, zoom and read-only setting survive; everything else, including the story index and
  // the cached layout, is reset by assigning a fresh Editor.
  EditorView* view = e->view;
  const int zoom = e->zoom;
  const bool ro = e->readOnly;
  *e = Editor();
  e->view = view;
  e->zoom = zoom;
  e->readOnly = ro;
  // Marks the whole document changed, so the body list is rebuilt and the next layout call
  // paginates again.
  e->changed();
  Notify(*e);
  return true;
}

// ---- fonts and paragraph styles ------------------------------------------------------------

int32_t TerCreateFont(TerHwnd h, int32_t reuseId, int32_t, const std::string& face, int32_t pointSize, int32_t style,
                      ColorRef textColor, ColorRef backColor, int32_t, int32_t) {
  // An empty face or a non-positive size falls back to font 0's value.
  Editor* e = TerEditor(h);
  if (!e) return 0;
  CharFormat f;
  f.face = face.empty() ? e->doc.fonts.front().face : face;
  f.pointSize = pointSize > 0 ? pointSize : e->doc.fonts.front().pointSize;
  ApplyStyle(f, style, true);
  // Only the low 24 bits of the colour are kept.
  f.color = textColor & 0xFFFFFF;
  // Black and white backgrounds both mean the paper: the report code passes either for "none".
  const ColorRef back = backColor & 0xFFFFFF;
  f.background = back == 0 || back == 0xFFFFFF ? kNoColor : back;
  // An existing id from 1 up is overwritten in place; id 0 (the default font) and out-of-range ids
  // append a new font instead. Example: with five fonts, reuseId 7 appends font 5.
  if (reuseId > 0 && reuseId < static_cast<int32_t>(e->doc.fonts.size())) {
    e->doc.fonts[reuseId] = f;
    return reuseId;
  }
  e->doc.fonts.push_back(f);
  return static_cast<int32_t>(e->doc.fonts.size()) - 1;
}

bool TerSetFontSpace(TerHwnd h, int32_t fontId, int32_t spacing, int32_t) {
  Editor* e = TerEditor(h);
  // Any existing font id, 0 included, can be changed here.
  if (!e || fontId < 0 || fontId >= static_cast<int32_t>(e->doc.fonts.size())) return false;
  e->doc.fonts[fontId].spacing = spacing;
  return true;
}

int32_t TerCreateParaId(TerHwnd h, int32_t reuseId, int32_t, int32_t leftIndent, int32_t rightIndent,
                        int32_t firstIndent, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t spaceBefore,
                        int32_t spaceAfter, int32_t, uint32_t flags) {
  // Indents are taken as given, while negative space before or after is raised to 0. Reuse works
  // like TerCreateFont's: ids from 1 up within range are overwritten, others append.
  Editor* e = TerEditor(h);
  if (!e) return 0;
  ParaFormat f;
  f.leftIndent = leftIndent;
  f.rightIndent = rightIndent;
  f.firstIndent = firstIndent;
  f.spaceBefore = std::max(0, spaceBefore);
  f.spaceAfter = std::max(0, spaceAfter);
  ApplyParaFlags(f, flags, true);
  if (reuseId > 0 && reuseId < static_cast<int32_t>(e->doc.paraStyles.size())) {
    e->doc.paraStyles[reuseId] = f;
    return reuseId;
  }
  e->doc.paraStyles.push_back(f);
  return static_cast<int32_t>(e->doc.paraStyles.size()) - 1;
}

bool SetTerDefaultFont(TerHwnd h, const std::string& face, int32_t pointSize, int32_t style, ColorRef color, bool) {
  // Builds the format from CharFormat's defaults rather than the old font 0, so omitted values
  // reset. Runs hold copies of their format, so text already written keeps its old look.
  Editor* e = TerEditor(h);
  if (!e) return false;
  CharFormat f;
  if (!face.empty()) f.face = face;
  if (pointSize > 0) f.pointSize = pointSize;
  ApplyStyle(f, style, true);
  f.color = color & 0xFFFFFF;
  e->doc.fonts.front() = f;
  e->typing = f;
  return true;
}

bool SetTerFont(TerHwnd h, const std::string& face, bool) {
  Editor* e = TerEditor(h);
  if (!e || face.empty()) return false;
  // Applies to the selection, or to the typing format when nothing is selected.
  ForSelectedRuns(*e, [&](CharFormat& f) { f.face = face; });
  return true;
}

// ---- text ------------------------------------------------------------------------------------

bool TerAppendText(TerHwnd h, const std::string& text, int32_t fontId, int32_t paraId, bool repaint) {
  // Appends to the body's end, not to a cell.
  return TerAppendTextEx(h, text, fontId, paraId, 0, 0, repaint);
}

bool TerAppendTextEx(TerHwnd h, const std::string& text, int32_t fontId, int32_t paraId, int32_t cellId, int32_t,
                     bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  Document& doc = e->doc;
  // A valid font id is used; a negative one repeats the last appended format; an id past the end
  // falls back to font 0. Example: fontId 99 with five fonts gives font 0.
  CharFormat cf = doc.fonts.front();
  if (fontId >= 0 && fontId < static_cast<int32_t>(doc.fonts.size()))
    cf = doc.fonts[fontId];
  else if (fontId < 0)
    cf = e->lastAppend;
  e->lastAppend = cf;
  const ParaFormat* pf = nullptr;
  // A valid paragraph style replaces the format of the paragraph being appended to, and new
  // paragraphs copy it through AppendControlled.
  if (paraId >= 0 && paraId < static_cast<int32_t>(doc.paraStyles.size())) pf = &doc.paraStyles[paraId];

  if (cellId != 0) {
    CellLoc loc = FindCell(*e, cellId);
    if (!loc.cell) return false;
    auto& paras = loc.cell->paragraphs;
    // A cell always gets at least one paragraph to append to.
    if (paras.empty()) paras.emplace_back();
    if (pf) paras.back().fmt = *pf;
    AppendControlled(&paras.back(), text, cf, [&](ParaFormat f) {
      paras.emplace_back();
      paras.back().fmt = f;
      return &paras.back();
    });
    // A cell ending with a paragraph mark keeps no empty paragraph after its text.
    if (paras.size() > 1 && paras.back().empty() && !text.empty() && text.back() == 19) {
      const auto& prev = paras[paras.size() - 2];
      if (!prev.empty()) paras.pop_back();
    }
    // Remembered for TerCellVertAlign, which acts on the last cell written.
    e->lastCell = cellId;
    e->changedFrom(loc.section, loc.block);
  } else {
    // The block count before appending; the open paragraph may be the last block before it, so
    // changes are marked from there.
    const size_t before = doc.sections.empty() ? 0 : BodyTail(doc).size();
    detail::EnsureOpenParagraph(doc);
    auto& blocks = BodyTail(doc);
    auto* target = &std::get<Paragraph>(blocks.back());
    if (pf) target->fmt = *pf;
    AppendControlled(target, text, cf, [&](ParaFormat f) {
      Paragraph p;
      p.fmt = f;
      blocks.push_back(std::move(p));
      return &std::get<Paragraph>(blocks.back());
    });
    // Text went into the last paragraph of the last section, and paragraphs after it.
    e->changedFrom(static_cast<int>(doc.sections.size()) - 1, before >= 1 ? before - 1 : 0);
  }
  return true;
}

bool InsertTerText(TerHwnd h, const std::string& text, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  const auto& refs = StoryParas(*e);
  if (refs.empty()) return false;
  // The caret is clamped so the insert point lies inside the story.
  ClampCaret(*e, refs);
  const ParaRef start = refs[e->caretLine];
  size_t i = 0;
  // The `<=` lets empty text run once, so the caret paragraph still gets its runs merged and the
  // edit is marked.
  while (i <= text.size()) {
    size_t j = i;
    while (j < text.size() && text[j] != '\r' && text[j] != '\n' && text[j] != 21) ++j;
    std::string piece;
    for (size_t k = i; k < j; ++k)
      if (static_cast<unsigned char>(text[k]) >= 32 || text[k] == '\t') piece += text[k];
    Paragraph& p = *refs[e->caretLine].p;
    const size_t at = SplitAt(p, e->caretCol);
    // Inserted text takes the format of the run before the caret, else of the run after it, and
    // the typing format only in an empty paragraph.
    CharFormat fmt = e->typing;
    if (at > 0)
      fmt = p.runs[at - 1].fmt;
    else if (at < p.runs.size())
      fmt = p.runs[at].fmt;
    if (!piece.empty()) {
      Run r;
      r.text = piece;
      r.fmt = fmt;
      p.runs.insert(p.runs.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
      // The caret moves by the piece's code points, not its bytes.
      e->caretCol += CodePoints(piece);
    }
    MergeRuns(p);
    if (j >= text.size()) break;
    // A paragraph break: the rest of the paragraph moves into a new one after it.
    if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ++j;
    // Everything from the caret on moves into a new paragraph with the same format, which the loop
    // then continues in.
    const size_t cut = SplitAt(p, e->caretCol);
    Paragraph rest;
    rest.fmt = p.fmt;
    rest.runs.assign(p.runs.begin() + static_cast<std::ptrdiff_t>(cut), p.runs.end());
    p.runs.resize(cut);
    // A copy, because inserting the paragraph can make the list's entries stale.
    const ParaRef here = refs[e->caretLine];
    InsertParagraphAfter(here, std::move(rest));
    ChangedAt(*e, here);
    // `refs` is a reference to the kept list, so this call updates it in place before caretLine is
    // used to index it.
    StoryParas(*e);  // refs lists the new paragraph
    ++e->caretLine;
    e->caretCol = 0;
    i = j + 1;
  }
  // `start` was copied before any insert, so the change is marked from where the insert began.
  ChangedAt(*e, start);
  return true;
}

// ---- tables ------------------------------------------------------------------------------------

int32_t TerCreateCellId(TerHwnd h, int32_t newRow, int32_t prevCell, int32_t, int32_t, int32_t, int32_t width,
                        int32_t shading, int32_t borderLeft, int32_t borderRight, int32_t borderTop,
                        int32_t borderBottom, int32_t, int32_t, int32_t) {
  // Cells are always added to a table at the end of the body, before the open paragraph that
  // follows it.
  Editor* e = TerEditor(h);
  if (!e) return 0;
  const size_t before = e->doc.sections.empty() ? 0 : BodyTail(e->doc).size();
  detail::EnsureOpenParagraph(e->doc);
  auto& blocks = BodyTail(e->doc);
  // The table being built is the body's last block, or the one right before the open
  // paragraph; a cell that follows any other content starts a new table.
  Table* current = nullptr;
  // A table is continued only if it is the last block, or comes just before an empty trailing
  // paragraph.
  if (!blocks.empty()) {
    if (auto* t = std::get_if<Table>(&blocks.back()))
      current = t;
    else if (blocks.size() >= 2 && IsOpenParagraph(blocks.back()))
      current = std::get_if<Table>(&blocks[blocks.size() - 2]);
  }
  CellLoc prev = FindCell(*e, prevCell);
  Row* row = nullptr;
  // The cell joins the current table only if prevCell lies in it: newRow nonzero starts a row, and
  // zero adds to prevCell's row. Otherwise a new table with one row is made.
  if (current && prev.table == current) {
    if (newRow) {
      current->rows.emplace_back();
      row = &current->rows.back();
    } else {
      row = prev.row;
    }
  } else {
    Table t;
    t.rows.emplace_back();
    // The empty trailing paragraph stays after the new table.
    if (IsOpenParagraph(blocks.back())) {
      blocks.insert(blocks.end() - 1, std::move(t));
      current = &std::get<Table>(blocks[blocks.size() - 2]);
    } else {
      blocks.push_back(std::move(t));
      current = &std::get<Table>(blocks.back());
      blocks.push_back(Paragraph{});
      // Pushing the paragraph can reallocate the blocks, so the table pointer is taken again
      // afterwards.
      current = &std::get<Table>(blocks[blocks.size() - 2]);
    }
    row = &current->rows.back();
  }
  Cell c;
  // Width and borders below 0 are raised to 0, and shading is limited to 0 to 100.
  c.width = std::max(0, width);
  c.shading = std::clamp(shading, 0, 100);
  c.border = {std::max(0, borderLeft), std::max(0, borderRight), std::max(0, borderTop), std::max(0, borderBottom)};
  c.paragraphs.emplace_back();
  // Cell ids come from the same counter as frame and picture ids, so they are unique within the
  // editor.
  c.id = e->nextId();
  row->cells.push_back(std::move(c));
  // Only the last two blocks of the last section (the table and the open paragraph) change.
  e->changedFrom(static_cast<int>(e->doc.sections.size()) - 1, before >= 2 ? before - 2 : 0);
  return row->cells.back().id;
}

bool TerSetCellInfo2(TerHwnd h, int32_t cellId, ColorRef background, int32_t, int32_t) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  CellLoc loc = FindCell(*e, cellId);
  if (!loc.cell) return false;
  // Only the low 24 bits are kept; unlike font backgrounds, black and white are stored as given.
  loc.cell->background = background & 0xFFFFFF;
  e->changedInside();
  return true;
}

bool TerCellVertAlign(TerHwnd h, int32_t, int32_t align) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // Acts on the last cell text was appended to; the cell id argument is not used.
  CellLoc loc = FindCell(*e, e->lastCell);
  if (!loc.cell) return false;
  // 4096 gives centre, 8192 bottom, and any other value top.
  loc.cell->valign = align == 4096 ? VAlign::Center : align == 8192 ? VAlign::Bottom : VAlign::Top;
  e->changedInside();
  return true;
}

bool TerSetHdrRow(TerHwnd h, int32_t cellId, bool header, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  CellLoc loc = FindCell(*e, cellId);
  if (!loc.row) return false;
  // The header flag belongs to the cell's whole row.
  loc.row->header = header;
  e->changedInside();
  return true;
}

// ---- caret and selection ---------------------------------------------------------------------

bool SetTerCursorPos(TerHwnd h, int32_t line, int32_t col, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // Out-of-range values are clamped to the story, not rejected.
  e->caretLine = line;
  e->caretCol = col;
  ClampCaret(*e, StoryParas(*e));
  return true;
}

bool GetTerCursorPos(TerHwnd h, int32_t& line, int32_t& col) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // The caret is clamped first, so a position left stale by an edit is reported within the story.
  ClampCaret(*e, StoryParas(*e));
  line = e->caretLine;
  col = e->caretCol;
  return true;
}

bool TerSetCaretPos(TerHwnd h, int32_t pos) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  const auto& refs = StoryParas(*e);
  // kCaretEnd, or an empty story, puts the caret at the end.
  if (pos == kCaretEnd || refs.empty()) {
    CaretToEnd(*e);
    return true;
  }
  int32_t left = std::max(0, pos);
  for (size_t l = 0; l < refs.size(); ++l) {
    const int32_t len = ParaLength(*refs[l].p);
    if (left <= len) {
      e->caretLine = static_cast<int32_t>(l);
      e->caretCol = left;
      return true;
    }
    left -= len + 1;  // the paragraph mark counts as one character
  }
  // A position past the last character goes to the end.
  CaretToEnd(*e);
  return true;
}

bool SelectTerText(TerHwnd h, int32_t line1, int32_t col1, int32_t line2, int32_t col2, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  const auto& refs = StoryParas(*e);
  if (refs.empty()) return false;
  const int32_t last = static_cast<int32_t>(refs.size()) - 1;
  // Both ends are clamped to the story; their order is kept as given, and Ordered sorts it when
  // the selection is used.
  auto clampPos = [&](int32_t& l, int32_t& c) {
    l = std::clamp(l, 0, last);
    c = std::clamp(c, 0, ParaLength(*refs[l].p));
  };
  clampPos(line1, col1);
  clampPos(line2, col2);
  // The caret is saved only when a new selection starts, so reselecting keeps the first saved
  // place.
  if (!e->hasSelection) {
    e->caretBeforeSelection = {e->caretLine, e->caretCol};
  }
  e->hasSelection = true;
  e->selLine1 = line1;
  e->selCol1 = col1;
  e->selLine2 = line2;
  e->selCol2 = col2;
  // The caret moves to the selection's second end.
  e->caretLine = line2;
  e->caretCol = col2;
  Notify(*e);
  return true;
}

bool DeselectTerText(TerHwnd h, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // The caret goes back to where it was when the text was selected, unless it was moved since:
  // text inserted and selected leaves it after the text, and formatting a part of a line (the
  // raised mark in a footer) leaves it at the end, where the page number goes next.
  if (e->hasSelection && e->caretLine == e->selLine2 && e->caretCol == e->selCol2) {
    e->caretLine = e->caretBeforeSelection.first;
    e->caretCol = e->caretBeforeSelection.second;
  }
  e->hasSelection = false;
  Notify(*e);
  return true;
}

// ---- formatting --------------------------------------------------------------------------------

bool SetTerParaFmt(TerHwnd h, uint32_t flags, bool on, bool) {
  // Acts on the caret's paragraph, or every paragraph the selection touches.
  Editor* e = TerEditor(h);
  if (!e) return false;
  ForSelectedParas(*e, [&](Paragraph& p, const ParaRef&) { ApplyParaFlags(p.fmt, flags, on); });
  return true;
}

bool SetTerCharStyle(TerHwnd h, int32_t style, bool on, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  ForSelectedRuns(*e, [&](CharFormat& f) { ApplyStyle(f, style, on); });
  return true;
}

bool SetTerPointSize(TerHwnd h, int32_t points, bool) {
  Editor* e = TerEditor(h);
  if (!e || points <= 0) return false;
  ForSelectedRuns(*e, [&](CharFormat& f) { f.pointSize = points; });
  return true;
}

bool SetTerColor(TerHwnd h, ColorRef color, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  ForSelectedRuns(*e, [&](CharFormat& f) { f.color = color & 0xFFFFFF; });
  return true;
}

bool TerSetCharSpace(TerHwnd h, int32_t spacing, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  ForSelectedRuns(*e, [&](CharFormat& f) { f.spacing = spacing; });
  return true;
}

// Positions below 0 are rejected.
bool TerSetTab(TerHwnd h, int32_t type, int32_t position, int32_t, bool) {
  Editor* e = TerEditor(h);
  if (!e || position < 0) return false;
  ForSelectedParas(*e, [&](Paragraph& p, const ParaRef& ref) {
    TabStop t;
    t.position = position;
    // Type 2 gives a right tab, 3 a centred one, 4 a decimal one, and any other a left tab.
    t.kind = type == 2 ? TabKind::Right : type == 3 ? TabKind::Center : type == 4 ? TabKind::Decimal : TabKind::Left;
    // The edge is the column or cell width minus the right indent; a stop past it becomes a right
    // tab at the edge. Example: width 4680, right indent 360, position 5000 gives a right tab at
    // 4320.
    const auto edge = static_cast<int32_t>(ref.width) - p.fmt.rightIndent;
    if (edge > 0 && position > edge) {
      t.position = edge;
      t.kind = TabKind::Right;
    }
    auto& tabs = p.fmt.tabs;
    // A stop already at the same position is replaced, and the list is kept sorted by position.
    tabs.erase(std::remove_if(tabs.begin(), tabs.end(), [&](const TabStop& x) { return x.position == t.position; }),
               tabs.end());
    tabs.push_back(t);
    std::sort(tabs.begin(), tabs.end(), [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
  });
  return true;
}

namespace {
std::map<TerHwnd, std::array<uint8_t, 920>>& FieldStore() {
  // One block of 920 bytes per handle, copied in and out whole.
  static std::map<TerHwnd, std::array<uint8_t, 920>> stored;
  return stored;
}
}  // namespace

bool GetTerFields(TerHwnd h, TerFields& fields) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  const auto it = FieldStore().find(h);
  // A handle that never stored settings gets all-zero bytes; the live caret, section, page and
  // read-only fields are then written over them.
  fields.raw = it == FieldStore().end() ? std::array<uint8_t, 920>{} : it->second;
  ClampCaret(*e, StoryParas(*e));
  fields.CurSect = CaretSection(*e);
  fields.CurLine = e->caretLine;
  fields.CurCol = e->caretCol;
  // Reading the page count lays the document out if it changed.
  fields.TotalPages = TerGetPageCount(h, &fields.CurPage);
  fields.ReadOnly = e->readOnly ? 1 : 0;
  return true;
}

// Only the settings bytes are kept; the caret's place and the page count are read-only.
bool SetTerFields(TerHwnd h, const TerFields& fields) {
  // Stores the settings bytes for the handle; nothing else in the editor changes.
  if (!TerEditor(h)) return false;
  FieldStore()[h] = fields.raw;
  return true;
}

// ---- sections ----------------------------------------------------------------------------------

bool TerSetMarginEx(TerHwnd h, int32_t section, int32_t left, int32_t right, int32_t, int32_t, int32_t top,
                    int32_t bottom, bool) {
  // A negative margin leaves that margin as it is.
  Editor* e = TerEditor(h);
  if (!e) return false;
  auto apply = [&](SectionFormat& f) {
    if (left >= 0) f.marginLeft = left;
    if (right >= 0) f.marginRight = right;
    if (top >= 0) f.marginTop = top;
    if (bottom >= 0) f.marginBottom = bottom;
  };
  auto& secs = e->doc.sections;
  // Section -1 changes every section and -2 the caret's section; any other index must exist.
  if (section == -1) {
    for (auto& s : secs) apply(s.fmt);
  } else if (section == -2) {
    apply(secs[CaretSection(*e)].fmt);
  } else if (section >= 0 && section < static_cast<int32_t>(secs.size())) {
    apply(secs[section].fmt);
  } else {
    return false;
  }
  // Marks the whole document changed, since margins alter every width in the changed sections.
  e->changed();
  return true;
}

bool TerSectBreak(TerHwnd h, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  auto& secs = e->doc.sections;
  auto& blocks = secs.back().blocks;
  // A trailing empty paragraph is removed unless it is the section's only block.
  if (blocks.size() > 1 && IsOpenParagraph(blocks.back())) blocks.pop_back();
  const size_t keptBlocks = blocks.size();  // the section before keeps these, unchanged
  // The new section continues the one before: its page layout, columns, header and footer;
  // it goes on on the same page until TerSetSect2 asks for a new one (or its page differs).
  Section next;
  // The new section copies the last section's format, header and footer included, and starts with
  // one empty paragraph.
  next.fmt = secs.back().fmt;
  next.fmt.newPage = false;
  next.blocks.push_back(Paragraph{});
  secs.push_back(std::move(next));
  const int added = static_cast<int>(secs.size()) - 1;
  // Records which header and footer were copied, so TerPosHdrFtrEx gives the section its own
  // before it is written.
  if (secs.back().fmt.header) e->inheritedHdrFtr.insert({added, false});
  if (secs.back().fmt.footer) e->inheritedHdrFtr.insert({added, true});
  // The section before keeps its blocks unchanged, so listing restarts just after them.
  e->changedFrom(added - 1, keptBlocks);
  // Editing returns to the body, the selection is cleared, and the caret goes to the new section's
  // end.
  e->story = {};
  e->hasSelection = false;
  CaretToEnd(*e);
  return true;
}

namespace {
bool InsertBreakBlock(TerHwnd h, Block brk) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  const size_t before = e->doc.sections.empty() ? 0 : BodyTail(e->doc).size();
  detail::EnsureOpenParagraph(e->doc);
  auto& blocks = BodyTail(e->doc);
  // The break goes before the empty trailing paragraph, so that paragraph stays last for text
  // appended later.
  if (IsOpenParagraph(blocks.back())) {
    blocks.insert(blocks.end() - 1, std::move(brk));
  } else {
    blocks.push_back(std::move(brk));
    blocks.push_back(Paragraph{});
  }
  // Changes are marked from the block that was last before the break.
  e->changedFrom(static_cast<int>(e->doc.sections.size()) - 1, before >= 1 ? before - 1 : 0);
  e->story = {};
  CaretToEnd(*e);
  return true;
}
}  // namespace

bool TerColBreak(TerHwnd h, bool) { return InsertBreakBlock(h, ColumnBreak{}); }
bool TerPageBreak(TerHwnd h, bool) { return InsertBreakBlock(h, PageBreak{}); }

bool TerSetSect(TerHwnd h, int32_t columns, int32_t spacing, int32_t, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // Acts on the caret's section: a column count of 0 or less and a negative spacing leave their
  // values, and counts above 2 become 2.
  const int sec = CaretSection(*e);
  auto& f = e->doc.sections[sec].fmt;
  if (columns > 0) f.columns = std::clamp(columns, 1, 2);
  if (spacing >= 0) f.columnSpacing = spacing;
  e->changedFrom(sec, 0);  // the widths of its paragraphs
  return true;
}

bool TerGetSectInfo(TerHwnd h, int32_t& columns, int32_t& spacing, int32_t& newPage, int32_t& orientation) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // Reports the caret's section.
  const auto& f = e->doc.sections[CaretSection(*e)].fmt;
  columns = f.columns;
  spacing = f.columnSpacing;
  newPage = f.newPage ? 1 : 0;
  orientation = static_cast<int32_t>(f.orientation);
  return true;
}

bool TerSetSect2(TerHwnd h, int32_t columns, int32_t spacing, int32_t newPage, int32_t orientation, int32_t, int32_t) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  const int sec = CaretSection(*e);
  auto& f = e->doc.sections[sec].fmt;
  if (columns > 0) f.columns = std::clamp(columns, 1, 2);
  if (spacing >= 0) f.columnSpacing = spacing;
  // A negative newPage leaves the setting; 0 clears it and any positive value sets it.
  if (newPage >= 0) f.newPage = newPage != 0;
  // Only orientations 1 and 2 are accepted; other values leave it.
  if (orientation == 1 || orientation == 2) f.orientation = static_cast<Orientation>(orientation);
  e->changedFrom(sec, 0);  // the widths of its paragraphs
  return true;
}

bool TerSetSectOrient(TerHwnd h, int32_t orientation, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  const int sec = CaretSection(*e);
  // 2 gives landscape; every other value gives portrait.
  e->doc.sections[sec].fmt.orientation = orientation == 2 ? Orientation::Landscape : Orientation::Portrait;
  e->changedFrom(sec, 0);  // the widths of its paragraphs
  return true;
}

int32_t TerGetSeqSect(TerHwnd h, int32_t section) {
  Editor* e = TerEditor(h);
  if (!e) return 0;
  // Clamps the index to an existing section.
  return std::clamp<int32_t>(section, 0, static_cast<int32_t>(e->doc.sections.size()) - 1);
}

bool TerPosHdrFtrEx(TerHwnd h, int32_t section, int32_t kind, int32_t, bool) {
  Editor* e = TerEditor(h);
  // Only the header and footer kinds are accepted, for an existing section.
  if (!e || (kind != kHdrFtrHeader && kind != kHdrFtrFooter)) return false;
  if (section < 0 || section >= static_cast<int32_t>(e->doc.sections.size())) return false;
  auto& f = e->doc.sections[section].fmt;
  auto& hf = kind == kHdrFtrFooter ? f.footer : f.header;
  // A header or footer taken over from the section before is replaced by one of the
  // section's own, which the caller then writes.
  if (e->inheritedHdrFtr.erase({section, kind == kHdrFtrFooter})) hf.reset();
  // A missing header or footer is made with one empty paragraph, and the whole document is marked
  // changed.
  if (!hf) {
    hf.emplace();
    hf->paragraphs.emplace_back();
    e->changed();
  }
  // Later caret, text and formatting calls go to this header or footer until the story is reset.
  e->story = {section, kind == kHdrFtrFooter};
  e->hasSelection = false;
  CaretToEnd(*e);
  return true;
}

bool TerPosBodyText(TerHwnd h, int32_t section, int32_t where, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // Returns to the body and drops any selection before the list is taken.
  e->story = {};
  e->hasSelection = false;
  const auto& refs = StoryParas(*e);
  // The section index is clamped to an existing section.
  const int sec = std::clamp<int>(section, 0, static_cast<int>(e->doc.sections.size()) - 1);
  // The list is in section order.
  const auto lo = std::partition_point(refs.begin(), refs.end(), [&](const ParaRef& r) { return r.section < sec; });
  const auto hi = std::partition_point(lo, refs.end(), [&](const ParaRef& r) { return r.section <= sec; });
  const int32_t first = lo == hi ? -1 : static_cast<int32_t>(lo - refs.begin());
  const int32_t last = lo == hi ? -1 : static_cast<int32_t>(hi - refs.begin()) - 1;
  // A section with no listed paragraph leaves the caret at the end of the body.
  if (first < 0) {
    CaretToEnd(*e);
    return true;
  }
  // `where` 0 puts the caret at the section's start; any other value puts it at the end of its
  // last paragraph.
  e->caretLine = where == 0 ? first : last;
  e->caretCol = where == 0 ? 0 : ParaLength(*refs[last].p);
  return true;
}

bool TerPosPage(TerHwnd h, int32_t page) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // Lays the document out if it changed.
  const Layout& lay = e->layout();
  const int count = static_cast<int>(lay.pages.size());
  // Page numbers start at 1 and are clamped to the page count.
  page = std::clamp(page, 1, std::max(1, count));
  e->currentPage = page;
  e->story = {};
  // linePage holds 0-based page indexes; the caret goes to the first line on the page or after it.
  // When no line qualifies, the caret stays where it was.
  for (size_t l = 0; l < lay.linePage.size(); ++l) {
    if (lay.linePage[l] >= page - 1) {
      e->caretLine = static_cast<int32_t>(l);
      e->caretCol = 0;
      break;
    }
  }
  if (e->view) e->view->showPage(page);
  return true;
}

int32_t TerGetPageCount(TerHwnd h, int32_t* curPage) {
  Editor* e = TerEditor(h);
  if (!e) return 0;
  const Layout& lay = e->layout();
  const auto count = static_cast<int32_t>(lay.pages.size());
  // In a header or footer the current page is its section's first page; in the body it is the
  // caret line's page; otherwise the last page.
  if (curPage) {
    int page = count;
    if (e->story.section >= 0) {
      const auto& first = lay.sectionFirstPage;
      if (e->story.section < static_cast<int>(first.size())) page = first[e->story.section] + 1;
    } else if (e->caretLine >= 0 && e->caretLine < static_cast<int32_t>(lay.linePage.size())) {
      page = lay.linePage[e->caretLine] + 1;
    }
    *curPage = page;
  }
  return count;
}

bool TerRepaginate(TerHwnd h, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // The first call lays out the document if needed; the second one reuses that layout.
  e->layout();
  e->currentPage = std::clamp(e->currentPage, 1, std::max<int>(1, static_cast<int>(e->layout().pages.size())));
  Notify(*e);
  return true;
}

bool TerRepaint(TerHwnd h, bool) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  Notify(*e);
  return true;
}

bool TerSetReadOnly(TerHwnd h, bool readOnly) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  e->readOnly = readOnly;
  Notify(*e);
  return true;
}

bool TerSetZoom(TerHwnd h, int32_t percent) {
  Editor* e = TerEditor(h);
  if (!e || percent <= 0) return false;
  // Non-positive values are rejected and others are clamped to 10 to 400.
  e->zoom = std::clamp(percent, 10, 400);
  if (e->view) e->view->setZoomPercent(e->zoom);
  return true;
}

// ---- frames and pictures -------------------------------------------------------------------

int32_t TerInsertParaFrame(TerHwnd h, int32_t x, int32_t y, int32_t width, int32_t height, int32_t border) {
  // The frame is anchored to the caret's paragraph in the current story, which can be a header or
  // footer.
  Editor* e = TerEditor(h);
  if (!e) return 0;
  const auto& refs = StoryParas(*e);
  if (refs.empty()) return 0;
  ClampCaret(*e, refs);
  Frame f;
  f.id = e->nextId();
  // x may be negative: a picture wider than the column, centred on it, starts left of it.
  f.x = std::clamp(x, -kMaxFramePos, kMaxFramePos);
  // y is never negative, unlike x.
  f.y = std::clamp(y, 0, kMaxFramePos);
  // Width and height below 0 become 0.
  f.width = std::max(0, width);
  f.height = std::max(0, height);
  // Any positive border becomes 10; other values give none.
  f.border = border > 0 ? 10 : 0;
  refs[e->caretLine].p->frames.push_back(f);
  e->changedInside();  // frames are no paragraphs of the story
  return f.id;
}

bool TerGetFrameSize(TerHwnd h, int32_t frameId, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // Reports false for unknown or non-positive ids.
  const Frame* f = FindFrame(*e, frameId);
  if (!f) return false;
  x = f->x;
  y = f->y;
  width = f->width;
  height = f->height;
  return true;
}

int32_t TerPastePicture(TerHwnd h, int32_t, const Picture& picture, int32_t frameId, int32_t, int32_t) {
  Editor* e = TerEditor(h);
  // Empty picture data is rejected before any frame is made.
  if (!e || picture.data.empty()) return 0;
  // Frame 0 makes a new zero-size frame at the caret.
  if (frameId == 0) frameId = TerInsertParaFrame(h, 0, 0, 0, 0, 0);
  Frame* f = FindFrame(*e, frameId);
  if (!f) return 0;
  Picture pic = picture;
  // A missing size is taken from the frame, else from the pixel size converted with
  // kTwipsPerPixel.
  if (pic.width <= 0) pic.width = f->width > 0 ? f->width : pic.pixelWidth * kTwipsPerPixel;
  if (pic.height <= 0) pic.height = f->height > 0 ? f->height : pic.pixelHeight * kTwipsPerPixel;
  // The picture is stored as an immutable shared value, so it is replaced rather than changed
  // later.
  f->picture = std::make_shared<const Picture>(std::move(pic));
  // The picture gets its own id from the editor's counter and is mapped back to its frame for
  // TerSetPictSize.
  const int32_t id = e->nextId();
  PictureFrames()[{h, id}] = frameId;
  e->changed();
  return id;
}

bool TerSetPictSize(TerHwnd h, int32_t pictureId, int32_t widthPixels, int32_t heightPixels) {
  Editor* e = TerEditor(h);
  // Non-positive pixel sizes are rejected.
  if (!e || widthPixels <= 0 || heightPixels <= 0) return false;
  const auto it = PictureFrames().find({h, pictureId});
  if (it == PictureFrames().end()) return false;
  Frame* f = FindFrame(*e, it->second);
  if (!f || !f->picture) return false;
  // A new picture is built, because the stored one is const and may be shared; only its size
  // changes.
  Picture pic = *f->picture;
  pic.width = widthPixels * kTwipsPerPixel;
  pic.height = heightPixels * kTwipsPerPixel;
  f->picture = std::make_shared<const Picture>(std::move(pic));
  e->changed();
  return true;
}

Picture PictureFromImage(const QImage& image) {
  Picture pic;
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  // Encodes the image as PNG in memory and converts its pixel size with kTwipsPerPixel.
  image.save(&buf, "PNG");
  pic.format = Picture::Format::Png;
  pic.data.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  pic.pixelWidth = image.width();
  pic.pixelHeight = image.height();
  pic.width = image.width() * kTwipsPerPixel;
  pic.height = image.height() * kTwipsPerPixel;
  return pic;
}

Picture PictureFromQPicture(const QPicture& picture) {
  const QRect box = picture.boundingRect();
  QByteArray bytes;
  QBuffer buf(&bytes);
  QSvgGenerator gen;
  gen.setOutputDevice(&buf);
  gen.setSize(box.size());
  // With the view box set to the bounding rectangle, content that does not start at the origin is
  // still framed.
  gen.setViewBox(box);
  gen.setResolution(96);
  {
    // The painter is scoped so it finishes writing the SVG before the bytes are copied out.
    QPainter painter(&gen);
    painter.drawPicture(0, 0, picture);
  }
  Picture pic;
  pic.format = Picture::Format::Svg;
  pic.data.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  pic.pixelWidth = box.width();
  pic.pixelHeight = box.height();
  pic.width = box.width() * kTwipsPerPixel;
  pic.height = box.height() * kTwipsPerPixel;
  return pic;
}

Picture PictureFromSvg(const std::string& svg) {
  Picture pic;
  pic.format = Picture::Format::Svg;
  pic.data = svg;
  QSvgRenderer r(QByteArray::fromStdString(svg));
  // For SVG that does not parse, the sizes keep their Picture defaults while the text is still
  // stored.
  if (r.isValid()) {
    pic.pixelWidth = r.defaultSize().width();
    pic.pixelHeight = r.defaultSize().height();
    pic.width = pic.pixelWidth * kTwipsPerPixel;
    pic.height = pic.pixelHeight * kTwipsPerPixel;
  }
  return pic;
}

// ---- commands ----------------------------------------------------------------------------------

int32_t TerMenuSelect(TerHwnd h, int32_t command) {
  Editor* e = TerEditor(h);
  if (!e) return 0;
  // Only commands toggled through TerCommand can be checked.
  return e->checkedCommands.count(command) ? kMenuChecked : 0;
}

bool TerCommand(TerHwnd h, int32_t command) {
  Editor* e = TerEditor(h);
  if (!e) return false;
  // The page count and the page shown (as the view clamps it when the document got shorter
  // since it was set), for the commands that move through pages: only those lay the document
  // out, so that editing commands sent while a report is built do not repaginate it.
  auto pages = [&] { return std::max<int>(1, static_cast<int>(e->layout().pages.size())); };
  auto shown = [&] { return std::clamp(e->currentPage, 1, pages()); };
  switch (command) {
    case kCmdPageUp:
      // Page up and page down stop at the first and last page.
      return TerPosPage(h, std::max(1, shown() - 1));
    case kCmdPageDown:
      return TerPosPage(h, std::min(pages(), shown() + 1));
    case kCmdDocStart:
      // Moving to the first page puts editing back in the body, and then the caret goes to the
      // document's start.
      TerPosPage(h, 1);
      e->caretLine = e->caretCol = 0;
      return true;
    case kCmdDocEnd:
      TerPosPage(h, pages());
      // The body's end, even when a header or footer was being edited.
      e->story = {};
      CaretToEnd(*e);
      return true;
    case kCmdSelectAll: {
      // Selects the whole body, from its first character to the end of its last paragraph.
      e->story = {};
      const auto& refs = StoryParas(*e);
      if (refs.empty()) return false;
      return SelectTerText(h, 0, 0, static_cast<int32_t>(refs.size()) - 1, ParaLength(*refs.back().p), false);
    }
    case kCmdPageNumber: {
      const auto& refs = StoryParas(*e);
      if (refs.empty()) return false;
      ClampCaret(*e, refs);
      Paragraph& p = *refs[e->caretLine].p;
      // A page field run is inserted at the caret and counts as one character; it takes the format
      // of the run before it, else the typing format.
      const size_t at = SplitAt(p, e->caretCol);
      Run r;
      r.kind = RunKind::PageField;
      r.fmt = at > 0 ? p.runs[at - 1].fmt : e->typing;
      p.runs.insert(p.runs.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
      ++e->caretCol;
      e->changedInside();
      return true;
    }
    case kCmdReturnToBody:
    case kCmdPageMode:
      // These two commands only flip their checked state, which TerMenuSelect reports.
      if (!e->checkedCommands.erase(command)) e->checkedCommands.insert(command);
      Notify(*e);
      return true;
    case kCmdPrintSetup:
    case kCmdPrintPreview:
      // Printer setup and preview are handed to the print code.
      return detail::RunPrintCommand(h, *e, command);
    default:
      // Unknown commands do nothing and return false.
      return false;
  }
}

}  // namespace richtext
