// The screen as a PNG with libpng: the 5-6-5 pixels widened to 8 bits a channel.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "display/screenshot/Screenshot.h"

namespace tess::display {
namespace {

// The top bits of each channel are repeated in the low ones, so the full range is reached: 31
// becomes 248 | 7 = 255 and 0 stays 0, where a plain shift would stop at 248. The frame's pixels
// must not be null.
std::vector<uint8_t> ToRgb888(const Frame& frame) {
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  std::vector<uint8_t> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const uint16_t p = frame.pixels[i];
    const unsigned r = (p >> 11) & 0x1F;
    const unsigned g = (p >> 5) & 0x3F;
    const unsigned b = p & 0x1F;
    rgb[i * 3] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[i * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[i * 3 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
  }
  return rgb;
}

// libpng reports errors by longjmp: nothing with a destructor may live in this frame.
bool WritePng(std::FILE* file, int width, int height, const uint8_t* rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Any libpng error further down jumps back to this point with a non-zero value, so this one
  // branch cleans up for all of them.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A FIFO, a device, a folder or a link at the picture's path is not the picture: renaming over
// it would remove it, and opening it to write could wait for a reader or write to the device.
bool HoldsOtherThanAPlainFile(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

std::string NotPlainError(const std::string& path) {
  return "\"" + path +
         "\" is not a plain file (a FIFO, a device, a folder or a link): left as it is";
}

// Creates or truncates a plain file only: one put in the place just looked at is refused here
// instead of being waited on or written through.
std::FILE* CreatePlainFile(const std::string& path) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    return nullptr;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
  }
  return file;
}

}  // namespace

bool SaveFramePng(const Frame& frame, const std::string& path, std::string& error) {
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
    error = "there is no screen image to save";
    return false;
  }
  // Written beside and renamed into place, so a reader never sees half a picture.
  const std::string temporary = path + ".part";
  for (const std::string* place : {&path, &temporary}) {
    if (HoldsOtherThanAPlainFile(*place)) {
      error = NotPlainError(*place);
      return false;
    }
  }
  const std::vector<uint8_t> rgb = ToRgb888(frame);
  std::FILE* file = CreatePlainFile(temporary);
  if (file == nullptr) {
    error = "cannot create \"" + temporary + "\"";
    return false;
  }
  const bool written = WritePng(file, frame.width, frame.height, rgb.data());
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace tess::display
