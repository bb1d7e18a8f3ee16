#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dravik13::platform {

// A large buffer that starts as zeros and can be made all zeros again, paid
// for by the pages in use rather than by its size: pages never written cost
// nothing, and clearing touches only the pages in memory. For video memory,
// where a card has 16 MB and a program draws on a few hundred KB of it.
class ZeroedPages {
 public:
  explicit ZeroedPages(size_t bytes);
  ~ZeroedPages();
  ZeroedPages(const ZeroedPages&) = delete;
  ZeroedPages& operator=(const ZeroedPages&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

  // Bytes [from, from + length) read as zeros afterwards.
  void Clear(size_t from, size_t length);
  void Clear() { Clear(0, size_); }

 private:
  void ClearPages(size_t first, size_t end);

  uint8_t* data_;
  size_t size_;
  size_t mapped_;                        // size_ rounded up to whole pages
  std::vector<unsigned char> resident_;  // one entry a page, for Clear
};

}  // namespace dravik13::platform
