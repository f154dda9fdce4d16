// The working state every procedure shares: the package held, the destination table, the
// failure texts, the progress counters, the package directory and the platform kind, with the
// four hooks through which the copy and compare passes report.
//
// One class, defined by several folders: core/ (construction, failure texts, progress, platform
// kind, default hooks), package/ (decoding, lookups, package files), engine/ (destinations,
// copy and compare passes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Compiler.h"
#include "core/ContentBlock.h"
#include "core/PackageDescriptor.h"

namespace tess {

namespace platform {
class File;
}

enum class DecodeFault : uint8_t;
struct EntryView;
struct DecodedContent;
class DecodeAhead;

enum class PlatformKind : uint8_t {
  DosExtender = 0,
  Windows95 = 1,
  Windows98 = 2,  // 98 or Me
  WindowsNT = 3,
};

enum DestinationMode : uint8_t {
  CreateMissing = 0,  // create the directory when missing, then require it
  VerifyOnly = 1,     // the directory must exist
  RegisterOnly = 2,   // record the path, touch nothing (any value from 2 up)
};

constexpr int kSlotCount = 256;
constexpr int kFailureTextSize = 256;  // 255 characters and the NUL
constexpr int kPackageDirectorySize = 260;
constexpr int32_t kNoCursor = 0x7FFFFFFF;

class InstallerCore {
 public:
  InstallerCore();
  virtual ~InstallerCore();
  InstallerCore(const InstallerCore&) = delete;
  InstallerCore& operator=(const InstallerCore&) = delete;

  // Hooks, in slot order.
  virtual bool OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                          uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                          uint32_t totalBytes);
  virtual bool OnWriteError();
  virtual bool OnCompareError();
  virtual bool OnReadError();
  // Between pieces of long work that write no file (the digest pass, after every payload): the
  // screen keeps its window alive here as OnProgress does after every file. Does nothing here.
  virtual void OnLongWork();

  // Failure texts: the first failure since ClearFailure, and the newest.
  void RecordFailure(const char* format, ...) TESS_PRINTF_FORMAT(2, 3);
  void ClearFailure();
  bool HasFailure() const { return failureText_[0] != '\0'; }
  const char* FailureText() const { return failureText_; }
  const char* LastMessage() const { return lastMessage_; }

  // Progress counters.
  void SetProgressTotal(uint32_t bytes);
  uint32_t BytesDone() const { return bytesDone_; }
  uint32_t ByteTotal() const { return byteTotal_; }
  uint32_t FilesDone() const { return filesDone_; }

  PlatformKind Platform() const { return platformKind_; }
  uint32_t StartTime() const { return startTime_; }

  // --- package store (package/) ---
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
  // the stream the digest pass kept for it (a file with none is read when it is processed).
  struct DecodeAheadStep {
    const PackageDescriptor* builtin = nullptr;
    const PackageFile* file = nullptr;
  };
  void DecodeAheadOf(const std::vector<DecodeAheadStep>& steps, size_t keep = 0);
  bool GetEntry(int32_t index, const uint8_t** fileBytes, uint32_t* fileSize, const char** name,
                uint32_t* fileTime = nullptr, uint8_t* destinationSlot = nullptr);
  bool FindEntry(const char* wantedName, const uint8_t** fileBytes, uint32_t* fileSize,
                 const char** name, uint32_t* fileTime = nullptr,
                 uint8_t* destinationSlot = nullptr);
  int32_t EntryCount() const { return entryCount_; }
  uint32_t ContentLength() const { return contentLength_; }
  const ContentBlock& Content() const { return content_; }
  // For tools, tests and fuzzers that hold encoded payload bytes of their own (pack_tess reads
  // them from its output folder): decodes them into the package image with the failure texts
  // of LoadPackage. The bytes are copied; the payload offset of the load is 0.
  bool LoadPayload(const uint8_t* bytes, uint32_t size, const uint8_t digest[16],
                   const uint8_t key[32], const uint8_t iv[8], uint32_t unpackedSize);
  // Takes `length` bytes as already deciphered and unpacked content and counts its records, as
  // the last check of every load does. Records no failure text.
  bool LoadRawContent(const uint8_t* bytes, uint32_t length);

  // The newest load of a payload (LoadPackage, LoadPackageChunk, LoadPayload): whether it failed,
  // and where its payload lies (in the built-in blob, or in the package file), for support staff.
  bool LastLoadFailed() const { return lastLoadFailed_; }
  uint32_t LastPayloadOffset() const { return lastPayloadOffset_; }

  void SetPackageDirectory(const char* path);
  const char* PackageDirectory() const { return packageDirectory_; }
  // Takes the stream kept for `baseName` when there is one, else opens the file.
  std::unique_ptr<platform::File> OpenPackageFile(const char* baseName);
  // Keeps a package file open for the next OpenPackageFile of the same name (the digest pass
  // hands its stream to the apply), so that an action opens each package file once and installs
  // the very bytes whose digests it checked. DropKeptPackageFiles closes what was not taken.
  void KeepPackageFile(const char* baseName, std::unique_ptr<platform::File> file);
  void DropKeptPackageFiles();
  bool PackageFileExists(const char* baseName);
  bool LoadPackageChunk(platform::File* file, uint32_t offset, uint32_t size,
                        const uint8_t digest[16], const uint8_t key[32], const uint8_t iv[8],
                        uint32_t unpackedSize);
  bool ProcessPackageFile(const PackageFile& file, bool install, bool keepExisting, bool verify,
                          bool checkDates);
  bool VerifyPackageFile(const PackageFile& file, bool checkDates);

