// The summary CSV of a PLV report run: the project and its four rating points, once in
// inch-pound and once in SI units, each pass converted with a unit converter of its own.
// Numbers are written with "." whatever the locale; quoted texts double their quotes.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/storage/data_files.h"
#include "app/storage/modDataIO.h"
#include "app/storage/modpublic.h"
#include "libs/vb/vbcompat.h"
#include "libs/units/clsUnits.h"
#include "platform/savefile/save_file.h"

namespace modDataIO {
namespace {

// Wraps the text in double quotes and doubles each quote inside it, so a"b becomes "a""b" and
// commas or quotes in a name stay in one CSV field.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Uses only the parent part of the path as typed, so a bare file name such as "out.csv" gives an
// empty folder name.
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The message of a CSV whose write failed with error `number` and `description`: the cause
// as far as the system tells it (a folder at the path, the file being written removed by another
// computer sharing the folder, a missing folder, a read-only disk, a full disk) and what to do
// about it.
std::string CsvWriteFailedMessage(const std::string& path, long number, const std::string& description) {
  // The causes are tried in order and the first that matches gives the message; the last return is
  // the fallback for any error not recognized here.
  const std::string head = "The summary CSV file " + path + " was not written: ";
  std::error_code ec;
  // The error_code overload never throws; a path that cannot be examined counts as not a folder
  // and falls through to the later checks.
  if (std::filesystem::is_directory(path, ec))
    return head + "it is a folder.\nChoose a CSV file in the report options.";
  if (savefile::TemporaryRemoved(description))
    return head +
           "the file being written was removed before it could replace it, most likely by another computer "
           "sharing the folder. " +
           savefile::RemovedSaveOutcome(path) +
           "\nRun the reports again, or choose a CSV file in another folder in the report options.";
  if (number == vb::kPathNotFound)
    return head + "its folder " + FolderOf(path) +
           " does not exist.\nChoose a CSV file in an existing folder in the report options.";
  if (savefile::FailedBecause(description, EROFS))
    return head + "the folder " + FolderOf(path) +
           " is on a read-only disk.\nChoose a CSV file in another folder in the report options.";
  // Out of space, over quota and file too large are all reported to the user as a full disk.
  if (savefile::FailedBecause(description, ENOSPC) || savefile::FailedBecause(description, EDQUOT) ||
      savefile::FailedBecause(description, EFBIG))
    return head + "the disk of the folder " + FolderOf(path) +
           " is full.\nMake room on that disk and run the reports again, or choose a CSV file on another disk in "
           "the report options.";
  return head + "its folder " + FolderOf(path) +
         " cannot be written to.\nChoose a CSV file in another folder in the report options.";
}

}  // namespace

// Appends one unit pass to `out`: pass 0 writes inch-pound figures and pass 1 SI, as the Units row
// shows. `step` is reset as each section starts, so it always names the section in progress when
// RunGuarded reports a failure.
bool ExportCSV0(std::ostream& out, const ProjectData& p, const vb::Array<float, 0, 3>& weightingFactor,
                const vb::Array<float, 0, 3>& ecwt, std::int16_t pass) {
  std::string step;
  return modpublic::RunGuarded("modDataIO.ExportCSV0", step, 16, [&] {
    step = "Set Units: " + vb::CStr(static_cast<long long>(pass));
    // Each pass gets a fresh converter set to its own unit system, so the first pass's choice
    // cannot leak into the second.
    clsUnits units;
    units.UseStandardLabels(true);
    units.CurrentUnitOfMeasure(pass);
    const char* const eol = "\r\n";
    auto unit = [&](long id) { return " " + modpublic::Parenthesize(units.UnitStr(id)); };
    // Converts a stored figure (tons, deg F, gpm as in ProjectData) into the pass's units with
    // CnvToDevice, then formats it.
    auto value = [&](double v, long id, const char* format) { return vb::Format(units.CnvToDevice(v, id), format); };
    auto line = [&](const std::string& caption, double v, long id, const char* format = "0.0") {
      out << caption << "," << value(v, id, format) << "," << unit(id) << eol;
    };
    out << "Project Name:," << Quoted(p.ProjectName) << eol << eol;
    // Pass 1, for example, writes "Units,1,SI".
    out << "Units," << vb::CStr(static_cast<long long>(pass)) << (pass == 0 ? ",IP" : ",SI") << eol;

    step = "Export Summary Table";
    out << "Chiller Load (%),Evaporator Leaving Temp" << unit(F_TO_C) << ",Evaporator Flow Rate" << unit(GPM_TO_LPS)
        << ",Condenser Entering Temp" << unit(F_TO_C) << ",Condenser Flow Rate" << unit(GPM_TO_LPS)
        << ",Weighting Factor" << eol;
    const double chillers = p.ChillerNumber;
    // Per-chiller flow is the rate per ton times the plant capacity, divided by the chiller count:
    // 2.4 gpm/ton × 500 tons / 2 chillers = 600 gpm. ExportCSV refuses fewer than one chiller
    // before this point is reached.
    const double evapFlow = vb::Divide(static_cast<double>(p.EvapFlowRate) * p.PlantCapacity, chillers);
    const double condFlow = vb::Divide(static_cast<double>(p.CondFlowRate) * p.PlantCapacity, chillers);
    // Rows run from full load down: k = 4..1 prints 100, 75, 50 and 25 %, and i = k − 1 picks
    // rating points 3..0 of the arrays.
    for (int k = 4; k >= 1; --k) {
      const int i = k - 1;
      // Control 3 keeps the full evaporator flow at every load. Any other value scales the flow
      // with load, so 600 gpm becomes 300 gpm at k = 2.
      const double evap = p.EvapFlowControl == 3 ? evapFlow : evapFlow * k / 4.0;
      // The entering condenser temperature is printed only for a rating point whose weighting
      // factor is at least 0.0001; otherwise "n/a" is printed. The condenser flow is the same on
      // every row.
      out << vb::CStr(static_cast<long long>(k * 100 / 4)) << "," << value(p.DesignLCHWT, F_TO_C, "0.0") << ","
          << value(evap, GPM_TO_LPS, "0.0") << ","
          << (weightingFactor(i) >= 0.0001f ? value(ecwt(i), F_TO_C, "0.0") : std::string("n/a")) << ","
          << value(condFlow, GPM_TO_LPS, "0.0") << "," << vb::Format(weightingFactor(i), "0.000") << eol;
    }

    step = "Export Weather Input Data";
    out << "WEATHER" << eol << "City," << Quoted(p.CityName) << eol << "Location," << Quoted(p.LocationName) << eol
        << "Region," << Quoted(p.RegionName) << eol << eol;

    step = "Export Building Input Data";
    out << "BUILDING" << eol << "Building Type," << Quoted(p.BuildingType) << eol;
    line("Peak Building Load", p.BuildingPeakLoad, TONS_TO_KW);
    // Only 2 and 1 have their own names; any other value, 0 included, prints as no economizer.
    out << "Economizer,"
        << (p.Economizer == 2   ? "Waterside Economizer"
            : p.Economizer == 1 ? "Outdoor Air Economizer"
                                : "No Economizer")
        << eol << eol;

    step = "Export Chiller Plant Input Data";
    out << "CHILLER PLANT" << eol;
    line("Plant Capacity", p.PlantCapacity, TONS_TO_KW);
    out << "Chillers in Plant," << vb::CStr(static_cast<long long>(p.ChillerNumber)) << eol;
    out << "Plant Control," << Quoted(p.PlantControlName) << eol;
    line("Design LCHWT", p.DesignLCHWT, F_TO_C);
    line("Design ECWT", p.DesignECWT, F_TO_C);
    line("Minimum ECWT", p.MinECWT, F_TO_C);
    // Flow per ton or per kW is printed with two decimals in inch-pound and three in SI.
    const char* const flowFormat = pass == 0 ? "0.00" : "0.000";
    line("Evaporator Flow Rate", p.EvapFlowRate, GPMTON_TO_LSKW, flowFormat);
    out << "Evaporator Flow Control," << Quoted(p.EvapFlowControlName) << eol;
    line("Condenser Flow Rate", p.CondFlowRate, GPMTON_TO_LSKW, flowFormat);
    out << eol;

    step = "Export Cooling Tower Input Data";
    out << "COOLING TOWER" << eol;
    line("Design Wet-Bulb", p.DesignWB, F_TO_C);
    // The approach is a temperature difference, so it is converted with F_TO_K rather than F_TO_C,
    // which the temperatures use.
    line("Design Approach", p.DesignApproach, F_TO_K);
    out << eol;
    return true;
  });
}

std::string CsvNotWrittenMessage(const std::string& path, const std::string& reason) {
  return "The summary CSV file " + path + " was not written: " + reason + ".\nRun the reports again to write it.";
}

std::string CsvProgramFolderRefusal(const std::string& path) {
  // Paths outside the protected folder give "", which callers read as no refusal.
  if (!savefile::InProtectedFolder(path)) return {};
  return savefile::ProgramFolderRefusal("The summary CSV file " + path, modpublic::gAppPath) +
         ": nothing is written there.\nChoose a CSV file in another folder.";
}

// Refuses before writing anything. Both passes are then built in memory, so a failed pass leaves
// the file on disk untouched, and only the complete text goes to the atomic, durable write.
bool ExportCSV(const std::string& path, const ProjectData& project, const vb::Array<float, 0, 3>& weightingFactor,
               const vb::Array<float, 0, 3>& ecwt) {
  // A plant without chillers has no per-chiller flows: nothing is written.
  if (project.ChillerNumber < 1) {
    vb::Err().Clear();
    modpublic::ShowError("The summary CSV file " + path + " was not written: the plant has " +
                             vb::CStr(static_cast<long long>(project.ChillerNumber)) + " chillers.",
                         16, "modDataIO.ExportCSV");
    return false;
  }
  // A path in the program folder (from a settings file edited by hand) is refused with its own
  // message before anything is written.
  if (const std::string refusal = CsvProgramFolderRefusal(path); !refusal.empty()) {
    vb::Err().Clear();
    modpublic::ShowError(refusal, 16, "modDataIO.ExportCSV");
    return false;
  }
  std::ostringstream out;
  // The inch-pound pass goes first and the SI pass is appended after it in the same stream.
  if (!ExportCSV0(out, project, weightingFactor, ecwt, 0)) return false;
  if (!ExportCSV0(out, project, weightingFactor, ecwt, 1)) return false;
  // The failure message is built only when the write fails, from the error number and description
  // set at that moment.
  return modpublic::RunGuarded(
      "modDataIO.ExportCSV", [&] { return CsvWriteFailedMessage(path, vb::Err().Number, vb::Err().Description); }, 16,
      [&] { detail::WriteFileAtomic(path, out.str(), /*durable=*/true); });
}

namespace {

std::filesystem::path FolderOfTarget(const std::filesystem::path& target) {
  // A bare file name has no parent part; "." makes its folder the current one.
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// The device and inode of the file at `path`, every link followed; false when there is none.
bool Identity(const std::filesystem::path& path, struct stat& id) { return ::stat(path.c_str(), &id) == 0; }

std::string OwnFileRefusal(const std::string& path, const CsvOwnFile& own) {
  // writtenByRun only selects the wording: a file each Reports run writes, or one the program
  // reads as its own.
  return "The summary CSV file " + path + " is " + own.what + " " + own.path +
         (own.writtenByRun ? ", which every Reports run writes" : ", which the program reads as its own") +
         ": the CSV never replaces it.\nChoose another CSV file.";
}

std::string WithoutTrailingSlash(std::string path) {
  // Drops one trailing slash but leaves "/" alone, since its size is 1.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A folder typed as the CSV path that is the program folder or lies in it, named as typed;
// "" for any other.
std::string ProgramFolderAsCsvRefusal(const std::string& path) {
  // A slash is added so that InProtectedFolder sees the typed path as a folder.
  const std::string slashed = path.ends_with('/') ? path : path + "/";
  if (!savefile::InProtectedFolder(slashed)) return {};
  const std::string program = WithoutTrailingSlash(modpublic::gAppPath);
  struct stat folderId {};
  struct stat programId {};
  // Matching device and inode means the typed folder is the program folder itself. The program
  // path is added to the message only when the name as typed differs from it.
  if (Identity(path, folderId) && Identity(program, programId) && savefile::SameFile(folderId, programId))
    return "The summary CSV file " + path + " is the program folder" +
           (WithoutTrailingSlash(path) == program ? "" : " " + program) +
           ", which holds the program's own files: nothing is written there.\nChoose a CSV file in another folder.";
  return savefile::ProgramFolderRefusal("The summary CSV file " + path + " is a folder, and it", program) +
         ": nothing is written there.\nChoose a CSV file in another folder.";
}

// A CSV path whose folder (or, typed as a folder, the path itself) is the scratch folder or lies
// in it: whatever its name, the calculations may make a file of theirs there. "" for any other.
std::string ScratchFolderRefusal(const std::string& path, const std::filesystem::path& folder) {
  if (!savefile::FolderWithin(folder.string(), DataFolder())) return {};
  return "The summary CSV file " + path + " is in the calculations' scratch folder " +
         WithoutTrailingSlash(DataFolder()) +
         ", whose files every run makes again: nothing is written there.\nChoose a CSV file in another folder.";
}

}  // namespace

// Returns "" when the path is accepted. Checks run in this order: a folder typed as the path, the
// program folder, a missing folder, the scratch folder, then an existing file that is one of the
// program's own or a scratch file.
std::string CsvPathRefusal(const std::string& path, const std::vector<CsvOwnFile>& ownFiles) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    if (std::string refusal = ProgramFolderAsCsvRefusal(path); !refusal.empty()) return refusal;
    if (std::string refusal = ScratchFolderRefusal(path, path); !refusal.empty()) return refusal;
    return "The summary CSV file " + path + " is a folder, not a file.\nChoose a CSV file in it or in another folder.";
  }
  if (std::string refusal = CsvProgramFolderRefusal(path); !refusal.empty()) return refusal;
  const std::filesystem::path target = savefile::SaveTarget(path);
  const std::filesystem::path folder = FolderOfTarget(target);
  struct stat folderId {};
  // stat follows links, so the folder must exist and be a directory after every link is resolved.
  if (!Identity(folder, folderId) || !S_ISDIR(folderId.st_mode))
    return "The summary CSV file " + path + " cannot be written: there is no folder " + folder.string() +
           ".\nChoose a CSV file in an existing folder.";
  if (std::string refusal = ScratchFolderRefusal(path, folder); !refusal.empty()) return refusal;

