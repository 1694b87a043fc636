// Writes the fuzzer's seed designs into the folder named by the first
// argument, one file NAME.pec each; with a second folder, the picture
// fuzzer's seeds there: each design and the PES file it converts into, with
// the two bytes that ask for a picture of 24 x 20 pixels; with a third, the
// steps fuzzer's seeds there: each design under names of every kind, its
// steps in the orders the programs use and in others.

#include <cstdio>
#include <filesystem>

#include "tests/fuzz/picture_fuzzer.h"
#include "tests/fuzz/seed_designs.h"
#include "tests/fuzz/steps_fuzzer.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER [PICTURE-FOLDER [STEPS-FOLDER]]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const naldrix::fuzzing::SeedDesign& seed : naldrix::fuzzing::seed_designs()) {
    naldrix::testing::write_file(folder / (seed.name + ".pec"), seed.bytes);
  }
  if (argc >= 3) {
    const std::filesystem::path pictures = argv[2];
    std::filesystem::create_directories(pictures);
    for (const naldrix::fuzzing::SeedDesign& seed : naldrix::fuzzing::seed_designs()) {
      for (const char* type : {".pec", ".pes"}) {
        naldrix::testing::Bytes input =
            type == std::string_view(".pec") ? seed.bytes : naldrix::testing::convert_in_memory(seed.bytes, "seed.pec");
        input.push_back(naldrix::fuzzing::picture_side_byte(24));
        input.push_back(naldrix::fuzzing::picture_side_byte(20));
        naldrix::testing::write_file(pictures / (seed.name + type), input);
      }
    }
  }
  if (argc == 4) {
    using naldrix::fuzzing::Step;
    const std::filesystem::path steps_folder = argv[3];
    std::filesystem::create_directories(steps_folder);
    const std::vector<std::vector<Step>> orders = {
        {Step::embedded_section, Step::head, Step::finish},
        {Step::embedded_image, Step::head_into_sink, Step::put_embedded_image, Step::thumbnails, Step::finish},
        {Step::head_into_sink, Step::embedded_image, Step::thumbnails, Step::put_embedded_image},
        {Step::thumbnails, Step::embedded_image, Step::head},
        {Step::embedded_section, Step::head, Step::finish, Step::finish},
    };
    const char* const paths[] = {"rose.pec", "Map/ROOS.PEC", "C:\\Borduren\\tulp.Pec", "oud.pes", "geen-punt",
                                 "caf\xc3\xa9 \xe2\x82\xac.pec", "x.pES"};
    int number = 0;
    for (const naldrix::fuzzing::SeedDesign& seed : naldrix::fuzzing::seed_designs()) {
      const auto& order = orders[static_cast<std::size_t>(number) % orders.size()];
      const char* path = paths[static_cast<std::size_t>(number) % std::size(paths)];
      naldrix::testing::write_file(steps_folder / (seed.name + ".steps"),
                                   naldrix::fuzzing::steps_input(path, order, naldrix::ByteSpan(seed.bytes)));
      ++number;
    }
  }
  return 0;
}
