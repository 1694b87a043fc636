#include "batch/page_link.h"

#include <vector>

#include "system/files/folders.h"
#include "system/paths/native_path.h"

namespace naldrix::batch {

namespace {

struct SplitPath {
  bool share = false;  // a Windows share: \\server\share\...
  std::vector<std::string> steps;  // the drive or server first on Windows
};

SplitPath split_path(const system::NativePath& path) {
  SplitPath split;
  split.share = path.size() > 1 && system::is_folder_separator(path[0]) && system::is_folder_separator(path[1]);
  system::NativePath step;
  const auto end_step = [&] {
    const std::string text = system::utf8_text(step);
    step.clear();
    if (text.empty() || text == ".") return;
    if (text == ".." && !split.steps.empty()) {
      split.steps.pop_back();
    } else if (text != "..") {
      split.steps.push_back(text);
    }
  };
  for (const auto c : path) {
    if (system::is_folder_separator(c)) {
      end_step();
    } else {
      step.push_back(c);
    }
  }
  end_step();
  return split;
}

bool is_drive(const std::string& step) { return step.size() == 2 && step[1] == ':'; }

std::string file_url(const SplitPath& path) {
  std::string url = path.share ? "file://" : "file:///";
  for (std::size_t i = 0; i < path.steps.size(); ++i) {
    if (i > 0) url += '/';
    url += i == 0 && is_drive(path.steps[i]) ? path.steps[i] : url_escaped(path.steps[i]);
  }
  return url;
}

}  // namespace

std::string url_escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (plain) {
      escaped += c;
    } else {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
    }
  }
  return escaped;
}

std::string page_link(const system::NativePath& page, const system::NativePath& target) {
  SplitPath from = split_path(page);
  const SplitPath to = split_path(target);
  if (!from.steps.empty()) from.steps.pop_back();  // the page's own name
  if (to.steps.empty()) return file_url(to);
  // On Windows the first step is the drive or the server, which both must share.
  const bool rooted_alike = from.share == to.share && (!(to.share || is_drive(to.steps[0])) ||
                                                       (!from.steps.empty() && from.steps[0] == to.steps[0]));
  if (!rooted_alike) return file_url(to);
  std::size_t common = 0;
  while (common < from.steps.size() && common + 1 < to.steps.size() && from.steps[common] == to.steps[common]) {
    ++common;
  }
  std::string link;
  for (std::size_t i = common; i < from.steps.size(); ++i) link += "../";
  for (std::size_t i = common; i < to.steps.size(); ++i) {
    link += url_escaped(to.steps[i]);
    if (i + 1 < to.steps.size()) link += '/';
  }
  return link;
}

}  // namespace naldrix::batch
