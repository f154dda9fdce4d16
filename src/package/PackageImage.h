// The decoded package the passes work on: its content and records, the lookups over them, the
// loads that fill it (a built-in package, one payload of a package file, bytes of a tool's own)
// and the decoding ahead that makes those loads find their payloads decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ContentBlock.h"
#include "core/FailureLog.h"
#include "core/PackageDescriptor.h"
#include "core/PassHooks.h"
#include "package/EntryDigest.h"
#include "package/Record.h"

namespace tess {

namespace platform {
class File;
}

enum class DecodeFault : uint8_t;
struct DecodedContent;
class DecodeAhead;

constexpr int32_t kNoCursor = 0x7FFFFFFF;

class PackageImage {
 public:
  // Failures are recorded in `failures`; an unreadable payload of a package file asks
  // `hooks.OnReadError` whether to go on. Both must outlive the image.
  PackageImage(FailureLog& failures, PassHooks& hooks);
  ~PackageImage();  // the look-ahead's workers stop first
  PackageImage(const PackageImage&) = delete;
  PackageImage& operator=(const PackageImage&) = delete;

  // Where built-in payload offsets resolve; the program uses the product it was built with.
  void UseProductStore(const ProductStore* store) { store_ = store; }
  const ProductStore* Store() const { return store_; }

  bool LoadPackage(const PackageDescriptor* descriptor);
  // Starts decoding these built-in packages on worker threads (TESS_THREADS), in the order they
  // will be loaded, so that LoadPackage finds them decoded. Replaces the previous list; what was
  // decoded for it and is listed again is kept. The first `keep` stay decoded after their load,
  // for the next one. Does nothing with one worker.
  void DecodeAheadOf(const PackageDescriptor* const* descriptors, size_t count, size_t keep = 0);
  // One step of such a list: a built-in package, or every payload of a package file, read from
  // `stream` (a file without one is read when it is processed). The stream stays open until
  // ForgetStream is told of it or the list is replaced by one without it.
  struct DecodeAheadStep {
    const PackageDescriptor* builtin = nullptr;
    const PackageFile* file = nullptr;
    platform::File* stream = nullptr;
  };
  void DecodeAheadOf(const std::vector<DecodeAheadStep>& steps, size_t keep = 0);
  // Drops what is decoded ahead from `stream` and waits for the workers reading it, so that it
  // can be closed.
  void ForgetStream(const platform::File* stream);

  // The first record named `wantedName` (ignoring A-Z case) of built-in package `descriptor`,
  // read from the first records of its content while a look-ahead worker still decodes the rest:
  // its file time into `fileTime`. False when that cannot be known before the whole content is
  // (no worker decodes it now, or the name lies in no record before the decode ends): LoadPackage
  // then answers. The first records count only once the payload's digest matched, and only as
  // records that pass the content's rules; the image itself is left as it is.
  bool PeekFirstRecordTime(const PackageDescriptor* descriptor, const char* wantedName,
                           uint32_t& fileTime);
  // The same wait, for no record: true once the digest of `descriptor`'s payload matched; false
  // when that is not known before the decode ends.
  bool PeekPayloadIntact(const PackageDescriptor* descriptor);

  // The record at `index`, or at the first name equal to `wantedName` ignoring A-Z case.
  std::optional<EntryView> GetEntry(int32_t index);
  std::optional<EntryView> FindEntry(const char* wantedName);
  int32_t EntryCount() const { return entryCount_; }
  uint32_t ContentLength() const { return contentLength_; }
  const ContentBlock& Content() const { return content_; }
  // For tools, tests and fuzzers that hold encoded payload bytes of their own (pack_tess reads
  // them from its output folder): decodes them into the image with the failure texts of
  // LoadPackage. The bytes are copied; the payload offset of the load is 0.
  bool LoadPayload(const uint8_t* bytes, uint32_t size, const uint8_t digest[16],
                   const uint8_t key[32], const uint8_t iv[8], uint32_t unpackedSize);
  // Takes `length` bytes as already deciphered and unpacked content and counts its records, as
  // the last check of every load does. Records no failure text.
  bool LoadRawContent(const uint8_t* bytes, uint32_t length);

