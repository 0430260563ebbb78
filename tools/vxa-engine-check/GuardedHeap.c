// The checker's allocator: counts every allocation and, for a thread that
// asks, puts each block against a guard page (see GuardedHeap.h). Other
// blocks go to glibc's internal names, so no lookup (and no allocation) is
// needed.
#include "tools/vxa-engine-check/GuardedHeap.h"

#include <errno.h>
#include <stdatomic.h>
#include <string.h>
#include <sys/mman.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void* block);

enum {
  kPage = 4096,
  kHeaderBytes = 16,
  kMinAlignment = 16,
  kRecords = 1 << 16,
  // Each live block is a mapping of its own; the kernel allows 65530.
  kMaxLiveBlocks = 16000,
};
// Keeps a block's size and page count within the 32-bit fields of Header.
static const size_t kMaxGuardedBytes = (size_t)64 << 20;
static const size_t kRegionBytes = (size_t)64 << 30;  // Address space only.
static const unsigned char kSlackPattern = 0xA5;
static const uint32_t kMagic = 0x56584147;  // "GAXV"

struct Header {
  uint32_t bytes;
  uint32_t pages;  // Of the block's accessible part, before its guard page.
  uint32_t record;
  uint32_t magic;
};

struct Record {
  uintptr_t slotStart;
  uintptr_t slotEnd;  // The guard page's first byte.
  uintptr_t data;
  size_t bytes;
  int freed;
};

static atomic_uint_fast64_t g_allocations;
static _Atomic(uintptr_t) g_region;
static atomic_size_t g_nextPage;
static atomic_int g_liveBlocks;
static atomic_uint_fast64_t g_liveBytes;
static atomic_uint g_nextRecord;
static struct Record g_records[kRecords];
static atomic_uint_fast64_t g_overruns;
static struct VxaGuardedBlock g_lastOverrun;
static size_t g_lastPastEnd;
static _Thread_local int t_guarding;

// Relaxed order is enough, as no other data depends on the counter. The wrappers below fall back
// to the __libc_ names directly, so one call counts once.
static void Count(void) { atomic_fetch_add_explicit(&g_allocations, 1, memory_order_relaxed); }

// Reserves the address range on first use. Two threads may both map one; the loser of the exchange
// unmaps its own and returns the winner's, which the failed exchange has put into expected. After
// a failed mmap g_region stays 0, so the next call tries again.
static uintptr_t Region(void) {
  uintptr_t region = atomic_load(&g_region);
  if (region != 0) return region;
  void* reserved =
      mmap(NULL, kRegionBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) return 0;
  uintptr_t expected = 0;
  if (!atomic_compare_exchange_strong(&g_region, &expected, (uintptr_t)reserved)) {
    munmap(reserved, kRegionBytes);
    return expected;
  }
  return (uintptr_t)reserved;
}

static int InRegion(const void* block) {
  const uintptr_t region = atomic_load(&g_region);
  const uintptr_t address = (uintptr_t)block;
  return region != 0 && address >= region && address < region + kRegionBytes;
}

// A guarded block, or null when this one is not to be guarded (the caller
// then takes it from the C library).
static void* GuardedBlock(size_t bytes, size_t alignment) {
  // The mask that places the data needs a power of two. Above a page, the slack could exceed a
  // page and FreeGuarded would round to the wrong slotEnd. An alignment of 0 passes and is raised
  // to kMinAlignment.
  if (!t_guarding || bytes > kMaxGuardedBytes || alignment > kPage ||
      (alignment & (alignment - 1)) != 0) {
    return NULL;
  }
  if (alignment < kMinAlignment) alignment = kMinAlignment;
  const uintptr_t region = Region();
  if (region == 0) return NULL;
  // Adds first and takes it back on refusal, so that two threads cannot both claim the last place.
  if (atomic_fetch_add(&g_liveBlocks, 1) >= kMaxLiveBlocks) {
    atomic_fetch_sub(&g_liveBlocks, 1);
    return NULL;
  }
  // Room for the header and for the bytes lost to alignment. 100 bytes aligned to 16 take one
  // page: 4096 - 100 = 3996 is rounded down to offset 3984, the header sits at 3968, and 12 slack
  // bytes follow the block's end at 4084.
  const size_t pages = (bytes + alignment + kHeaderBytes + kPage - 1) / kPage;
  // The extra page is never made accessible and is the guard. Page numbers only grow, so a freed
  // block's addresses are not handed out again and a late access to them still faults.
  const size_t first = atomic_fetch_add(&g_nextPage, pages + 1);
  if ((first + pages + 1) * (size_t)kPage > kRegionBytes) {
    atomic_fetch_sub(&g_liveBlocks, 1);
    return NULL;
  }
  const uintptr_t slotStart = region + first * kPage;
  const uintptr_t slotEnd = slotStart + pages * kPage;
  if (mprotect((void*)slotStart, pages * kPage, PROT_READ | PROT_WRITE) != 0) {
    atomic_fetch_sub(&g_liveBlocks, 1);
    return NULL;
  }
  const uintptr_t data = (slotEnd - bytes) & ~(uintptr_t)(alignment - 1);
  memset((void*)(data + bytes), kSlackPattern, slotEnd - (data + bytes));
  // The records form a ring: after kRecords further blocks an entry is overwritten, even if its
  // block is still live.
  const uint32_t record = atomic_fetch_add(&g_nextRecord, 1) % kRecords;
  g_records[record] = (struct Record){slotStart, slotEnd, data, bytes, 0};
  atomic_fetch_add(&g_liveBytes, bytes);
  struct Header header = {(uint32_t)bytes, (uint32_t)pages, record, kMagic};
  memcpy((void*)(data - kHeaderBytes), &header, sizeof header);
  return (void*)data;
}

