#pragma once

// The overview page: one HTML file that needs nothing else, with a card for
// every design of the collection, sorted by folder: its picture in its
// thread colors, its file name linked to its PES file, hoop, size as sewn,
// turned or not, colors, stitch count, and the reason where it was refused.
// It opens from disk and prints one card whole on a page.

#include <string>
#include <vector>

#include "batch/summary.h"
#include "batch/texts.h"
#include "system/native_path.h"

namespace naldrix::batch {

// The page's text; `page` is where it will be written, from which the
// links lead to the PES files.
std::string overview_page(const Texts& texts, const RunReport& report, const system::NativePath& page);

// True for a page name that ends in ".html" or ".htm", in any letter case:
// the only names the overview is written under, so that it never takes the
// place of a design or a PES file.
bool is_page_name(system::NativePathView page);

// The identities of the collection's inputs, sorted.
std::vector<system::FileIdentity> input_identities(const Collection& collection);

// Writes the page at `page`, as any new file: whole or not at all, and
// never over an input.
Refusal write_overview(const Texts& texts, const RunReport& report, const system::NativePath& page);

}  // namespace naldrix::batch
