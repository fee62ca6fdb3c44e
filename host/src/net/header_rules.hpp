#pragma once

#include <string_view>

namespace lumen::net {

// A header name is an HTTP token: one or more of the visible characters that are not separators.
bool is_header_name(std::string_view name);

// A header value may hold anything but CR, LF and NUL, which would end or split the header line.
bool is_header_value(std::string_view value);

// The response-header filter of the proxy: only tab and the visible ASCII range 0x20-0x7E.
bool is_plain_ascii_value(std::string_view value);

}  // namespace lumen::net