static int HeaderOf(const void* block, struct Header* header) {
  memcpy(header, (const char*)block - kHeaderBytes, sizeof *header);
  return header->magic == kMagic;
}

static void FreeGuarded(void* block) {
  struct Header header;
  if (!HeaderOf(block, &header)) return;  // Not a block's start, or written over: kept.
  const uintptr_t data = (uintptr_t)block;
  const uintptr_t slotEnd = (data + header.bytes + kPage - 1) & ~(uintptr_t)(kPage - 1);
  const unsigned char* slack = (const unsigned char*)(data + header.bytes);
  // Finds the first changed byte between the block's end and the guard page. In the 100 byte
  // example a write to byte 102 gives i = 2; 12 bytes or more past the end would already have hit
  // the guard page.
  for (size_t i = 0; i < slotEnd - (data + header.bytes); ++i) {
    if (slack[i] == kSlackPattern) continue;
    g_lastOverrun = (struct VxaGuardedBlock){data, header.bytes, 0};
    g_lastPastEnd = i;
    atomic_fetch_add(&g_overruns, 1);
    break;
  }
  struct Record* record = &g_records[header.record];
  // The ring may have given this entry to a newer block, which must not be marked freed.
  if (record->data == data) record->freed = 1;
  const uintptr_t slotStart = slotEnd - (uintptr_t)header.pages * kPage;
  // Gives the memory back while keeping the addresses reserved. This wipes the header and the
  // slack, so it has to come after the scan and works from the local copy of the header.
  madvise((void*)slotStart, (size_t)header.pages * kPage, MADV_DONTNEED);
  mprotect((void*)slotStart, (size_t)header.pages * kPage, PROT_NONE);
  atomic_fetch_sub(&g_liveBlocks, 1);
  atomic_fetch_sub(&g_liveBytes, header.bytes);
}

uint64_t vxaCheckGuardedBytes(void) { return atomic_load(&g_liveBytes); }

uint64_t vxaCheckAllocationCount(void) {
  return atomic_load_explicit(&g_allocations, memory_order_relaxed);
}

void vxaCheckGuardAllocations(int on) { t_guarding = on; }

int vxaCheckLocateGuardedBlock(uintptr_t address, struct VxaGuardedBlock* block) {
  if (!InRegion((const void*)address)) return 0;
  for (size_t i = 0; i < kRecords; ++i) {
    const struct Record* record = &g_records[i];
    if (record->data == 0) continue;
    // Only the guard page counts for a live block, since its own pages are accessible; for a freed
    // one the whole slot counts, including the part before its data.
    const int pastEnd = address >= record->slotEnd && address < record->slotEnd + kPage;
    const int inFreed = record->freed && address >= record->slotStart && address < record->slotEnd;
    if (!pastEnd && !inFreed) continue;
    *block = (struct VxaGuardedBlock){record->data, record->bytes, inFreed};
    return 1;
  }
  return 0;
}

uint64_t vxaCheckOverrunBlocks(struct VxaGuardedBlock* last, size_t* pastEnd) {
  const uint64_t overruns = atomic_load(&g_overruns);
  if (overruns > 0) {
    *last = g_lastOverrun;
    *pastEnd = g_lastPastEnd;
  }
  return overruns;
}

void* malloc(size_t size) {
  Count();
  void* block = GuardedBlock(size, kMinAlignment);
  return block != NULL ? block : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count();
  // Checked before count * size is formed below: a wrapped product would yield a guarded block far
  // too small.
  if (size != 0 && count > (size_t)-1 / size) {
    errno = ENOMEM;
    return NULL;
  }
  void* block = GuardedBlock(count * size, kMinAlignment);
  if (block == NULL) return __libc_calloc(count, size);
  memset(block, 0, count * size);
  return block;
}

void* realloc(void* block, size_t size) {
  Count();
  // A block from the C library stays there even while guarding is on, because its size is not
  // known here. A null block acts as malloc.
  if (block == NULL || !InRegion(block)) {
    void* guarded = block == NULL ? GuardedBlock(size, kMinAlignment) : NULL;
    return guarded != NULL ? guarded : __libc_realloc(block, size);
  }
  struct Header header;
  if (!HeaderOf(block, &header)) return NULL;
  if (size == 0) {
    FreeGuarded(block);
    return NULL;
  }
  // A guarded block always moves, even when it shrinks, so that its new end lies at a guard page
  // again; with guarding off it moves to the C library. If both fail, the old block is left
  // untouched for the caller.
  void* moved = GuardedBlock(size, kMinAlignment);
  if (moved == NULL) moved = __libc_malloc(size);
  if (moved == NULL) return NULL;
  memcpy(moved, block, header.bytes < size ? header.bytes : size);
  FreeGuarded(block);
  return moved;
}

void* memalign(size_t alignment, size_t size) {
  Count();
  void* block = GuardedBlock(size, alignment);
  return block != NULL ? block : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  void* block = GuardedBlock(size, alignment);
  return block != NULL ? block : __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  Count();
  void* allocated = GuardedBlock(size, alignment);
  if (allocated == NULL) allocated = __libc_memalign(alignment, size);
  if (allocated == NULL) return ENOMEM;
  *block = allocated;
  return 0;
}

void free(void* block) {
  if (block == NULL) return;
  // The address decides, not t_guarding: a guarded block may be freed after guarding was turned
  // off or by another thread.
  if (InRegion(block)) {
    FreeGuarded(block);
  } else {
    __libc_free(block);
  }
}
