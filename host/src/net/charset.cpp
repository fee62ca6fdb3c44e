#include "net/charset.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cctype>

#include "text/utf8.hpp"

namespace lumen::net {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Length of the valid UTF-8 sequence at `i`, 0 when it is malformed; `bad` gets the
// number of bytes to replace by one U+FFFD (the maximal valid prefix, at least 1).
std::size_t valid_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  bad = 1;
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i + k]);
    const unsigned char low = k == 1 ? lo : 0x80;
    const unsigned char high = k == 1 ? hi : 0xBF;
    if (b < low || b > high) return 0;
    bad = k + 1;
  }
  return need + 1;
}

bool is_utf8_label(std::string_view label) {
  return label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8" || label == "unicode11utf8" ||
         label == "unicode20utf8" || label == "x-unicode20utf8";
}

// Labels handed to iconv must look like charset names, nothing more.
bool is_plain_label(std::string_view label) {
  if (label.empty() || label.size() > 40) return false;
  for (unsigned char c : label) {
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != ':') return false;
  }
  return true;
}

// The web's decoders read the Latin-1 and ASCII labels as windows-1252.
std::string iconv_name(const std::string& label) {
  if (label == "iso-8859-1" || label == "iso8859-1" || label == "latin1" || label == "l1" || label == "us-ascii" ||
      label == "ascii" || label == "iso_8859-1" || label == "cp1252" || label == "windows-1252") {
    return "WINDOWS-1252";
  }
  return label;
}

std::string decode_with_iconv(iconv_t converter, std::string_view body) {
  std::string out;
  out.reserve(body.size() + body.size() / 2);
  char buffer[8192];
  char* in = const_cast<char*>(body.data());
  std::size_t in_left = body.size();
  while (in_left > 0) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t done = ::iconv(converter, &in, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    if (done != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut off at the end): one replacement, skip one byte.
    out += kReplacement;
    ++in;
    --in_left;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  char* out_ptr = buffer;
  std::size_t out_left = sizeof buffer;
  ::iconv(converter, nullptr, nullptr, &out_ptr, &out_left);
  out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
  return out;
}

}  // namespace

std::string charset_of(std::string_view content_type) {
  std::size_t semicolon = content_type.find(';');
  while (semicolon != std::string_view::npos) {
    std::string_view rest = content_type.substr(semicolon + 1);
    const std::size_t next = rest.find(';');
    std::string_view parameter = trim(rest.substr(0, next));
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos && lower(trim(parameter.substr(0, equals))) == "charset") {
      std::string_view value = trim(parameter.substr(equals + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return lower(trim(value));
    }
    semicolon = next == std::string_view::npos ? next : semicolon + 1 + next;
  }
  return {};
}

namespace {

// Most bodies are plain ASCII (JSON, base64): checked eight bytes at a time.
bool is_ascii(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if ((word & 0x8080808080808080ull) != 0) return false;
  }
  for (; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string lossy_utf8(std::string bytes) {
  if (is_ascii(bytes) || text::is_valid_utf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() + 16);
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t bad = 1;
    const std::size_t length = valid_sequence(bytes, i, bad);
    if (length > 0) {
      out.append(bytes, i, length);
      i += length;
    } else {
      out += kReplacement;
      i += bad;
    }
  }
  return out;
}

std::string decode_body(std::string body, std::string_view charset) {
  const std::string label(charset);
  if (label.empty() || is_utf8_label(label) || !is_plain_label(label)) return lossy_utf8(std::move(body));
  iconv_t converter = ::iconv_open("UTF-8", iconv_name(label).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return lossy_utf8(std::move(body));
  std::string text = decode_with_iconv(converter, body);
  ::iconv_close(converter);
  return text;
}

}  // namespace lumen::net
