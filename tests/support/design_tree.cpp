#include "tests/support/design_tree.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "file_conversion/convert_file.h"
#include "pes/pes_version.h"
#include "system/paths/native_path.h"
#include "tests/support/large_design.h"
#include "tests/support/temp_dir.h"

namespace naldrix::testing {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 6> kFolderNames = {
    "Bloemen", "dieren en vogels", "Kerst \xc3\xa9\xc3\xa9n & <twee>", "#1 100%", "..punten..", "-streep"};
constexpr std::array<const char*, 8> kNameForms = {
    "roos ", "\xc3\xa9\xc3\xa9n bloem ", "x.y.", "-", "it's \"quoted\" ", "a&b<c> ", "LETTERS", " spatie "};
constexpr std::array<const char*, 3> kExtensions = {".pec", ".PEC", ".Pec"};

// A small deterministic generator.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  int between(int low, int high) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return low + static_cast<int>(state_ % static_cast<std::uint64_t>(high - low + 1));
  }

 private:
  std::uint64_t state_;
};

std::string folder_of(std::size_t i) {
  std::string folder;
  const std::size_t depth = i % 4;
  std::size_t rest = i / 4;
  for (std::size_t level = 0; level < depth; ++level) {
    if (!folder.empty()) folder += '/';
    folder += kFolderNames[rest % kFolderNames.size()];
    rest /= kFolderNames.size();
  }
  return folder;
}

std::string name_of(std::size_t i) {
  return kNameForms[i % kNameForms.size()] + std::to_string(i) + kExtensions[i / 7 % kExtensions.size()];
}

struct Shape {
  PesVersion version;
  bool turned;
};

Shape shape_of(std::size_t i) {
  switch (i % 6) {
    case 0: return {PesVersion::v4, false};
    case 1: return {PesVersion::v55, false};
    case 2: return {PesVersion::v4, true};
    case 3: return {PesVersion::v55, true};
    default: return {PesVersion::v1, false};
  }
}

PecBuilder valid_builder(std::size_t i, std::vector<std::uint8_t>& colors) {
  Random random(i);
  const DesignBox box = large_design_box(shape_of(i).version, shape_of(i).turned);
  const int blocks = random.between(1, 4);
  for (int block = 0; block < blocks; ++block) colors.push_back(static_cast<std::uint8_t>(random.between(1, 64)));
  PecBuilder builder;
  builder.size(box.width_01mm, box.height_01mm).colors(colors).label("tree " + std::to_string(i));
  builder.jump(random.between(0, 2000), random.between(0, 1500));
  for (int block = 0; block < blocks; ++block) {
    if (block > 0) builder.color_change();
    const int stitches = random.between(2, 8);
    for (int s = 0; s < stitches; ++s) builder.stitch(random.between(-60, 60), random.between(-60, 60));
  }
  return builder;
}

// Six kinds of fault, in turn: cut short, no PEC magic, larger than every
// hoop, no end mark, thumbnails past the end, more color changes than
// announced.
Bytes malformed_design(std::size_t i) {
  std::vector<std::uint8_t> colors;
  PecBuilder builder = valid_builder(i, colors);
  switch (i / 10 % 6) {
    case 0: {
      Bytes bytes = builder.build();
      bytes.resize(300);
      return bytes;
    }
    case 1: {
      Bytes bytes = builder.build();
      bytes[3] = 'X';
      return bytes;
    }
    case 2: return builder.size(4000, 4000).build();
    case 3: return builder.end_mark({}).thumbnail_count(0).build();
    case 4: return builder.thumbnail_offset(0x00FFFFFF).build();
    default: return builder.color_change().stitch(1, 1).color_change().stitch(1, 1).build();
  }
}

}  // namespace

std::vector<TreeDesign> design_tree(std::size_t count) {
  std::vector<TreeDesign> designs(count);
  for (std::size_t i = 0; i < count; ++i) {
    TreeDesign& design = designs[i];
    design.folder = folder_of(i);
    design.name = name_of(i);
    design.malformed = i % 10 == 9;
    design.bytes = design.malformed ? malformed_design(i) : valid_builder(i, design.colors).build();
    if (design.malformed) design.colors.clear();
  }
  return designs;
}

const std::vector<TreeDesign>& collection_tree() {
  static const std::vector<TreeDesign> designs = design_tree(kCollectionSize);
  return designs;
}

void write_design_tree(const fs::path& root, const std::vector<TreeDesign>& designs) {
  for (const TreeDesign& design : designs) {
    const fs::path folder = root / design.folder;
    fs::create_directories(folder);
    write_file(folder / design.name, design.bytes);
  }
}

std::map<std::string, Bytes> single_program_outputs(const std::vector<TreeDesign>& designs) {
  TempDir mirror(Storage::memory);
  write_design_tree(mirror.path(), designs);
  std::vector<Bytes> files(designs.size());
  std::vector<Refusal> refusals(designs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::max(2u, std::thread::hardware_concurrency()); ++t) {
    threads.emplace_back([&] {
      for (std::size_t i = next++; i < designs.size(); i = next++) {
        if (designs[i].malformed) continue;
        const std::string input = (mirror.path() / designs[i].relative_path()).string();
        const std::string output = system::output_path_of(input);
        refusals[i] = file_conversion::convert_pec_file(input, output).refusal;
        if (refusals[i] == Refusal::none) files[i] = read_file(output);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::map<std::string, Bytes> outputs;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    if (designs[i].malformed) continue;
    if (refusals[i] != Refusal::none) throw std::runtime_error("the single program refuses " + designs[i].relative_path());
    outputs[system::output_path_of(designs[i].relative_path())] = std::move(files[i]);
  }
  return outputs;
}

std::vector<std::string> files_under(const fs::path& root) {
  std::vector<std::string> files;
  const std::size_t root_length = root.string().size() + 1;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.push_back(entry.path().string().substr(root_length));
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace naldrix::testing
