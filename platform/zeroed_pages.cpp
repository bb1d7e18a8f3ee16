#include "platform/zeroed_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cassert>
#include <cstring>
#include <new>
#include <vector>

namespace dravik13::platform {
namespace {

size_t PageBytes() {
  static const size_t bytes = size_t(sysconf(_SC_PAGESIZE));
  return bytes;
}

size_t RoundUp(size_t bytes, size_t page) { return (bytes + page - 1) / page * page; }

// Gives private anonymous pages back, so they read as zeros; false where
// they stay as they are. The web's memory cannot give pages back, and its
// madvise answers success all the same.
bool GiveBackPages(uint8_t* at, size_t bytes) {
#ifdef __EMSCRIPTEN__
  (void)at, (void)bytes;
  return false;
#else
  return madvise(at, bytes, MADV_DONTNEED) == 0;
#endif
}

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
  ClearPages(first, end);
}

// Pages in memory are cleared in place, which costs no fault when they are
// drawn on again; the others (never touched, or swapped out) are given back,
// and private anonymous pages given back read as zeros from then on.
void ZeroedPages::ClearPages(size_t first, size_t end) {
  const size_t page = PageBytes();
  resident_.resize((end - first) / page);
  if (mincore(data_ + first, end - first, resident_.data()) != 0) {
    if (!GiveBackPages(data_ + first, end - first)) std::memset(data_ + first, 0, end - first);
    return;
  }
  const uint8_t* resident = resident_.data();
  const size_t pages = resident_.size();
  size_t run = 0;
  while (run < pages) {
    const bool inMemory = resident[run] & 1;
    size_t runEnd = run + 1;
    while (runEnd < pages && bool(resident[runEnd] & 1) == inMemory) ++runEnd;
    uint8_t* at = data_ + first + run * page;
    const size_t bytes = (runEnd - run) * page;
    if (inMemory || !GiveBackPages(at, bytes)) std::memset(at, 0, bytes);
    run = runEnd;
  }
}

}  // namespace dravik13::platform
