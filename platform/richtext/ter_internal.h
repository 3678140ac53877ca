// Internals shared by the API's source files.
#pragma once

#include <string>
#include <string_view>

#include "platform/richtext/ter.h"

class QPagedPaintDevice;

namespace richtext::detail {

// Print commands of an editor (print setup, preview); false when not run.
bool RunPrintCommand(TerHwnd h, Editor& e, int command);
// Paints pages [first, last] (0-based) of a layout on a device: with per-page layout each in
// its own size and orientation, otherwise onto the device's whole sheet (whatever margins it
// was given), turned where the page's orientation is not the paper's. False when nothing
// could be painted.
bool PaintPages(QPagedPaintDevice& device, const Layout& layout, int first, int last, bool perPageLayout);
// Forgets the printer settings kept for a handle.
void ReleasePrinter(TerHwnd h);
// Makes sure the body ends with a paragraph that new text goes into.
void EnsureOpenParagraph(Document& doc);
// Saves a file the document was written to (RTF, PDF) whole or not at all; the reason of a
// failure is kept for TerLastSaveError.
bool SaveFileBytes(const std::string& path, std::string_view bytes);
std::string& LastSaveError();

}  // namespace richtext::detail