  // One payload of a package file, read from `file` at `offset`.
  bool LoadPackageChunk(platform::File* file, uint32_t offset, uint32_t size,
                        const uint8_t digest[16], const uint8_t key[32], const uint8_t iv[8],
                        uint32_t unpackedSize);
  // The look-ahead that DecodeAheadOf started; null without one.
  DecodeAhead* LookAhead() { return ahead_.get(); }
  // LoadPackageChunk over a payload that `ahead` read and decoded.
  // When `ahead` found no memory for it even on this thread, sets `shortOfMemory` and records
  // nothing, for the caller to load it again without its look-ahead.
  bool TakeDecodedChunk(DecodeAhead& ahead, const PackageDescriptor& descriptor, uint32_t offset,
                        bool& shortOfMemory);
  // Ends the look-ahead of DecodeAheadOf (its workers, what it decoded), for a load that found no
  // memory while it held its own.
  void DropLookAhead();

  // From now on, every built-in package loaded whole notes the digest of its last record that
  // writes `name` (compared ignoring A-Z case) in `slot`, or that it has none. Built-in payloads
  // cannot change while the program runs, so what a package noted stays true, and a later search
  // for that file (FindInstalledEntry, after Install has loaded every product package) needs no
  // second decode. One name at a time: another forgets what was noted.
  void KeepEntryDigests(uint8_t slot, const char* name);
  // What `descriptor` noted for that slot and name: null when it was not loaded since they were
  // given (or they are others); else `found` says whether it has such a record.
  struct KeptEntryDigest {
    bool found = false;
    EntryDigest digest;
  };
  const KeptEntryDigest* KeptEntryDigestOf(const PackageDescriptor* descriptor, uint8_t slot,
                                           const char* name) const;

  // The newest load of a payload (LoadPackage, LoadPackageChunk, LoadPayload): whether it failed,
  // and where its payload lies (in the built-in blob, or in the package file), for support staff.
  bool LastLoadFailed() const { return lastLoadFailed_; }
  uint32_t LastPayloadOffset() const { return lastPayloadOffset_; }

 private:
  void ResetImage();  // entry count 0, no cursor: the first step of every load
  // Decodes the encoded payload that the content holds, in place, into the package content
  // (digest, decipher, decompress, count the records), recording the failure text of the step
  // that refuses it. Every load of encoded bytes ends here or in TakeDecoded.
  bool DecodePackage(const uint8_t digest[16], const uint8_t key[32], const uint8_t iv[8],
                     uint32_t unpackedSize);
  // Counts the records of the content; false, with 0, when they do not parse to its end.
  bool ValidateContent(int32_t* entryCount);
  // Makes a decoded payload the package image, recording the fault's failure text.
  bool TakeDecoded(DecodeFault fault, DecodedContent&& decoded);
  // DecodeAheadOf with `workers`, which may run out of memory (std::bad_alloc).
  void ScheduleAhead(const std::vector<DecodeAheadStep>& steps, size_t keep, unsigned workers);
  // LoadPackageChunk's end after a failed seek or read.
  bool ChunkUnreadable(uint32_t offset, uint32_t size);
  const uint8_t* ContentEnd() const;
  // KeepEntryDigests' note for the built-in package just loaded.
  void NoteEntryDigest(const PackageDescriptor* descriptor);

  FailureLog& failures_;
  PassHooks& hooks_;
  ContentBlock content_;
  uint32_t contentLength_ = 0;
  int32_t entryCount_ = 0;
  int32_t cursorIndex_ = kNoCursor;
  const uint8_t* cursorEntry_ = nullptr;
  const ProductStore* store_ = nullptr;
  bool lastLoadFailed_ = false;
  uint32_t lastPayloadOffset_ = 0;
  struct EntryNotes {
    bool active = false;
    uint8_t slot = 0;
    std::string name;
    std::vector<std::pair<const PackageDescriptor*, KeptEntryDigest>> kept;
  };
  EntryNotes entryNotes_;
  std::unique_ptr<DecodeAhead> ahead_;  // last: its workers read the store and the streams
};

}  // namespace tess
