#pragma once

// The peers' picture readers for the loader workloads. Each decodes into its
// own memory; given a frame, it also copies the picture out for the checks
// made before timing.
#include <cstdint>
#include <string>
#include <vector>

namespace dravik13::bench {

struct DecodedFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // colour indices, top row first
};

// giflib over the file's bytes in memory: DGifOpen with a reader of our own,
// then DGifSlurp. False when giflib refused the picture.
bool GiflibDecode(const std::vector<uint8_t>& bytes, DecodedFrame* frame);
bool SdlLoadBmp(const std::string& path, DecodedFrame* frame);
#ifdef D13_BENCH_ALLEGRO
void AllegroStart();
bool AllegroLoadBmp(const std::string& path, DecodedFrame* frame);
bool AllegroLoadPcx(const std::string& path, DecodedFrame* frame);
#endif

}  // namespace dravik13::bench
