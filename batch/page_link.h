#pragma once

// The address by which a page opened from disk links to a file: relative
// to the page's folder where both lie on one drive, so that the links hold
// when the folders are moved together; else a file: URL.

#include <string>

#include "system/paths/native_path.h"

namespace naldrix::batch {

// Both paths absolute (system::absolute_path); "." and ".." in them are
// taken as folder steps.
std::string page_link(const system::NativePath& page, const system::NativePath& target);

// Each byte of UTF-8 text that a URL path may not hold as it is, as %XX.
std::string url_escaped(std::string_view text);

}  // namespace naldrix::batch