  struct stat fileId {};
  if (!Identity(target, fileId)) {
    // A new file: only a file that the run writes can be at this name by then.
    for (const CsvOwnFile& own : ownFiles)
      if (own.writtenByRun && savefile::SameSaveTarget(path, own.path)) return OwnFileRefusal(path, own);
    return {};
  }
  // Existing files are compared by device and inode, so a hard link or symbolic link to an own
  // file is still refused; entries with an empty path are skipped.
  for (const CsvOwnFile& own : ownFiles) {
    struct stat ownId {};
    if (!own.path.empty() && Identity(own.path, ownId) && savefile::SameFile(ownId, fileId))
      return OwnFileRefusal(path, own);
  }
  // Every entry of the scratch folder is compared. An error in listing it ends the scan with no
  // match, and the path is accepted.
  for (std::filesystem::directory_iterator it(DataFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    struct stat scratchId {};
    if (Identity(it->path(), scratchId) && savefile::SameFile(scratchId, fileId))
      return OwnFileRefusal(path, {"the calculation's scratch file", it->path().string()});
  }
  return {};
}

std::optional<struct stat> CsvFileAt(const std::string& path) {
  struct stat id {};
  // Returns the identity of whatever is now at the save target, or nullopt when nothing is there.
  if (!Identity(savefile::SaveTarget(path), id)) return std::nullopt;
  return id;
}

bool CsvReplacesAnotherFile(const std::string& path, const std::optional<struct stat>& accepted) {
  const std::optional<struct stat> now = CsvFileAt(path);
  // True only when a file exists now and either none existed when the path was accepted or it is a
  // different file. A file that appeared since acceptance gives true; the same inode gives false;
  // no file now gives false.
  return now && (!accepted || !savefile::SameFile(*now, *accepted));
}

}  // namespace modDataIO
