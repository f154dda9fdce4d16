// Installing and verifying a package file beside the program, one payload at a time.
#include <memory>
#include <new>
#include <vector>

#include "engine/FilePasses.h"
#include "package/DecodeAhead.h"
#include "platform/File.h"

namespace tess {

bool FilePasses::ProcessPackageFile(const PackageFile& file, bool install, bool keepExisting,
                                    bool verify, bool checkDates) {
  std::unique_ptr<platform::File> stream = packageFiles_.OpenPackageFile(file.baseName);
  if (!stream) {
    return false;
  }
  return ProcessPackageFile(file, std::move(stream), install, keepExisting, verify, checkDates);
}

bool FilePasses::ProcessPackageFile(const PackageFile& file, std::unique_ptr<platform::File> stream,
                                    bool install, bool keepExisting, bool verify, bool checkDates) {
  if (!stream) {
    failures_.RecordFailure("File %s couldn't be opened", file.baseName);
    return false;
  }
  // Payloads lie back to back in table order; each is used before the next is taken. With more
  // than one worker the next ones are read and decoded meanwhile, within the look-ahead's budget:
  // by the action's look-ahead when it was given this file's stream with the plan (then already
  // while the packages before it were written), else by one of this file's own. With one
  // worker, each is read and decoded when it is needed, so memory stays bounded by the largest
  // payload.
  const uint32_t count = file.descriptors != nullptr ? file.count : 0;
  const unsigned workers = DecodeWorkerCount();
  DecodeAhead* shared = image_.LookAhead();
  if (shared != nullptr && !(count > 0 && shared->Scheduled(&file.descriptors[0]))) {
    shared = nullptr;
  }
  std::unique_ptr<DecodeAhead> own;
  uint32_t offset = 0;
  if (shared == nullptr && workers > 1 && count > 1) {
    // Without the memory to plan the look-ahead, or without a thread for it, each payload is
    // read and decoded when it is needed, as with one worker.
    try {
      own = std::make_unique<DecodeAhead>(workers, kDecodeAheadBudget, stream.get());
      std::vector<DecodeAhead::Job> jobs;
      for (uint32_t i = 0; i < count; ++i) {
        const PackageDescriptor& d = file.descriptors[i];
        jobs.push_back(
            {&d, nullptr, offset, d.payloadSize, {d.digest, d.key, d.iv, d.unpackedSize}});
        offset += d.payloadSize;
      }
      own->Schedule(jobs);
    } catch (const std::bad_alloc&) {
      own.reset();
    }
    if (own != nullptr && own->Workers() == 0) {
      own.reset();
    }
    offset = 0;
  }
  DecodeAhead* ahead = shared != nullptr ? shared : own.get();
  bool ok = true;
  for (uint32_t i = 0; ok && i < count; ++i) {
    const PackageDescriptor& descriptor = file.descriptors[i];
    const bool decodedAhead = ahead != nullptr && ahead->Scheduled(&descriptor);
    if (!decodedAhead && shared != nullptr) {
      // No longer scheduled there: no worker may read the stream while this thread does.
      shared->Forget(stream.get());
      shared = nullptr;
      ahead = nullptr;
    }
    bool shortOfMemory = false;
    ok = decodedAhead && image_.TakeDecodedChunk(*ahead, descriptor, offset, shortOfMemory);
    if (shortOfMemory) {
      // No memory for it even on this thread, while the look-ahead's workers and what they
      // decoded hold theirs: from here on without it, each payload decoded when it is needed.
      if (shared != nullptr) {
        shared->Forget(stream.get());
        shared = nullptr;
        image_.DropLookAhead();
      }
      own.reset();
      ahead = nullptr;
    }
    if (!decodedAhead || shortOfMemory) {
      ok = image_.LoadPackageChunk(stream.get(), offset, descriptor.payloadSize, descriptor.digest,
                                   descriptor.key, descriptor.iv, descriptor.unpackedSize);
    }
    offset += descriptor.payloadSize;
    if (ok && install) {
      ok = CopyAllFiles(keepExisting);
    }
    if (ok && verify) {
      ok = CompareAllFiles(checkDates);
    }
  }
  // The workers read the stream: they are done with it before it is closed.
  if (shared != nullptr) {
    shared->Forget(stream.get());
  }
  own.reset();
  // A stream only read from: its close cannot lose anything worth a failure text.
  stream->Close();
  return ok;
}

bool FilePasses::VerifyPackageFile(const PackageFile& file, bool checkDates) {
  return ProcessPackageFile(file, false, false, true, checkDates);
}

}  // namespace tess
