#include "batch/options.h"

#include <charconv>

#include "batch/machine_hoop.h"
#include "system/console/console.h"

namespace naldrix::batch {

namespace {

// More would only take memory: the queue has no use for them.
constexpr unsigned kMaxJobs = 1024;

// An argument as ASCII text, for comparing it with an option's name; the
// options are ASCII, so anything else in it makes it no option.
std::string ascii_of(const system::NativePath& argument) {
  std::string text;
  for (const auto c : argument) text.push_back(static_cast<unsigned long>(c) < 0x80 ? static_cast<char>(c) : '\x7f');
  return text;
}

bool parse_jobs(std::string_view text, unsigned& jobs) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > kMaxJobs) return false;
  jobs = value;
  return true;
}

class Parser {
 public:
  explicit Parser(const std::vector<system::NativePath>& arguments) : arguments_(arguments) {}

  ParsedCommandLine parse() {
    bool options_ended = false;
    for (next_ = 0; next_ < arguments_.size() && !result_.error;) {
      const system::NativePath& argument = arguments_[next_++];
      const std::string text = ascii_of(argument);
      if (options_ended || text.size() < 2 || text[0] != '-') {
        result_.options.inputs.push_back(argument);
      } else if (text == "--") {
        options_ended = true;
      } else {
        option(text);
      }
    }
    if (!result_.error && result_.options.inputs.empty() && !result_.options.help) {
      result_.error = texts::Message::batch_no_inputs;
    }
    return result_;
  }

 private:
  void option(const std::string& text) {
    Options& options = result_.options;
    if (text == "-k" || text == "--keep-existing") {
      options.keep_existing = true;
    } else if (text == "-n" || text == "--dry-run") {
      options.dry_run = true;
    } else if (text == "-w" || text == "--wait-for-enter") {
      options.wait_for_enter = true;
    } else if (text == "-h" || text == "--help") {
      options.help = true;
    } else if (const auto jobs = value_of(text, "-j", "--jobs")) {
      if (!parse_jobs(ascii_of(*jobs), options.jobs)) fail(texts::Message::batch_bad_job_count, system::display_text(*jobs));
    } else if (const auto overview = value_of(text, "-o", "--overview")) {
      options.overview = *overview;
    } else if (const auto hoop = value_of(text, {}, "--hoop")) {
      options.machine_hoop = machine_hoop_of(ascii_of(*hoop));
      if (!options.machine_hoop) fail(texts::Message::batch_bad_hoop, system::display_text(*hoop));
    } else if (!result_.error) {
      fail(texts::Message::batch_unknown_option, system::display_text(arguments_[next_ - 1]));
    }
  }

  // The value of an option with a value: glued to the short form ("-j4"),
  // after '=' of the long form, or the next argument. Nothing when `text`
  // is neither form, or the value is missing (an error then).
  std::optional<system::NativePath> value_of(const std::string& text, std::string_view short_form,
                                             std::string_view long_form) {
    const system::NativePath& argument = arguments_[next_ - 1];
    if (text == short_form || text == long_form) {
      if (next_ < arguments_.size()) return arguments_[next_++];
      fail(texts::Message::batch_missing_value, system::display_text(arguments_[next_ - 1]));
      return std::nullopt;
    }
    const std::size_t glued = !short_form.empty() && text.starts_with(short_form) && !text.starts_with("--")
                                  ? short_form.size()
                              : text.starts_with(std::string(long_form) + "=")          ? long_form.size() + 1
                                                                                        : 0;
    if (glued == 0) return std::nullopt;
    return argument.substr(glued);
  }

  void fail(texts::Message error, std::string subject) {
    result_.error = error;
    result_.subject = std::move(subject);
  }

  const std::vector<system::NativePath>& arguments_;
  std::size_t next_ = 0;
  ParsedCommandLine result_;
};

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<system::NativePath>& arguments) {
  return Parser(arguments).parse();
}

}  // namespace naldrix::batch
