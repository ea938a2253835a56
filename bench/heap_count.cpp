// The replaced global operator new and delete, counting. In a file of their own so that the
// compiler never sees the replacements next to code that allocates. Every form is replaced, the
// nothrow and aligned ones too: a form left to the sanitizer's runtime would hand out blocks that
// our delete then gives to free (std::stable_sort's buffer comes from the nothrow new).
#include "bench/heap_count.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<long long> news{0};
std::atomic<long long> deletes{0};

void Free(void* p) noexcept {
  if (p == nullptr)
    return;
  deletes.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}

// A block of at least one byte, or null.
void* Allocate(std::size_t size) noexcept {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr)
    news.fetch_add(1, std::memory_order_relaxed);
  return p;
}

// A block of at least one byte aligned to `alignment`, or null.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  const auto align = static_cast<std::size_t>(alignment);
  if (size > std::numeric_limits<std::size_t>::max() - align)
    return nullptr;
  // aligned_alloc asks for a size that is a multiple of the alignment.
  const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
  void* p = std::aligned_alloc(align, rounded);
  if (p != nullptr)
    news.fetch_add(1, std::memory_order_relaxed);
  return p;
}

}  // namespace

long long NewCount() {
  return news.load();
}

long long LiveNewBlocks() {
  return news.load() - deletes.load();
}

void* operator new(std::size_t size) {
  if (void* p = Allocate(size))
    return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = AllocateAligned(size, alignment))
    return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void operator delete(void* p) noexcept {
  Free(p);
}

void operator delete[](void* p) noexcept {
  Free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  Free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
  Free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
  Free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Free(p);
}

void operator delete(void* p, std::align_val_t) noexcept {
  Free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept {
  Free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  Free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  Free(p);
}

void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Free(p);
}

void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Free(p);
}
