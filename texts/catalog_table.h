#pragma once

// The form of the tables that texts/make_tables.py makes from the
// catalogs: for each language its code, its plural rule and every
// message's forms (one for a plain message).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "texts/messages.h"

namespace naldrix::texts {

using MessageForms = std::array<std::string_view, kMaxPluralForms>;

struct CatalogTable {
  std::string_view code;                   // "nl", as po/LINGUAS names it
  std::size_t plural_forms;                // the catalog's nplurals
  std::size_t (*plural_form)(std::uint64_t n);  // the catalog's plural rule
  const MessageForms* messages;            // by Message
};

extern const CatalogTable kCatalogs[kLanguageCount];

}  // namespace naldrix::texts
