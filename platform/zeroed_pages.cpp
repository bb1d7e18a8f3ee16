#include "platform/zeroed_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cassert>
#include <cstring>
#include <new>

namespace platform {
namespace {

size_t PageBytes() {
  static const size_t bytes = size_t(sysconf(_SC_PAGESIZE));
  return bytes;
}

size_t RoundUp(size_t bytes, size_t page) { return (bytes + page - 1) / page * page; }

}  // namespace

ZeroedPages::ZeroedPages(size_t bytes) : size_(bytes), mapped_(RoundUp(bytes, PageBytes())) {
  void* pages = mmap(nullptr, mapped_ ? mapped_ : PageBytes(), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(pages);
}

ZeroedPages::~ZeroedPages() { munmap(data_, mapped_ ? mapped_ : PageBytes()); }

void ZeroedPages::Clear(size_t from, size_t length) {
  assert(from <= size_ && length <= size_ - from);
  const size_t page = PageBytes();
  size_t first = RoundUp(from, page);
  size_t end = (from + length) / page * page;
  if (first >= end) {
    std::memset(data_ + from, 0, length);
    return;
  }
  std::memset(data_ + from, 0, first - from);
  std::memset(data_ + end, 0, from + length - end);
  // Private anonymous pages given back read as zeros from then on.
  if (madvise(data_ + first, end - first, MADV_DONTNEED) != 0)
    std::memset(data_ + first, 0, end - first);
}

}  // namespace platform
