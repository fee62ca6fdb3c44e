#pragma once

#include <cstddef>
#include <string>

namespace lumen::platform {

// Fills `size` bytes from the kernel's random generator, going on after a signal;
// false, with errno set, when the generator fails.
bool fill_random(void* data, std::size_t size);

// `byte_count` random bytes as lower-case hex: a token nobody else can guess.
// Waits for the generator rather than handing out a weaker token.
std::string random_hex_token(std::size_t byte_count);

}  // namespace lumen::platform
