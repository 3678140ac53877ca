// Writes arbitrary bytes as a list file in a temporary folder and reads it whole through
// FileInfo::LoadCrcFile, with every refusal the reader makes. Nothing may crash, hang or trip a
// sanitizer. A list taken has a numbered row with a file name for every section taken here,
// and a CRC and a Size for each; whether its completeness could be checked follows its count
// line, read here on its own: a counted list taken has as many sections as its count line says.
// A list refused says why, once, and the same in its box as for the report; what it says is
// derived here from the bytes: the section it names and its header's line are found here, as
// are the rows it keeps. The list behind zero, one and two byte-order marks is read alike.
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"
#include "tools/filecheck/FileInfo.h"
#include "tools/filecheck/crc_list.h"
#include "tools/filecheck/modChecker.h"

namespace {

// The temporary folder the list is written into, removed again at exit.
class ListFolder {
 public:
  ListFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "veritor-load-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
  }
  ~ListFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ListFolder(const ListFolder&) = delete;
  ListFolder& operator=(const ListFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

constexpr std::string_view kMark = "\xEF\xBB\xBF";

// The bytes without the byte-order marks before them.
std::string_view WithoutMarks(std::string_view bytes) {
  while (bytes.substr(0, kMark.size()) == kMark) bytes.remove_prefix(kMark.size());
  return bytes;
}

// The lines of the list after its marks, without their line ends (LF or CR LF).
std::vector<std::string_view> Lines(std::string_view bytes) {
  bytes = WithoutMarks(bytes);
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  return lines;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The count of a list's count line, "; files listed: <count>" with blanks around it; nothing
// when the first line is no count line. -1 for a count that is no whole number.
std::optional<long long> CountOnFirstLine(std::string_view bytes) {
  const std::vector<std::string_view> lines = Lines(bytes);
  if (lines.empty()) return std::nullopt;
  const std::string_view first = TrimBlanks(lines[0]);
  constexpr std::string_view kPrefix = "; files listed: ";
  if (first.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  const std::string_view digits = TrimBlanks(first.substr(kPrefix.size()));
  long long count = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return -1;
  return count;
}

// The section headers of the list, for any system: "[" first and "]" last on their line.
long long SectionHeaders(std::string_view bytes) {
  long long headers = 0;
  for (const std::string_view line : Lines(bytes))
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') ++headers;
  return headers;
}

// A section header for this system: its text between the brackets, its file name and line.
struct TakenSection {
  std::string text;
  std::string name;  // as the list gives it, cleaned of quotes and control characters
  size_t line = 0;   // counted from 1, from the first line after the byte-order marks
};

// What reading the list must leave: the refusal ("" when the list is taken) and the rows.
struct Expected {
  std::string refusal;
  std::vector<TakenSection> rows;
};

// The reader refuses a list larger than it reads, then one that is not whole as a list (the
// reasons of crclist::WholeListProblem, which fuzz_crc_list reads on its own), both without
// rows; then, with a row for every section for this system, one that names no file for this
// system, one with a section without a file name, and one with a section without its CRC or
// its Size (the key reader's value empty): the first such section, named by its text and the
// line of its header.
Expected ExpectedRead(std::string_view bytes, const std::string& list) {
  const std::string whole = "Unable to read the whole input file " + list + ": ";
  if (bytes.size() > crclist::kMaxListBytes) return {whole + "it is larger than 1 MB, far larger than any list", {}};
  if (const std::string problem = crclist::WholeListProblem(bytes); !problem.empty()) return {whole + problem, {}};
  Expected expected;
  const std::vector<std::string_view> lines = Lines(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') continue;
    const std::string text(line.substr(1, line.size() - 2));
    const auto [name, filter] = modChecker::NextToken(text, ":");
    if (modChecker::SectionTaken(filter, modChecker::GetWindowsVersionName()))
      expected.rows.push_back({text, name, i + 1});
  }
  const auto named = [&](const TakenSection& s) { return !modChecker::Trim(s.name).empty(); };
  const auto refuse = [&](const TakenSection& s, const std::string& lacks) {
    expected.refusal = whole + "the section [" + s.text + "] on line " + std::to_string(s.line) + " " + lacks;
    return expected;
  };
  if (std::none_of(expected.rows.begin(), expected.rows.end(), named)) {
    expected.refusal = "No file was checked: the input file " + list + " names no file for this system";
    return expected;
  }
  for (const TakenSection& s : expected.rows)
    if (!named(s)) return refuse(s, "names no file");
  const crclist::IniFile keys(bytes);
  for (const TakenSection& s : expected.rows) {
    const bool noCrc = keys.Get(s.text, "CRC").empty();
    const bool noSize = keys.Get(s.text, "Size").empty();
    if (noCrc || noSize)
      return refuse(s, noCrc && noSize ? "has no CRC and no Size" : noCrc ? "has no CRC" : "has no Size");
  }
  return expected;
}

const std::string& ListFolderPath() {
  static const ListFolder folder;
  return folder.path();
}

// What reading one list left behind.
struct Read {
  bool taken = false;
  std::string error;
  std::string note;
  checker::Grid grid;
};

Read LoadList(std::string_view bytes) {
  const std::string list = ListFolderPath() + "/SETUP.CRC";
  {
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
  }
  ui::RecordingHost host;
  ui::ScopedHost scoped(host);
  FileInfo info;
  info.InitGrid();
  Read read;
  read.taken = info.LoadCrcFile(list);
  read.error = info.ListError();
  read.note = info.ListNote();
  read.grid = info.Grid1();
  const Expected expected = ExpectedRead(bytes, list);
  if (read.taken != expected.refusal.empty() || read.error != expected.refusal) std::abort();
  if (read.grid.size() != expected.rows.size() + 1) std::abort();
  for (size_t r = 1; r < read.grid.size(); ++r) {
    if (read.grid[r][checker::kColNumber] != std::to_string(r)) std::abort();
    if (read.grid[r][checker::kColSection] != expected.rows[r - 1].text) std::abort();
    if (read.grid[r][checker::kColName] != expected.rows[r - 1].name) std::abort();
  }
  if (read.taken) {
    if (!read.error.empty() || !host.messages.empty() || read.grid.size() < 2) std::abort();
    const crclist::IniFile keys(bytes);
    for (size_t r = 1; r < read.grid.size(); ++r) {
      if (modChecker::Trim(read.grid[r][checker::kColName]).empty()) std::abort();
      const std::string& section = read.grid[r][checker::kColSection];
      if (keys.Get(section, "CRC").empty() || keys.Get(section, "Size").empty()) std::abort();
    }
    const std::optional<long long> count = CountOnFirstLine(bytes);
    if (read.note.empty() != count.has_value()) std::abort();
    if (count && *count != SectionHeaders(bytes)) std::abort();
  } else {
    if (read.error.empty() || host.messages.size() != 1 || host.messages[0].text != read.error) std::abort();
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size + 2 * kMark.size() > crclist::kMaxListBytes) {
    LoadList(input);
    return 0;
  }
  // The list behind no mark, one and two (an editor may add a mark, and another to a list that
  // has one), and as given: each is read alike.
  const std::string list(WithoutMarks(input));
  const Read plain = LoadList(list);
  std::vector<std::string> marked = {std::string(kMark) + list, std::string(kMark) + std::string(kMark) + list};
  if (list.size() != size) marked.emplace_back(input);  // with marks of its own
  for (const std::string& bytes : marked) {
    const Read read = LoadList(bytes);
    if (read.taken != plain.taken || read.error != plain.error || read.note != plain.note || read.grid != plain.grid)
      std::abort();
  }
  return 0;
}
