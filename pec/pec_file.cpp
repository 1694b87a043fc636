/*
 * Loads a file whole: it is opened, checked to be a regular file, measured by seeking to its end
 * and read in one call, and the image gets the block only when all of this succeeds.
 */
#include "pec/pec_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace naldrix {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool is_regular_file(std::FILE* file) {
  struct stat info {};
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

ResultCode load_pec_file(const char* path, PecImage& image) {
  const File file(std::fopen(path, "rb"));
  if (!file || !is_regular_file(file.get())) return kResultFileError;

  long size = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
  // The size is bounded before memory is asked for; -1 marks a length that seeking could not give.
  if (size < 0 || static_cast<unsigned long>(size) > kMaximumPecSize ||
      std::fseek(file.get(), 0, SEEK_SET) != 0) {
    return kResultNotConvertible;
  }
  ByteBlock block = ByteBlock::allocate(static_cast<std::size_t>(size));
  // An empty block means failure only for a size above 0.
  if (size > 0 && block.empty()) return kResultFileError;
  if (!block.empty() && std::fread(block.data(), 1, block.size(), file.get()) != block.size()) {
    return kResultNotConvertible;  // the file shrank or cannot be read whole
  }
  image.block = std::move(block);
  return kResultOk;
}

}  // namespace naldrix