  // --- destinations, copy and compare (engine/) ---
  bool SetDestination(uint8_t slot, const char* directory, DestinationMode mode);
  const char* Destination(uint8_t slot) const;  // null when the table or the slot is empty
  bool HasDestinationTable() const { return slots_ != nullptr; }
  // A shell folder that its caller found gone and has already reported: the compare pass passes
  // over the entries of its slot (counting them) instead of failing the package on each one.
  // A later successful SetDestination of the slot clears it.
  void SetSlotReportedGone(uint8_t slot, bool gone) { reportedGone_[slot] = gone; }

  bool WriteEntryFile(const char* path, const uint8_t* bytes, uint32_t size, uint32_t fileTime,
                      bool keepExisting);
  bool CopyAllFiles(bool keepExisting);
  bool InstallPackage(const PackageDescriptor* descriptor, bool keepExisting);
  bool CopyNamedFile(const char* name, const char* newName, bool keepExisting);

  bool CompareEntryFile(const char* path, const uint8_t* bytes, uint32_t size, bool checkDates,
                        uint32_t fileTime);
  bool CompareAllFiles(bool checkDates);
  bool VerifyPackage(const PackageDescriptor* descriptor, bool checkDates);

 private:
  void ResetImage();  // entry count 0, no cursor: the first step of every load
  // package/: decodes the encoded payload that the content holds, in place, into the package
  // content (digest, decipher, decompress, count the records), recording the failure text of
  // the step that refuses it. Every load of encoded bytes ends here or in TakeDecoded.
  bool DecodePackage(const uint8_t digest[16], const uint8_t key[32], const uint8_t iv[8],
                     uint32_t unpackedSize);
  // package/: counts the records of the content; false, with 0, when they do not parse to its end.
  bool ValidateContent(int32_t* entryCount);
  // package/: makes a decoded payload the package image, recording the fault's failure text.
  bool TakeDecoded(DecodeFault fault, DecodedContent&& decoded);
  // package/: DecodeAheadOf with `workers`, which may run out of memory (std::bad_alloc).
  void ScheduleAhead(const std::vector<DecodeAheadStep>& steps, size_t keep, unsigned workers);
  // package/: LoadPackageChunk over a payload that `ahead` read and decoded.
  // When `ahead` found no memory for it even on this thread, sets `shortOfMemory` and records
  // nothing, for the caller to load it again without its look-ahead.
  bool TakeDecodedChunk(DecodeAhead& ahead, const PackageDescriptor& descriptor, uint32_t offset,
                        bool& shortOfMemory);
  // package/: LoadPackageChunk's end after a failed seek or read.
  bool ChunkUnreadable(uint32_t offset, uint32_t size);
  // package/: ends the look-ahead of DecodeAheadOf (its workers, what it decoded), for a load that
  // found no memory while it held its own.
  void DropLookAhead();
  // The stream kept for `baseName`, still kept; null when there is none.
  platform::File* KeptStream(const char* baseName);
  const uint8_t* ContentEnd() const;
  // engine/: counts one processed entry and asks OnProgress whether to go on.
  bool CountEntry(int32_t entryIndex, uint32_t step, uint32_t& packageBytesDone);
  // engine/: the walk the copy and compare passes share. `visit` gets every entry that has a
  // slot, with its destination path; false from it ends the pass with false. Every entry,
  // slot 0 included, is counted; an OnProgress that answers false records `abortedText`. With
  // `passOverGone`, the entries of a slot reported gone are counted but not visited.
  using EntryVisitor = std::function<bool(const char* path, const EntryView& entry)>;
  bool WalkEntries(const char* abortedText, bool passOverGone, const EntryVisitor& visit);

  // Package image.
  ContentBlock content_;
  uint32_t contentLength_ = 0;
  int32_t entryCount_ = 0;
  int32_t cursorIndex_ = kNoCursor;
  const uint8_t* cursorEntry_ = nullptr;

  char failureText_[kFailureTextSize] = {};
  char lastMessage_[kFailureTextSize] = {};

  uint32_t startTime_ = 0;
  std::unique_ptr<std::array<std::unique_ptr<char[]>, kSlotCount>> slots_;
  std::array<bool, kSlotCount> reportedGone_{};
  PlatformKind platformKind_ = PlatformKind::WindowsNT;
  uint32_t bytesDone_ = 0;
  uint32_t byteTotal_ = 1;
  uint32_t filesDone_ = 0;
  char packageDirectory_[kPackageDirectorySize] = {};
  const ProductStore* store_ = nullptr;
  bool lastLoadFailed_ = false;
  // Built-in packages decoded ahead (shared only so that core needs no complete type).
  std::shared_ptr<DecodeAhead> builtinAhead_;
  uint32_t lastPayloadOffset_ = 0;
  struct KeptPackageFile {
    const char* baseName = nullptr;  // the store's name of the file
    std::unique_ptr<platform::File> file;
  };
  std::array<KeptPackageFile, kPackageFileCount> keptFiles_;
};

}  // namespace tess
