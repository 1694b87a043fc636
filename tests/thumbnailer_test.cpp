// naldrix-thumbnailer: its command line as file managers give it, and the
// PNG files it writes or does not write.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/rgba_picture.h"
#include "tests/support/large_design.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"
#include "tests/support/png_pixels.h"
#include "tests/support/batch_output.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_memory.h"
#include "tests/support/traced_run.h"
#include "linux_thumbnailer/banded_picture.h"
#include "linux_thumbnailer/command_line.h"

namespace naldrix {
namespace {

using testing::Bytes;

TEST(ThumbnailerCommandLine, TakesPathsAndLocalFileUris) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/home/an/Borduren/roos.pec", "/home/an/Borduren/roos.pec"},
      {"relative/roos.PEC", "relative/roos.PEC"},
      {"file:///home/an/mijn%20roos%C3%A9.pes", "/home/an/mijn roos\xC3\xA9.pes"},
      {"FILE://localhost/tmp/a%2fb", "/tmp/a/b"},
      {"file:///tmp/100%25.pec", "/tmp/100%.pec"},
      {"file:///tmp/a%2", std::nullopt},
      {"file:///tmp/a%zz", std::nullopt},
      {"file:///tmp/a%00b", std::nullopt},
      {"file://server/share/a.pec", std::nullopt},
      {"file:relative", std::nullopt},
      {"sftp://host/a.pec", std::nullopt},
      {"trash:///a.pec", std::nullopt},
  };
  for (const auto& [text, path] : cases) {
    EXPECT_EQ(thumbnailer::path_of_uri(text), path) << text;
  }
}

TEST(ThumbnailerCommandLine, TakesTheSizeAsFileManagersAskForIt) {
  const struct {
    std::vector<std::string> arguments;
    std::uint32_t size;  // 0: no request
    bool bad_size;
  } cases[] = {
      {{"-s", "256", "in.pec", "out.png"}, 256, false},
      {{"in.pec", "-s128", "out.png"}, 128, false},
      {{"--size=2560", "in.pec", "out.png"}, 2560, false},
      {{"-s", "1", "--", "-in.pec", "out.png"}, 1, false},
      {{"-s", "0", "in.pec", "out.png"}, 0, true},
      {{"-s", "2561", "in.pec", "out.png"}, 0, true},
      {{"-s", "12x", "in.pec", "out.png"}, 0, true},
      {{"-s", "", "in.pec", "out.png"}, 0, true},
      {{"in.pec", "out.png"}, 0, false},
      {{"-s", "64", "in.pec"}, 0, false},
      {{"-s", "64", "a", "b", "c"}, 0, false},
      {{"-x", "-s", "64", "a", "b"}, 0, false},
      {{"-s"}, 0, false},
  };
  for (const auto& c : cases) {
    const auto parsed = thumbnailer::parse_command_line(c.arguments);
    const std::string line = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.request.has_value(), c.size != 0) << line;
    if (parsed.request) {
      EXPECT_EQ(parsed.request->size, c.size) << line;
    }
    EXPECT_EQ(parsed.bad_size, c.bad_size) << line;
  }
}

testing::ProcessResult thumbnail(const std::string& size, const std::string& input, const std::string& output) {
  testing::ProcessOptions options;
  options.with_error_output = true;
  return testing::run_process(NALDRIX_THUMBNAILER_EXE, {"-s", size, input, output}, options);
}

Bytes picture_of(const Bytes& design, std::uint32_t size) {
  OwnedBytes rgba;
  EXPECT_EQ(render_design_rgba(ByteSpan(design), size, size, testing::heap(), rgba), Refusal::none);
  return Bytes(rgba.bytes().begin(), rgba.bytes().end());
}

