/*
 * Reads the four variables anew on each call and leaves order and filtering to
 * languages_of_locale_variables.
 */
#include <cstdlib>

#include "system/locale/preferred_languages.h"

namespace naldrix::system {

std::vector<std::string> preferred_languages() {
  return languages_of_locale_variables(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                       std::getenv("LANG"));
}

}  // namespace naldrix::system
