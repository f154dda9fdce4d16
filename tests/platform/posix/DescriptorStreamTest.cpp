// The stream every file written is built on: what it is given reaches the file, a seek moves
// where the next bytes land, a device that takes nothing shows as the stream's error, never as
// bytes written, and closing it closes the descriptor.
#include "platform/posix/DescriptorStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "TestFolder.h"

namespace tess::platform::posix {
namespace {

TEST(DescriptorStream, WritesAndSeeksReachTheFileAndTheCloseClosesIt) {
  testing::TestFolder folder;
  const std::string path = folder.HostFile("written.bin");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  FILE* stream = OpenDescriptorStream(fd);
  ASSERT_NE(stream, nullptr);
  char buffer[16];
  ASSERT_EQ(setvbuf(stream, buffer, _IOFBF, sizeof buffer), 0);
  // Larger than the buffer, so that part goes out before the seek.
  const std::string first = "0123456789abcdefghijklmnopqrstuv";
  EXPECT_EQ(fwrite(first.data(), 1, first.size(), stream), first.size());
  EXPECT_EQ(fseeko(stream, 4, SEEK_SET), 0);
  EXPECT_EQ(fwrite("XY", 1, 2, stream), 2u);
  EXPECT_EQ(ferror(stream), 0);
  EXPECT_EQ(fclose(stream), 0);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor stays open";
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(testing::ReadHostFile(path), "0123XY6789abcdefghijklmnopqrstuv");
}

TEST(DescriptorStream, ADeviceThatTakesNothingIsAnError) {
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    GTEST_SKIP() << "no /dev/full here";
  }
  FILE* stream = OpenDescriptorStream(fd);
  ASSERT_NE(stream, nullptr);
  const bool put = fwrite("bytes", 1, 5, stream) == 5 && fflush(stream) == 0;
  EXPECT_FALSE(put);
  // The error stays with the stream: it is what a File's Close answers by.
  EXPECT_NE(ferror(stream), 0);
  fclose(stream);
}

}  // namespace
}  // namespace tess::platform::posix
