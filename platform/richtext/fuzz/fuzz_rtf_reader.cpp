// Reads arbitrary bytes as RTF, then writes the result and reads that again: neither step may
// crash, hang or trip a sanitizer, and what the reader made must be writable.
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "platform/richtext/rtf.h"

// fontconfig keeps a cache of its own until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// The writer measures words with the fonts of the application, as the program does, which makes
// its application first. libFuzzer (and the replay driver) call this once before any input. The
// harness shows nothing and runs on servers without a display: its platform is offscreen.
// The application gets arguments of its own: the fuzzer's are not Qt's to take out.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  static int argc = 1;
  static char name[] = "fuzz_rtf_reader";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: the application lives until the process ends.
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  richtext::Document doc;
  richtext::ReadRtf(input, doc);
  std::ostringstream out;
  richtext::WriteRtf(doc, out);
  richtext::Document again;
  richtext::ReadRtf(out.str(), again);
  return 0;
}
