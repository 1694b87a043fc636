#pragma once

// The embedded PEC section: the image that goes into the file (the input,
// or its turned copy) from offset 8 up to its thumbnails, the fresh
// thumbnails of that image and the trailer.

#include <array>
#include <cstddef>
#include <cstdint>

#include "naldrix.h"
#include "pec/pec_image.h"
#include "pec/stitch_walk.h"

namespace naldrix {

// The section, made beside the head: the embedded image and its
// pictures, and what the walks that made them found of the input.
struct EmbeddedSection {
  OwnedBytes turned_image;            // empty when the section is upright
  ByteSpan image;                     // the whole embedded image: the input or turned_image
  OwnedBytes pictures;                // the whole design's thumbnail, then one per announced color block
  PecStreamEnd input_stream_end{0, 0};
  std::size_t input_stitches = 0;     // the input's stitch records
};

// Makes the section for `input` in two steps: the image that goes into the
// file, turned once for versions 1 and 4 and three times for version 55
// when `turned` is set (refuses where a turn refuses, and with
// out_of_memory); then the thumbnails of that image, drawn for every color
// block it announces (refuses when the stream has no end mark, and with
// out_of_memory).
Refusal make_embedded_image(const PecView& input, PesVersion version, bool turned, Memory& memory,
                            EmbeddedSection& section);
Refusal draw_embedded_thumbnails(Memory& memory, EmbeddedSection& section);

// The parts of the section in the file, for `color_table_count` color
// blocks: the image from offset 8 up to its thumbnails, the thumbnails of
// the whole design and of each color-table entry, and the trailer.
struct EmbeddedSectionParts {
  ByteSpan image;
  ByteSpan thumbnails;
  std::array<std::uint8_t, PesFile::kTrailerLength> trailer;
};

// Refuses with thumbnails_past_end when the image's thumbnail offset lies
// outside it and with more_color_changes_than_announced when the color
// table has more entries than the image has pictures.
Refusal embedded_section_parts(const EmbeddedSection& section, std::size_t color_table_count,
                               EmbeddedSectionParts& parts);

// The image part alone, once the image is made: no_end_mark where the image
// is no PEC image, thumbnails_past_end as above.
Refusal embedded_image_part(const EmbeddedSection& section, ByteSpan& image);

}  // namespace naldrix
