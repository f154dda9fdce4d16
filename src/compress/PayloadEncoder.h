// The packaging side of the payload format: content -> (bzip2 or stored) -> length frame ->
// Blowfish-CBC -> MD5. Used by pack_tess and by tests that need real payloads.
#pragma once

#include <cstdint>
#include <vector>

#include "core/PackageDescriptor.h"

namespace tess {

class Bzip2BlockPool;

struct FileRecord {
  std::vector<uint8_t> bytes;  // file contents
  uint32_t fileTime = 0;
  uint8_t destinationSlot = 0;
  const char* name = "";  // 1..128 characters
};

// Appends one FileEntry record to a content.
void AppendRecord(std::vector<uint8_t>& content, const char* name, uint32_t fileTime,
                  uint8_t destinationSlot, const uint8_t* bytes, uint32_t size);
// Appends a record whose `size` file bytes the caller then writes where the answer points, so a
// file can be read straight into the content.
uint8_t* AppendRecordSpace(std::vector<uint8_t>& content, const char* name, uint32_t fileTime,
                           uint8_t destinationSlot, uint32_t size);

// Encodes a content into a payload. Compresses with bzip2 unless that does not make it smaller,
// in which case the content is stored. Fills payloadSize, digest, key, iv and unpackedSize of
// `descriptor` (payload is left for the caller). With `blocks`, the bzip2 blocks are compressed
// on its threads; the payload is the same bytes either way.
bool EncodePayload(const std::vector<uint8_t>& content, const uint8_t key[32], const uint8_t iv[8],
                   std::vector<uint8_t>& payload, PackageDescriptor& descriptor,
                   Bzip2BlockPool* blocks = nullptr);

}  // namespace tess
