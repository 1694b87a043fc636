#pragma once

// The overview page: one HTML file that needs nothing else, with a card for
// every design of the collection, sorted by folder: its picture in its
// thread colors, its file name linked to its PES file, hoop, size as sewn,
// turned or not, colors, stitch count, and the reason where it was refused.
// It opens from disk, lays out only the cards on screen, and prints one
// card whole on a page. Here are its pieces; batch/overview_cards.h puts
// them together.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/summary.h"
#include "batch/texts.h"
#include "system/paths/native_path.h"

namespace naldrix::batch {

// The page up to its first section: the style and the counts of the run.
std::string overview_head(const Texts& texts, const RunReport& report);

// The beginning of a folder's section, which holds its designs' cards.
std::string overview_section(const system::NativePath& folder);
inline constexpr std::string_view kOverviewSectionEnd = "</div></section>\n";
inline constexpr std::string_view kOverviewEnd = "</main>\n</body>\n</html>\n";

// A design's card; `page` is where the page will be written (absolute),
// from which the link leads to the PES file; a written design that needs a
// larger hoop than `machine_hoop` (where given) says so.
std::string overview_card(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run,
                          const system::NativePath& page, std::optional<HoopSize> machine_hoop);

// True for a page name that ends in ".html" or ".htm", in any letter case:
// the only names the overview is written under, so that it never takes the
// place of a design or a PES file.
bool is_page_name(system::NativePathView page);

// The identities of the collection's inputs, sorted.
std::vector<system::FileIdentity> input_identities(const Collection& collection);

}  // namespace naldrix::batch