// The PNG file holds the renderer's picture, for a PEC file named by its
// path, a turned one named by its URI and the PES files they convert into,
// a dense design's, whose file is stored uncompressed, and a large file of
// few lines.
TEST(Thumbnailer, WritesTheRenderersPictureAsAPngFile) {
  testing::TempDir dir;
  const Bytes flower = testing::read_file(std::filesystem::path(NALDRIX_SOURCE_DIR) / "examples/flower.pec");
  const Bytes turned = testing::PecBuilder()
                           .size(1500, 1000)
                           .colors({1, 5})
                           .stitch(60, 0).stitch(60, 0).stitch(0, 30)
                           .color_change()
                           .stitch(-40, 10)
                           .build();
  testing::write_file(dir / "flower.pec", flower);
  testing::write_file(dir / "mijn ontwerp.PEC", turned);
  testing::write_file(dir / "flower.pes", testing::convert_in_memory(flower, "flower.pec"));
  testing::write_file(dir / "turned.pes", testing::convert_in_memory(turned, "turned.pec"));
  testing::write_file(dir / "dense.pec", testing::large_design({PesVersion::v1, false, 30'000, 12, 1}));
  // A file as large as a design that takes helpers, whose lines are too
  // few to share: the helpers made for it are let go.
  testing::PecBuilder jumps;
  jumps.size(1000, 1000).colors({1}).stitch(20, 20).stitch(-20, 0);
  for (int jump = 0; jump < 12'000; ++jump) jumps.jump(jump % 2 == 0 ? 300 : -300, 0);
  testing::write_file(dir / "jumps.pec", jumps.build());
  const struct {
    std::string input;  // as the thumbnailer is given it
    std::string file;
    std::uint32_t size;
  } cases[] = {
      {(dir / "flower.pec").string(), "flower.pec", 128},
      {"file://" + dir.path().string() + "/mijn%20ontwerp.PEC", "mijn ontwerp.PEC", 256},
      {(dir / "flower.pes").string(), "flower.pes", 100},
      {(dir / "turned.pes").string(), "turned.pes", 256},
      {(dir / "dense.pec").string(), "dense.pec", 256},
      {(dir / "jumps.pec").string(), "jumps.pec", 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string output = (dir / (c.file + ".png")).string();
    const testing::ProcessResult run = thumbnail(std::to_string(c.size), c.input, output);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto pixels = testing::png_pixels(testing::read_file(output));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->width, c.size);
    EXPECT_EQ(pixels->height, c.size);
    EXPECT_TRUE(pixels->rgba == picture_of(testing::read_file(dir / c.file), c.size));
  }
  EXPECT_TRUE(testing::read_file(dir / "mijn ontwerp.PEC.png") == testing::read_file(dir / "turned.pes.png"));
}

// A picture takes more threads only for idle processors and only where its
// work is large enough to share; never more than twelve.
TEST(Thumbnailer, TakesThreadsForIdleProcessorsAndLargeWork) {
  const struct {
    std::uint64_t reach_pixels;
    unsigned idle, threads;
  } cases[] = {
      {0, 14, 1},          {74'999, 14, 1},  // a small picture: one thread, however idle the machine
      {75'000, 14, 2},     {300'000, 14, 5},
      {300'000, 2, 3},     {100'000'000, 0, 1},  // every processor busy: one thread
      {100'000'000, 3, 4}, {100'000'000, 11, 12}, {100'000'000, 14, 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(thumbnailer::picture_threads(c.reach_pixels, c.idle), c.threads) << c.reach_pixels << " " << c.idle;
  }
}

// Where no thread can be had (the system's processes at their limit), a
// large design, which is drawn in bands on several threads, is drawn on the
// program's own thread: the same picture.
TEST(Thumbnailer, DrawsALargeDesignOnItsOwnThreadWhereNoOtherCanBeHad) {
  testing::TempDir dir;
  // An image of about 60 KiB: several bands.
  testing::PecBuilder builder;
  builder.size(600, 600).colors({1, 5});
  for (int stitch = 0; stitch < 30000; ++stitch) builder.stitch(stitch % 2 == 0 ? 40 : -40, stitch % 300 < 150 ? 1 : -1);
  const Bytes design = builder.build();
  testing::write_file(dir / "groot.pec", design);
  const std::string output = (dir / "groot.png").string();
  testing::ProcessOptions options;
  options.with_error_output = true;
  const testing::TracedRun run = testing::traced_run(
      NALDRIX_THUMBNAILER_EXE, {"-s", "256", (dir / "groot.pec").string(), output}, "clone,clone3", options,
      "clone,clone3");
  if (!run.traced) GTEST_SKIP() << "strace is missing, may not trace here, or no thread was asked for (one processor)";
  EXPECT_EQ(run.process.exit_code, 0) << run.process.output;
  for (const testing::SystemCall& call : run.calls) EXPECT_EQ(call.result, -1) << call.name;
  const auto pixels = testing::png_pixels(testing::read_file(output));
  ASSERT_TRUE(pixels.has_value());
  EXPECT_TRUE(pixels->rgba == picture_of(design, 256));
}

// For what is no design, or cannot be read or written, no PNG file is
// left and the exit status says so.
TEST(Thumbnailer, WritesNoPngFileForWhatIsNoDesign) {
  testing::TempDir dir;
  const Bytes flower = testing::read_file(std::filesystem::path(NALDRIX_SOURCE_DIR) / "examples/flower.pec");
  testing::write_file(dir / "empty.pes", {});
  testing::write_file(dir / "cut.pec", Bytes(flower.begin(), flower.begin() + 600));
  testing::write_file(dir / "text.pec", Bytes(1000, 'x'));
  testing::write_file(dir / "large text.pec", Bytes(100'000, 'x'));  // helpers made before it is read
  Bytes pes = testing::convert_in_memory(flower, "flower.pec");
  pes[8] = 0xFF, pes[9] = 0xFF, pes[10] = 0xFF;
  testing::write_file(dir / "bad offset.pes", pes);
  std::filesystem::create_directory(dir / "folder.pec");
  testing::write_file(dir / "flower.pec", flower);
  const struct {
    std::string size, input, output;
    int exit_code;
  } cases[] = {
      {"128", (dir / "empty.pes").string(), (dir / "1.png").string(), 1},
      {"128", (dir / "cut.pec").string(), (dir / "2.png").string(), 1},
      {"128", (dir / "text.pec").string(), (dir / "3.png").string(), 1},
      {"128", (dir / "large text.pec").string(), (dir / "3b.png").string(), 1},
      {"128", "file://" + dir.path().string() + "/bad%20offset.pes", (dir / "4.png").string(), 1},
      {"128", (dir / "folder.pec").string(), (dir / "5.png").string(), 1},
      {"128", (dir / "missing.pec").string(), (dir / "6.png").string(), 1},
      {"128", (dir / "flower.pec").string(), (dir / "no folder" / "7.png").string(), 1},
      {"0", (dir / "flower.pec").string(), (dir / "8.png").string(), 2},
      {"128", "sftp://host/flower.pec", (dir / "9.png").string(), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const testing::ProcessResult run = thumbnail(c.size, c.input, c.output);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_FALSE(std::filesystem::exists(c.output));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 7);
}

// What the thumbnailer says, in the language of its environment.
TEST(Thumbnailer, SaysWhatIsWrongInTheLanguageOfItsEnvironment) {
  testing::TempDir dir;
  testing::write_file(dir / "text.pec", Bytes(1000, 'x'));
  const std::string input = (dir / "text.pec").string();
  const std::string nbsp = "\xc2\xa0";
  const struct {
    std::string lang;
    std::vector<std::string> arguments;
    std::string expected;
  } cases[] = {
      {"", {"-s", "128", input, (dir / "1.png").string()},
       "naldrix-thumbnailer: " + input + ": is geen leesbaar borduurpatroon\n"},
      {"de_DE.UTF-8", {"-s", "128", input, (dir / "1.png").string()},
       "naldrix-thumbnailer: " + input + ": ist kein lesbares Stickmuster\n"},
      {"fr_FR.UTF-8", {"-s", "0", input, (dir / "1.png").string()},
       "naldrix-thumbnailer" + nbsp + ": la taille doit \xc3\xaatre un nombre entier de 1 \xc3\xa0 " +
           std::to_string(kMaxPictureSide) + "\n"},
      {"en_US.UTF-8", {"-s", "128", "sftp://host/a.pec", (dir / "1.png").string()},
       "naldrix-thumbnailer: the input and the output must be local files\n"},
  };
  for (const auto& c : cases) {
    testing::ProcessOptions options;
    options.with_error_output = true;
    options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
    options.environment.push_back("LANG=" + c.lang);
    const testing::ProcessResult run = testing::run_process(NALDRIX_THUMBNAILER_EXE, c.arguments, options);
    EXPECT_EQ(run.output, c.expected) << c.lang;
  }
}

// A design whose lines would take far longer to draw than any real
// design's is refused with the reason that the man page names, not as no
// design; a design it can draw is drawn.
TEST(Thumbnailer, NamesItsOwnReasonForADesignTooHeavyToDraw) {
  testing::TempDir dir;
  testing::PecBuilder builder;
  builder.size(2000, 2000);
  for (int i = 0; i < 450'000; ++i) builder.stitch(i % 2 == 0 ? 2000 : -2000, i % 4 < 2 ? 2000 : -2000);
  testing::write_file(dir / "heavy.pec", builder.build());
  testing::ProcessOptions options;
  options.with_error_output = true;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  const testing::ProcessResult run = testing::run_process(
      NALDRIX_THUMBNAILER_EXE, {"-s", "512", (dir / "heavy.pec").string(), (dir / "heavy.png").string()}, options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "naldrix-thumbnailer: " + (dir / "heavy.pec").string() +
                            ": zou veel te lang duren om te tekenen (lange steken over het hele plaatje, vele malen)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "heavy.png"));
}

}  // namespace
}  // namespace naldrix
