#include "package/DecodeCores.h"

#include <algorithm>
#include <atomic>

#include "package/DecodeAhead.h"
#include "package/DecodeMemory.h"
#include "package/JoinableLoops.h"

namespace tess {

namespace {

std::atomic<unsigned> g_counted{0};      // threads decoding and cores borrowed
std::atomic<uint64_t> g_helperBytes{0};  // held by the borrowed cores' helpers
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
    CoreCameFree();
  }
}

bool CoreIdle() {
  return g_counted.load() < DecodeWorkerCount();
}

uint64_t BlockHelperBytes(int level) {
  return DecoderStateBytes(level) + static_cast<uint64_t>(level) * 110000 + 4096;
}

BorrowedCores::BorrowedCores(unsigned wanted, uint64_t bytesEach) {
  // The memory first: what it allows bounds the cores asked for.
  uint64_t held = g_helperBytes.load();
  for (;;) {
    const uint64_t room = held < kBlockHelperBudget ? kBlockHelperBudget - held : 0;
    const uint64_t allowed = bytesEach > 0 ? room / bytesEach : wanted;
    wanted = static_cast<unsigned>(std::min<uint64_t>(wanted, allowed));
    if (wanted == 0) {
      return;
    }
    if (g_helperBytes.compare_exchange_weak(held, held + wanted * bytesEach)) {
      break;
    }
  }
  const uint64_t reserved = wanted * bytesEach;
  const unsigned cores = DecodeWorkerCount();
  unsigned counted = g_counted.load();
  for (;;) {
    const unsigned idle = counted < cores ? cores - counted : 0;
    const unsigned take = std::min(wanted, idle);
    if (take == 0 || g_counted.compare_exchange_weak(counted, counted + take)) {
      count_ = take;
      bytes_ = take * bytesEach;
      g_helperBytes -= reserved - bytes_;
      return;
    }
  }
}

BorrowedCores::~BorrowedCores() {
  g_counted -= count_;
  g_helperBytes -= bytes_;
  if (count_ > 0) {
    CoreCameFree();
  }
}

}  // namespace tess
