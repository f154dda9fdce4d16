/*
 * Keeps one count of decoding threads and borrowed cores for the whole program. DecodingThread
 * raises it whatever its value, while BorrowedCores only fills the gap up to DecodeWorkerCount().
 */
#include "package/DecodeCores.h"

#include <algorithm>
#include <atomic>

#include "package/DecodeAhead.h"

namespace tess {

namespace {

std::atomic<unsigned> g_counted{0};  // threads decoding and cores borrowed
thread_local bool t_counted = false;

}  // namespace

DecodingThread::DecodingThread() {
  if (!t_counted) {
    t_counted = true;
    counted_ = true;
    ++g_counted;
  }
}

DecodingThread::~DecodingThread() {
  if (counted_) {
    --g_counted;
    t_counted = false;
  }
}

BorrowedCores::BorrowedCores(unsigned wanted) {
  const unsigned cores = DecodeWorkerCount();
  unsigned counted = g_counted.load();
  for (;;) {
    const unsigned idle = counted < cores ? cores - counted : 0;
    const unsigned take = std::min(wanted, idle);
    if (take == 0) {
      return;
    }
    // A failed exchange reloads `counted`, so the idle cores are worked out afresh: of 8 with 6
    // counted, a wish for 4 takes 2.
    if (g_counted.compare_exchange_weak(counted, counted + take)) {
      count_ = take;
      return;
    }
  }
}

BorrowedCores::~BorrowedCores() {
  g_counted -= count_;
}

}  // namespace tess
