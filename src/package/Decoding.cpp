// Loading a built-in package into the package image, and its decoding over the pure steps.
#include <memory>
#include <new>
#include <vector>

#include "package/DecodeAhead.h"
#include "package/PackageImage.h"
#include "package/PayloadCheck.h"
#include "package/PayloadDecode.h"

namespace tess {

bool PackageImage::LoadPackage(const PackageDescriptor* descriptor) {
  ResetImage();
  // What the image held goes before the next is decoded or taken, not after: the look-ahead
  // counts what was taken until the next take, so two contents are never held by this thread.
  content_.Reset();
  lastLoadFailed_ = true;
  lastPayloadOffset_ = descriptor != nullptr ? descriptor->payload : 0;
  if (descriptor == nullptr || !PayloadInStore(store_, *descriptor)) {
    failures_.RecordFailure("Invalid pkdata");
    return false;
  }
  const PayloadKeys keys{descriptor->digest, descriptor->key, descriptor->iv,
                         descriptor->unpackedSize};
  if (ahead_ != nullptr) {
    DecodeAhead::Result ahead;
    if (!ahead_->Take(descriptor, ahead)) {
      ahead.decoded.content.Assign(store_->payloads + descriptor->payload, descriptor->payloadSize);
      ahead.fault =
          descriptor->payloadSize > 0 && !ahead.decoded.content.HasBytes()
              ? DecodeFault::OutOfMemory
              : DecodePayload(keys, ahead.decoded, store_->payloads + descriptor->payload);
    }
    if (ahead.fault != DecodeFault::OutOfMemory) {
      lastLoadFailed_ = !TakeDecoded(ahead.fault, std::move(ahead.decoded));
      if (!lastLoadFailed_) {
        NoteEntryDigest(descriptor);
      }
      return !lastLoadFailed_;
    }
    // Short of memory on this thread too, while the look-ahead's workers and what they decoded
    // hold theirs: without the look-ahead, once more, as one thread alone decodes.
    ahead = DecodeAhead::Result();
    DropLookAhead();
  }
  if (descriptor->payloadSize > 0) {
    content_.Assign(store_->payloads + descriptor->payload, descriptor->payloadSize);
  }
  lastLoadFailed_ =
      !DecodePackage(descriptor->digest, descriptor->key, descriptor->iv, descriptor->unpackedSize);
  if (!lastLoadFailed_) {
    NoteEntryDigest(descriptor);
  }
  return !lastLoadFailed_;
}

void PackageImage::DecodeAheadOf(const PackageDescriptor* const* descriptors, size_t count,
                                 size_t keep) {
  try {
    std::vector<DecodeAheadStep> steps;
    for (size_t i = 0; i < count; ++i) {
      steps.push_back({descriptors[i], nullptr, nullptr});
    }
    DecodeAheadOf(steps, keep);
  } catch (const std::bad_alloc&) {
    // No look-ahead then: each package is decoded when it is loaded.
  }
}

void PackageImage::DecodeAheadOf(const std::vector<DecodeAheadStep>& steps, size_t keep) {
  const unsigned workers = DecodeWorkerCount();
  if (workers <= 1) {
    return;
  }
  try {
    ScheduleAhead(steps, keep, workers);
  } catch (const std::bad_alloc&) {
    // Nothing is looked ahead at: what was scheduled is dropped (the packages being decoded are
    // finished first), and each package is decoded when it is loaded.
    if (ahead_ != nullptr) {
      ahead_->Schedule({});
    }
  }
}

void PackageImage::ScheduleAhead(const std::vector<DecodeAheadStep>& steps, size_t keep,
                                 unsigned workers) {
  if (ahead_ == nullptr) {
    ahead_ = std::make_unique<DecodeAhead>(workers, kDecodeAheadBudget);
  }
  std::vector<DecodeAhead::Job> jobs;
  for (size_t i = 0; i < steps.size(); ++i) {
    const PackageDescriptor* d = steps[i].builtin;
    // One that cannot be read from the store is left to LoadPackage, which says so.
    if (d != nullptr && PayloadInStore(store_, *d)) {
      jobs.push_back({d,
                      store_->payloads + d->payload,
                      d->payload,
                      d->payloadSize,
                      {d->digest, d->key, d->iv, d->unpackedSize},
                      i < keep});
    }
    platform::File* stream = steps[i].file != nullptr ? steps[i].stream : nullptr;
    if (stream != nullptr && steps[i].file->descriptors != nullptr) {
      // Payloads lie back to back in table order.
      uint32_t offset = 0;
      for (uint32_t n = 0; n < steps[i].file->count; ++n) {
        const PackageDescriptor& p = steps[i].file->descriptors[n];
        jobs.push_back({&p,
                        nullptr,
                        offset,
                        p.payloadSize,
                        {p.digest, p.key, p.iv, p.unpackedSize},
                        false,
                        stream});
        offset += p.payloadSize;
      }
    }
  }
  ahead_->Schedule(jobs);
}

void PackageImage::ForgetStream(const platform::File* stream) {
  if (ahead_ != nullptr && stream != nullptr) {
    ahead_->Forget(stream);
  }
}

void PackageImage::DropLookAhead() {
  // Its workers are waited for; the streams they read stay open, and every load from now on is
  // decoded when it is needed.
  ahead_.reset();
}

bool PackageImage::DecodePackage(const uint8_t digest[16], const uint8_t key[32],
                                 const uint8_t iv[8], uint32_t unpackedSize) {
  // Whatever the content held before, its records and the cursor into them are gone now.
  ResetImage();
  DecodedContent decoded;
  decoded.content = std::move(content_);
  content_ = ContentBlock();
  const DecodeFault fault = DecodePayload({digest, key, iv, unpackedSize}, decoded);
  return TakeDecoded(fault, std::move(decoded));
}

bool PackageImage::TakeDecoded(DecodeFault fault, DecodedContent&& decoded) {
  ResetImage();
  content_ = std::move(decoded.content);
  contentLength_ = decoded.contentLength;
  switch (fault) {
    case DecodeFault::None:
      entryCount_ = decoded.entryCount;
      return true;
    case DecodeFault::NoBytes:
    case DecodeFault::OutOfMemory:
    case DecodeFault::Stopped:  // never taken: only a look-ahead that is ending stops a decode
      failures_.RecordFailure("Not enough memory");
      break;
    case DecodeFault::Checksum:
      failures_.RecordFailure("Data checksum error");
      break;
    case DecodeFault::Decipher:
      failures_.RecordFailure("Data decoding error");
      break;
    case DecodeFault::Decompress:
      failures_.RecordFailure("Data uncompression error");
      break;
    case DecodeFault::Validate:
      failures_.RecordFailure("Data validation error");
      break;
  }
  return false;
}

}  // namespace tess
