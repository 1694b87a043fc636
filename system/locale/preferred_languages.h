#pragma once

// The languages the user reads, most wanted first, as the system names
// them: which of them the programs speak is chosen above the system
// (texts::language_of), the first that has a catalog.

#include <string>
#include <vector>

namespace naldrix::system {

// POSIX systems: the entries of LANGUAGE (a colon-separated list), then the
// locale for messages (the first that is set and not empty of LC_ALL,
// LC_MESSAGES and LANG), each as written ("de_AT.UTF-8"); "C" and "POSIX"
// (also "C.UTF-8") name no language and are left out. Unlike GNU gettext,
// LANGUAGE counts in the C locale too.
// Windows: the user's UI languages ("de-AT", "fr-CH"), or the one that
// GetUserDefaultUILanguage names where the list cannot be had.
std::vector<std::string> preferred_languages();

// The POSIX rule above over the variables' values (null where unset), so
// that it can be tested on any system.
std::vector<std::string> languages_of_locale_variables(const char* language, const char* lc_all,
                                                       const char* lc_messages, const char* lang);

}  // namespace naldrix::system
