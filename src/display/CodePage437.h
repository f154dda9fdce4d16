// Code page 437, the character set of the program's texts and of the PC screen, and its
// translation to and from Unicode (UTF-8). All 256 characters have their screen form: 0x01 is
// the smiling face, 0x0A the inverse circle, 0x7F the house, 0xB0-0xDF the box drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tess::display {

char32_t Cp437ToUnicode(uint8_t character);
// The code page 437 character of a code point; none when it has no form there. The control
// characters U+0001-U+001F and U+007F are also taken as themselves.
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

std::string Cp437ToUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
// Decodes one UTF-8 sequence at `text[position]`, advancing `position`; none for a malformed
// or overlong sequence (position then points past the bad byte).
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& position);
// False when the text is not UTF-8 or a character has no code page 437 form; `badPosition`
// gets the byte offset of the offending character.
bool Utf8ToCp437(std::string_view text, std::string& out, size_t* badPosition = nullptr);

// The Windows port's input rule: eleven characters of the Windows ANSI code page (é á í ó ú ñ Ñ
// ü Ü ç Ç) become their code page 437 letters; every other character passes unchanged, the
// upper-case accented vowels included.
uint8_t AnsiToCp437(uint8_t character);

}  // namespace tess::display
