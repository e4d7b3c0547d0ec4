// Global and local memory blocks and the process heap.
//
// A fixed block's handle is its address, as documented; a moveable block's
// handle is a table handle with a lock count. Both are checked on use, so a
// stale handle fails instead of reaching freed memory.
#include "kernel_internal.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// The object behind a moveable handle. It owns data, and size is the length asked for, which may
// be 0 although a byte was allocated.
struct Block {
  void* data = nullptr;
  SIZE_T size = 0;
  unsigned locks = 0;
};

// Maps the address of each live fixed block to its requested size. Membership is what makes an
// address a valid handle, so lock must be held for lookups and changes alike.
struct FixedBlocks {
  std::mutex lock;
  std::unordered_map<void*, SIZE_T> sizes;
};
FixedBlocks& fixed() {
  static FixedBlocks* f = new FixedBlocks;
  return *f;
}

Block* moveable(HGLOBAL h) { return layer::handleAs<Block>(h, layer::HKind::Global); }

// Only looks the address up and does not read the memory behind it, so a stale or foreign pointer
// can be passed.
bool isFixed(HGLOBAL h, SIZE_T* size = nullptr) {
  FixedBlocks& f = fixed();
  std::lock_guard<std::mutex> g(f.lock);
  auto it = f.sizes.find(h);
  if (it == f.sizes.end()) return false;
  if (size) *size = it->second;
  return true;
}

void* allocate(SIZE_T n, bool zero) {
  // At least one byte, so a zero-sized block still has a distinct address.
  return zero ? std::calloc(1, n ? n : 1) : std::malloc(n ? n : 1);
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T n) {
  long v;
  if (kernel::injectedFailure("GlobalAlloc", 0, &v)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* p = allocate(n, flags & GMEM_ZEROINIT);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A fixed block is entered in the table under its address; a moveable one gets a Block and a
  // table handle instead.
  if (!(flags & GMEM_MOVEABLE)) {
    FixedBlocks& f = fixed();
    std::lock_guard<std::mutex> g(f.lock);
    f.sizes[p] = n;
    return p;
  }
  auto* b = new Block{p, n, 0};
  HGLOBAL h = layer::handleMake<HGLOBAL>(layer::HKind::Global, b);
  if (!h) {
    std::free(p);
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  return h;
}

LPVOID WINAPI GlobalLock(HGLOBAL h) {
  long v;
  if (kernel::injectedFailure("GlobalLock", 0, &v)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (Block* b = moveable(h)) {
    b->locks++;
    return b->data;
  }
  if (h && isFixed(h)) return h;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL WINAPI GlobalUnlock(HGLOBAL h) {
  if (Block* b = moveable(h)) {
    if (b->locks == 0) {
      SetLastError(ERROR_NOT_LOCKED_HERE);
      return FALSE;
    }
    // TRUE means still locked. After two GlobalLock calls the first unlock returns TRUE and the
    // second returns FALSE with NO_ERROR, which marks success rather than failure.
    if (--b->locks) return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
  }
  if (h && isFixed(h)) {
    // Fixed blocks carry no lock count, so unlocking one gives the same answer as releasing a last
    // lock.
    SetLastError(NO_ERROR);
    return FALSE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// Returns null on success and h itself on failure; a null h counts as success. The lock count is
// not consulted.
HGLOBAL WINAPI GlobalFree(HGLOBAL h) {
  if (!h) return nullptr;
  if (Block* b = moveable(h)) {
    layer::handleFree(reinterpret_cast<uintptr_t>(h));
    std::free(b->data);
    delete b;
    return nullptr;
  }
  {
    FixedBlocks& f = fixed();
    std::lock_guard<std::mutex> g(f.lock);
    auto it = f.sizes.find(h);
    if (it != f.sizes.end()) {
      // Erased before the memory is freed, and under the lock: once freed, the address may be
      // handed to another thread, whose GlobalAlloc would then enter it anew.
      f.sizes.erase(it);
      std::free(h);
      return nullptr;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return h;
}

SIZE_T WINAPI GlobalSize(HGLOBAL h) {
  if (Block* b = moveable(h)) return b->size;
  SIZE_T n = 0;
  if (h && isFixed(h, &n)) return n;
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

// The moveable and zero-init flags have the same values in the local and global sets, so flags
// pass through unchanged.
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T n) { return GlobalAlloc(flags, n); }
HLOCAL WINAPI LocalFree(HLOCAL h) { return GlobalFree(h); }

namespace {
// Only its address matters: validHeap accepts a handle that leads back to this object.
int g_heapObject;
HANDLE processHeap() {
  static HANDLE h = layer::handleMake<HANDLE>(layer::HKind::Heap, &g_heapObject);
  return h;
}
bool validHeap(HANDLE h) { return h && layer::handleAs<int>(h, layer::HKind::Heap) == &g_heapObject; }
}  // namespace

HANDLE WINAPI GetProcessHeap(void) { return processHeap(); }

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T n) {
  if (!validHeap(heap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Heap blocks are not entered in the fixed table, so the Global functions do not accept them as
  // handles.
  void* p = allocate(n, flags & HEAP_ZERO_MEMORY);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID p) {
  if (!validHeap(heap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // free ignores null, so freeing a null pointer succeeds.
  std::free(p);
  return TRUE;
}
