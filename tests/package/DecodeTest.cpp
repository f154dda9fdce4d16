/*
 * Packs test content into payloads, damages some on purpose, and loads them through a package
 * image or straight through DecodePayload. A load passes the digest, the deciphering with its
 * frame check, the decompression and the record check in turn, and the failure text tells which of
 * them refused. To reach a later stage, a case has to keep the earlier ones satisfied, so damage
 * is done before sealing or the digest is taken again afterwards. The image keeps its first
 * failure text until it is cleared, which is why nearly every case starts with a fresh ImageState.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Bzip2Reference.h"
#include "ImageState.h"
#include "TestPackage.h"
#include "package/Md5.h"
#include "package/PayloadDecode.h"
#include "package/WorkChunks.h"
#include "package/WorkerThreads.h"

namespace tess {
namespace {

using testing::Bytes;
using testing::Payload;

// The store is attached for this one load only. A test that calls LoadPackage on the same core
// afterwards has to attach a store again, or it gets "Invalid pkdata" instead of the fault it is
// after.
bool LoadFrom(testing::ImageState& core, const Payload& p) {
  testing::TestStore ts;
  const PackageDescriptor* d = ts.Add(p);
  core.image.UseProductStore(ts.Store());
  const bool ok = core.image.LoadPackage(d);
  core.image.UseProductStore(nullptr);  // the blob goes with ts; the content is a copy
  return ok;
}

// A bzip2 stream framed with the padding the format asks for.
Bytes FramedStream(const Bytes& stream) {
  // Stream, 4-byte length field and padding together must fill whole 8-byte blocks. A 13-byte
  // stream gives 17 % 8 = 1 and so 7 bytes of padding, 24 in all. A 12-byte stream gives 16 % 8 =
  // 0, where the outer % 8 turns the 8 into 0, as eight bytes of padding are refused.
  return testing::Frame(stream, (8 - (stream.size() + 4) % 8) % 8);
}

TEST(Decode, CompressedPayloadRoundTrips) {
  const Bytes content = testing::ContentOf(testing::TextEntries(4));
  const Payload p = testing::Encode(content);
  // Guards the premise: had the encoder stored this text, the load would pass without the
  // decompressor ever running.
  ASSERT_LT(p.descriptor.payloadSize, content.size()) << "text should have been compressed";
  testing::ImageState core;
  ASSERT_TRUE(LoadFrom(core, p)) << core.failures.FailureText();
  EXPECT_EQ(core.image.EntryCount(), 4);
  ASSERT_EQ(core.image.ContentLength(), content.size());
  // The decompressor's output is adopted as it is: exactly the content, held once.
  EXPECT_EQ(core.image.Content().Length(), content.size());
  // One holder means that no second reference to the block stays behind in the decoder.
  EXPECT_EQ(core.image.Content().ShareCount(), 1);
  EXPECT_EQ(0, std::memcmp(core.image.Content().Bytes(), content.data(), content.size()));
  EXPECT_FALSE(core.failures.HasFailure());
}

TEST(Decode, StoredPayloadKeepsItsFrameAfterTheContent) {
  // Random bytes do not compress, so the encoder stores them.
  std::string noise;
  // A fixed seed gives the same noise in each run. The arithmetic is unsigned, so it wraps at 32
  // bits without undefined behaviour.
  uint32_t x = 12345;
  for (int i = 0; i < 3000; ++i) {
    x = x * 1103515245 + 12345;
    // The top byte is taken because the low bits of such a generator repeat after short periods,
    // which could make the noise compressible.
    noise += static_cast<char>(x >> 24);
  }
  const Bytes content = testing::ContentOf({{"noise.bin", noise}});
  const Payload p = testing::Encode(content);
  testing::ImageState core;
  ASSERT_TRUE(LoadFrom(core, p)) << core.failures.FailureText();
  EXPECT_EQ(core.image.EntryCount(), 1);
  EXPECT_EQ(core.image.ContentLength(), content.size());
  // The block is longer than the content here, since it still holds the length field and any
  // padding. Readers must stop at ContentLength, not at the length of the block.
  EXPECT_EQ(core.image.Content().Length(), p.descriptor.payloadSize);
}

// A payload is built by a function and not held ready, because the cases are run twice and each
// run needs its own undamaged start.
struct FailureCase {
  const char* what;
  std::function<Payload()> make;
  const char* text;
};

Payload Valid() {
  return testing::Encode(testing::ContentOf(testing::TextEntries(3)));
}

// Takes digest and size again from the bytes as they are now, so that a damaged payload gets past
// the checksum and is refused by a later stage. It works on its own copy; the caller's payload
// stays as it was.
Payload Redigest(Payload p) {
  Md5::Digest(p.bytes.data(), p.bytes.size(), p.descriptor.digest);
  p.descriptor.payloadSize = static_cast<uint32_t>(p.bytes.size());
  return p;
}

// Two records small enough to be framed as they are, without compression; the stored cases cut or
// reuse them.
const Bytes kSmallContent = testing::ContentOf({{"a.txt", "hello"}, {"b\\c.txt", "world"}});

TEST(Decode, EachFailureGetsItsText) {
  const Bytes textContent = testing::ContentOf(testing::TextEntries(3));
  const Bytes stream = testing::LibBz2Compress(textContent);
  const uint32_t unpacked = static_cast<uint32_t>(textContent.size());
  const std::vector<FailureCase> cases = {
      {"empty payload",
       [] {
         // With no bytes at all the digest still matches, yet the expected text is the memory one:
         // a size of zero is refused before any decoding error can arise.
         Payload p = Valid();
         p.bytes.clear();
         return Redigest(p);
       },
       "Not enough memory"},
      {"payload one byte short of a block, digest matching",
       [] {
         Payload p = Valid();
         // The length is no longer a multiple of 8, so the last cipher block is incomplete.
         p.bytes.pop_back();
         return Redigest(p);
       },
       "Data decoding error"},
      {"payload a few bytes long, digest matching",
       [] {
         Payload p = Valid();
         // Less than a single cipher block, which must not be taken for a frame with a length
         // field in it.
         p.bytes.resize(4);
         return Redigest(p);
       },
       "Data decoding error"},
      {"truncated by a block, digest of the original",
       [] {
         Payload p = Valid();
         // Dropping exactly 8 bytes keeps the blocks whole, so only the digest can notice the cut.
         p.bytes.resize(p.bytes.size() - 8);
         p.descriptor.payloadSize = static_cast<uint32_t>(p.bytes.size());
         return p;
       },
       "Data checksum error"},
      {"a block longer, digest of the original",
       [] {
         Payload p = Valid();
         p.bytes.insert(p.bytes.end(), 8, 0);
         p.descriptor.payloadSize = static_cast<uint32_t>(p.bytes.size());
         return p;
       },
       "Data checksum error"},
      {"stream length reaching into the length field",
       [] {
         return testing::Seal(
             testing::Frame(kSmallContent, 4, static_cast<uint32_t>(kSmallContent.size() + 1)), 0);
       },
       "Data decoding error"},
      {"stream length beyond the payload",
       [] { return testing::Seal(testing::Frame(Bytes(12, 1), 0, 0xFFFFFFF0u), 0); },
       "Data decoding error"},
      {"eight bytes of padding", [] { return testing::Seal(testing::Frame(Bytes(4, 1), 8), 4); },
       "Data decoding error"},
      {"stream that unpacks to fewer bytes than announced",
       [&] { return testing::Seal(FramedStream(stream), unpacked + 1); },
       "Data uncompression error"},
      {"stream that unpacks to more bytes than announced",
       [&] { return testing::Seal(FramedStream(stream), unpacked - 1); },
       "Data uncompression error"},
      {"corrupted stream",
       [&] {
         Bytes bad = stream;
         // The stream is damaged before it is framed and sealed, so digest and frame agree with
         // the damage and only the decompressor can find it.
         bad[bad.size() / 2] ^= 0x55;
         return testing::Seal(FramedStream(bad), unpacked);
       },
       "Data uncompression error"},
      {"stream that is no bzip2 at all",
       [] { return testing::Seal(testing::Frame(Bytes(20, 0x42), 0), 1000); },
       "Data uncompression error"},
      {"empty stream announcing content",
       [] { return testing::Seal(testing::Frame(Bytes(), 4), 100); }, "Data uncompression error"},
      {"stored content that is no run of records",
       [] { return testing::Seal(testing::Frame(Bytes(12, 0xFF), 0), 12); },
       "Data validation error"},
      {"stored content whose last record is a byte short",
       [] {
         Bytes c = kSmallContent;
         // The frame is built after the cut and announces the shorter length correctly; the fault
         // shows only when the last record claims one byte more than is left.
         c.pop_back();
         return testing::Seal(testing::Frame(c, (8 - (c.size() + 4) % 8) % 8),
                              static_cast<uint32_t>(c.size()));
       },
       "Data validation error"},
      {"stored empty content", [] { return testing::Seal(testing::Frame(Bytes(), 4), 0); },
       "Data validation error"},
      {"stored content naming a device",
       [] {
         // A reserved Windows device name counts with an extension and inside a directory too. The
         // first record is valid, so one bad name is enough to refuse the whole content.
         const Bytes c = testing::ContentOf({{"a.txt", "hello"}, {"doc\\lpt1.txt", "world"}});
         return testing::Seal(testing::Frame(c, (8 - (c.size() + 4) % 8) % 8),
                              static_cast<uint32_t>(c.size()));
       },
       "Data validation error"},
  };
  for (const FailureCase& c : cases) {
    testing::ImageState core;
    EXPECT_FALSE(LoadFrom(core, c.make())) << c.what;
    // With one failure in a fresh core, the first text and the last message must be the same.
    EXPECT_STREQ(core.failures.FailureText(), c.text) << c.what;
    EXPECT_STREQ(core.failures.LastMessage(), c.text) << c.what;
    EXPECT_EQ(core.image.EntryCount(), 0) << c.what;
  }
  // A built-in payload's digest is checked beside its decode, on the bytes left in the image:
  // the same fault in every case, the digest's first (a good payload too).
  std::vector<FailureCase> all = cases;
  // The empty text is never compared: this list only serves the loop below, which compares two
  // decodes with each other.
  all.push_back({"good", [] { return Valid(); }, ""});
  for (const FailureCase& c : all) {
    const Payload p = c.make();
    const PackageDescriptor& d = p.descriptor;
    const PayloadKeys keys{d.digest, d.key, d.iv, d.unpackedSize};
    DecodedContent alone;
    DecodedContent beside;
    // The empty case leaves both blocks as they were constructed, which is the state DecodePayload
    // has to cope with.
    if (!p.bytes.empty()) {
      alone.content.Assign(p.bytes.data(), static_cast<uint32_t>(p.bytes.size()));
      beside.content.Assign(p.bytes.data(), static_cast<uint32_t>(p.bytes.size()));
    }
    // The plain decode sets the expectation for the second one, which is given the untouched bytes
    // separately because deciphering overwrites its own block.
    const DecodeFault expected = DecodePayload(keys, alone);
    EXPECT_EQ(DecodePayload(keys, beside, p.bytes.data()), expected) << c.what;
    EXPECT_EQ(beside.entryCount, alone.entryCount) << c.what;
    if (expected == DecodeFault::None) {
      ASSERT_EQ(beside.contentLength, alone.contentLength);
      EXPECT_EQ(0, std::memcmp(beside.content.Bytes(), alone.content.Bytes(), alone.contentLength));
    }
  }
}

// A payload of several bzip2 blocks is decoded with its blocks apart when cores are free; what
// the installer gets is the same either way: the content, or for a damage in any block the same
// failure text and no records.
TEST(Decode, MultiBlockPayloadsLoadOrFailAsInOnePiece) {
  std::vector<testing::TestEntry> records;
  for (int i = 0; i < 12; ++i) {
    std::string data;
    for (int line = 0; line < 9000; ++line) {
      // Both 7919 and 10007 are prime and line stays below 10007, so no number repeats within a
      // record: 0, 7919, 5831 and so on. This keeps the text from collapsing into a few long
      // repeats.
      data += "slice " + std::to_string(line * 7919 % 10007) + " of study " + std::to_string(i) +
              "\r\n";
    }
    records.emplace_back("doc\\page" + std::to_string(i) + ".txt", 1, 1262304000u, data);
  }
  const Bytes content = testing::ContentOf(records);
  const Bytes stream = testing::LibBz2Compress(content);
  const uint32_t unpacked = static_cast<uint32_t>(content.size());
  ASSERT_GT(content.size(), 2u * 900000u) << "three blocks at the best level";
  {
    testing::ImageState core;
    ASSERT_TRUE(LoadFrom(core, testing::Seal(FramedStream(stream), unpacked)))
        << core.failures.FailureText();
    EXPECT_EQ(core.image.EntryCount(), 12);
    ASSERT_EQ(core.image.ContentLength(), content.size());
    EXPECT_EQ(0, std::memcmp(core.image.Content().Bytes(), content.data(), content.size()));
  }
  // The three places lie early, in the middle and late in the stream, so that the damage falls to
  // different blocks and the outcome cannot depend on which one fails.
  for (const double at : {0.2, 0.5, 0.9}) {
    Bytes bad = stream;
    bad[static_cast<size_t>(at * static_cast<double>(bad.size()))] ^= 0x21;
    testing::ImageState core;
    EXPECT_FALSE(LoadFrom(core, testing::Seal(FramedStream(bad), unpacked))) << at;
    EXPECT_STREQ(core.failures.FailureText(), "Data uncompression error") << at;
    EXPECT_EQ(core.image.EntryCount(), 0) << at;
  }
}

// A payload of several of the smallest chunks is deciphered and searched for blocks on the idle
// cores: it loads, or fails with the one-thread text, as it does when no thread is granted.
TEST(Decode, LargePayloadsLoadOrFailAlikeOnAnyThreadsGranted) {
  std::string noise(1300000, '\0');
  // The seed must not be zero: a xorshift state of zero stays zero, and the noise would become a
  // run of equal bytes.
  uint32_t x = 2463534242u;
  for (char& c : noise) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  const Bytes content = testing::ContentOf({{"scan\\volume.raw", 1, 1262304000u, noise}});
  // Level 1 makes blocks of at most 100,000 bytes, so 1,300,000 bytes of noise give many blocks to
  // search for and share out.
  const Bytes stream = testing::LibBz2Compress(content, 1);
  const uint32_t unpacked = static_cast<uint32_t>(content.size());
  // Below this size the work might not be split, and both rounds of the loop would take the same
  // path.
  ASSERT_GT(stream.size(), 4u * kMinChunkBytes);
  // Kept apart from FramedStream because two of the cases announce a wrong stream length with
  // otherwise correct padding.
  const size_t padding = (8 - (stream.size() + 4) % 8) % 8;
  auto flipped = [&](double at) {
    Bytes bad = stream;
    bad[static_cast<size_t>(at * static_cast<double>(bad.size()))] ^= 0x21;
    return FramedStream(bad);
  };
  struct Case {
    const char* what;
    Bytes plain;
    const char* failure;  // null: loads
  };
  const std::vector<Case> cases = {
      {"good", FramedStream(stream), nullptr},
      {"a byte of an early block", flipped(0.1), "Data uncompression error"},
      {"a byte of a late block", flipped(0.8), "Data uncompression error"},
      {"the stream length past the frame",
       testing::Frame(stream, padding, static_cast<uint32_t>(stream.size() + 8)),
       "Data decoding error"},
      {"the stream length short by one",
       testing::Frame(stream, padding, static_cast<uint32_t>(stream.size() - 1)),
       "Data uncompression error"},
  };
  for (const Case& c : cases) {
    for (const bool granted : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (granted ? "" : ", no thread granted"));
      // Refusing threads lasts as long as this object, so it ends with the iteration and the next
      // case has its threads again.
      std::optional<RefuseThreadsForTesting> refuse;
      if (!granted) {
        refuse.emplace(0);
      }
      testing::ImageState core;
      const bool loaded = LoadFrom(core, testing::Seal(c.plain, unpacked));
      if (c.failure == nullptr) {
        ASSERT_TRUE(loaded) << core.failures.FailureText();
        ASSERT_EQ(core.image.ContentLength(), content.size());
        EXPECT_EQ(0, std::memcmp(core.image.Content().Bytes(), content.data(), content.size()));
      } else {
        EXPECT_FALSE(loaded);
        EXPECT_STREQ(core.failures.FailureText(), c.failure);
      }
    }
  }
}

TEST(Decode, EveryDigestByteIsChecked) {
  const Payload good = Valid();
  for (int i = 0; i < 16; ++i) {
    Payload p = good;
    // One bit in one byte at a time: a comparison that stopped short of byte 15 would accept the
    // later ones.
    p.descriptor.digest[i] ^= 1;
    testing::ImageState core;
    EXPECT_FALSE(LoadFrom(core, p)) << "byte " << i;
    EXPECT_STREQ(core.failures.FailureText(), "Data checksum error") << "byte " << i;
  }
}

TEST(Decode, PaddingOfZeroAndSevenBytesIsAccepted) {
  for (size_t padding : {0u, 7u}) {
    // A stored content whose length brings the frame to a multiple of 8 with this padding.
    Bytes c;
    // Eight successive lengths cover every remainder of 8, so the loop always ends at a match. The
    // content is 37 + k bytes: padding 0 needs k = 7 (44 + 0 + 4 = 48), padding 7 needs k = 0 (37
    // + 7 + 4 = 48).
    for (size_t k = 0; k < 8; ++k) {
      c = testing::ContentOf({{"a.txt", "hello"}, {"b\\c.txt", std::string(k, 'w')}});
      if ((c.size() + padding + 4) % 8 == 0) {
        break;
      }
    }
    testing::ImageState core;
    EXPECT_TRUE(
        LoadFrom(core, testing::Seal(testing::Frame(c, padding), static_cast<uint32_t>(c.size()))))
        << padding << ": " << core.failures.FailureText();
    EXPECT_EQ(core.image.EntryCount(), 2);
    EXPECT_EQ(core.image.ContentLength(), c.size());
  }
}

TEST(Decode, NullDescriptorAndPayloadsOutsideTheStore) {
  testing::ImageState core;
  EXPECT_FALSE(core.image.LoadPackage(nullptr));
  EXPECT_STREQ(core.failures.FailureText(), "Invalid pkdata");

  const Payload p = Valid();
  testing::TestStore ts;
  const PackageDescriptor* stored = ts.Add(p);
  PackageDescriptor d = *stored;
  EXPECT_FALSE(core.image.LoadPackage(&d)) << "no store";
  EXPECT_STREQ(core.failures.LastMessage(), "Invalid pkdata");

  core.image.UseProductStore(ts.Store());
  // The last two pairs wrap in 32 bits: 0xFFFFFFF8 + 16 gives 8 and 8 + 0xFFFFFFF8 gives 0, so a
  // check that merely adds offset and size would accept them.
  const std::vector<std::pair<uint32_t, uint32_t>> outside = {
      {1, d.payloadSize}, {ts.Store()->payloadsSize, 8}, {0xFFFFFFF8u, 16}, {8, 0xFFFFFFF8u}};
  for (const auto& [offset, size] : outside) {
    d.payload = offset;
    d.payloadSize = size;
    // Without this the text of an earlier refusal would still stand, and the comparison below
    // would prove nothing about this pair.
    core.failures.ClearFailure();
    EXPECT_FALSE(core.image.LoadPackage(&d)) << offset << "+" << size;
    EXPECT_STREQ(core.failures.FailureText(), "Invalid pkdata") << offset << "+" << size;
    EXPECT_EQ(core.image.EntryCount(), 0);
  }
  EXPECT_TRUE(core.image.LoadPackage(stored)) << core.failures.FailureText();
}

TEST(Decode, LaterPackageReplacesEarlierAndFirstFailureStays) {
  const Payload a = testing::Encode(testing::ContentOf({{"a1", "1"}, {"a2", "2"}, {"a3", "3"}}));
  const Payload b = testing::Encode(testing::ContentOf({{"b1", "1"}}));
  testing::TestStore ts;
  const PackageDescriptor* first = ts.Add(a);
  const PackageDescriptor* second = ts.Add(b);
  testing::ImageState core;
  core.image.UseProductStore(ts.Store());
  ASSERT_TRUE(core.image.LoadPackage(first));
  ASSERT_TRUE(core.image.LoadPackage(second));
  EXPECT_EQ(core.image.EntryCount(), 1);
  EXPECT_FALSE(core.image.FindEntry("a1"));
  EXPECT_TRUE(core.image.FindEntry("b1"));

  // Two different failures in a row: the first one's text stays as the failure, while the last
  // message follows the second.
  EXPECT_FALSE(core.image.LoadPackage(nullptr));
  PackageDescriptor broken = *first;
  broken.digest[0] ^= 1;
  EXPECT_FALSE(core.image.LoadPackage(&broken));
  EXPECT_STREQ(core.failures.FailureText(), "Invalid pkdata");
  EXPECT_STREQ(core.failures.LastMessage(), "Data checksum error");
  EXPECT_FALSE(core.image.GetEntry(0));
  EXPECT_FALSE(core.image.FindEntry("b1"));
}

// A holder that shares the payload block keeps its bytes: deciphering copies first.
TEST(Decode, DecipheringDoesNotChangeASharedBlock) {
  const Payload p = Valid();
  const PackageDescriptor& d = p.descriptor;
  DecodedContent decoded;
  decoded.content.Assign(p.bytes.data(), d.payloadSize);
  // A second holder of the same block, taken before the decode so that writing in place would show
  // up in it.
  const ContentBlock shared = decoded.content;
  ASSERT_EQ(DecodePayload({d.digest, d.key, d.iv, d.unpackedSize}, decoded), DecodeFault::None);
  ASSERT_EQ(shared.Length(), p.bytes.size());
  EXPECT_EQ(0, std::memcmp(shared.Bytes(), p.bytes.data(), p.bytes.size()));
  // Back to one holder: the decode has moved on to a block of its own and let go of this one.
  EXPECT_EQ(shared.ShareCount(), 1);
}

TEST(Decode, WrongKeyOrIvFailsAfterTheDigest) {
  const Payload p = Valid();
  for (int which = 0; which < 2; ++which) {
    // The digest is taken over the enciphered bytes, so it still matches with a wrong key or
    // vector. Which later stage trips over the garbage is not fixed, hence the test only rules out
    // the checksum text.
    Payload q = p;
    (which == 0 ? q.descriptor.key[31] : q.descriptor.iv[0]) ^= 0x80;
    testing::ImageState core;
    EXPECT_FALSE(LoadFrom(core, q));
    EXPECT_STRNE(core.failures.FailureText(), "Data checksum error");
    EXPECT_EQ(core.image.EntryCount(), 0);
  }
}

// A load that fails in deciphering or in decompressing, after one that succeeded, leaves none
// of the first one's records visible over the bytes it changed.
TEST(Decode, ALoadFailingLateDropsTheRecordsOfTheOneBefore) {
  const Payload p = Valid();
  struct Case {
    const char* text;
    Payload spoiled;
  };
  Payload cut = p;
  // Four bytes less leave half a cipher block; the digest is taken again below, so the load gets
  // as far as deciphering.
  cut.bytes.resize(cut.bytes.size() - 4);
  Payload longer = p;
  longer.descriptor.unpackedSize += 1;
  const Case cases[] = {{"Data decoding error", Redigest(cut)},
                        {"Data uncompression error", longer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing::ImageState core;
    ASSERT_TRUE(LoadFrom(core, p));
    ASSERT_GT(core.image.EntryCount(), 0);
    const PackageDescriptor& d = c.spoiled.descriptor;
    // Loads into the core that already holds the good package, straight from the bytes and without
    // a store.
    EXPECT_FALSE(core.image.LoadPayload(c.spoiled.bytes.data(), d.payloadSize, d.digest, d.key,
                                        d.iv, d.unpackedSize));
    EXPECT_STREQ(core.failures.FailureText(), c.text);
    EXPECT_TRUE(core.image.LastLoadFailed());
    EXPECT_EQ(core.image.EntryCount(), 0);
    EXPECT_FALSE(core.image.GetEntry(0));
    EXPECT_FALSE(core.image.GetEntry(1));
  }
}

}  // namespace
}  // namespace tess
