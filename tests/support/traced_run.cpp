#include "tests/support/traced_run.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

#include "tests/support/temp_dir.h"

namespace naldrix::testing {

namespace {

constexpr char kStrace[] = "/usr/bin/strace";

// "name(arguments) = result": the parts of one whole call.
bool parse_call(int process, const std::string& text, SystemCall& call) {
  static const std::regex kCall(R"(^([a-z0-9_]+)\((.*)\)\s+=\s+(-?\d+).*$)");
  std::smatch parts;
  if (!std::regex_match(text, parts, kCall)) return false;
  call.process = process;
  call.name = parts[1];
  call.arguments = parts[2];
  call.result = std::stol(parts[3]);
  return true;
}

}  // namespace

std::string SystemCall::argument(std::size_t index) const {
  std::vector<std::string> split;
  std::string current;
  bool quoted = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const char c = arguments[i];
    if (quoted && c == '\\' && i + 1 < arguments.size()) {
      current += c;
      current += arguments[++i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      split.push_back(current);
      current.clear();
      if (i + 1 < arguments.size() && arguments[i + 1] == ' ') ++i;
    } else {
      current += c;
    }
  }
  split.push_back(current);
  return index < split.size() ? split[index] : std::string();
}

TracedRun traced_run(const std::string& program, const std::vector<std::string>& arguments, const std::string& calls,
                     const ProcessOptions& options, const std::string& failing) {
  TracedRun run;
  if (access(kStrace, X_OK) != 0) return run;
  TempDir folder;
  const std::string log = (folder / "calls").string();
  std::vector<std::string> strace_arguments = {"-f", "-qq", "-e", "trace=" + calls, "-o", log};
  if (!failing.empty()) strace_arguments.insert(strace_arguments.end(), {"-e", "inject=" + failing + ":error=EAGAIN"});
  strace_arguments.insert(strace_arguments.end(), {"--", program});
  strace_arguments.insert(strace_arguments.end(), arguments.begin(), arguments.end());
  // LeakSanitizer stops the program's threads with ptrace, which a traced
  // program cannot: in a sanitizer build it is left out here.
  ProcessOptions traced_options = options;
  const char* const sanitizer_options = std::getenv("ASAN_OPTIONS");
  traced_options.environment.push_back(std::string("ASAN_OPTIONS=") + (sanitizer_options ? sanitizer_options : "") +
                                       ":detect_leaks=0");
  run.process = run_process(kStrace, strace_arguments, traced_options);
  std::ifstream lines(log);
  // A call of one thread that another's interrupts is written in two
  // pieces: "... <unfinished ...>" and "<... name resumed>...".
  std::map<int, std::string> unfinished;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const int process = std::stoi(line.substr(0, space));
    std::string text = line.substr(line.find_first_not_of(' ', space));
    if (const std::size_t cut = text.find(" <unfinished ...>"); cut != std::string::npos) {
      unfinished[process] = text.substr(0, cut);
      continue;
    }
    if (text.starts_with("<... ")) {
      const std::size_t resumed = text.find(" resumed>");
      if (resumed == std::string::npos) continue;
      text = unfinished[process] + text.substr(resumed + 9);
      unfinished.erase(process);
    }
    SystemCall call;
    if (parse_call(process, text, call)) run.calls.push_back(call);
  }
  run.traced = !run.calls.empty();
  return run;
}

}  // namespace naldrix::testing
