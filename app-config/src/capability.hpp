#pragma once

#include <string_view>

#include "app_context.hpp"

namespace lumen {

Capability main_window_capability();

// A plugin command is allowed only when granted, called from window "main",
// from a page of the embedded assets.
bool capability_allows(const Capability& capability, std::string_view command, std::string_view window_label,
                       bool from_local_page);

}  // namespace lumen
