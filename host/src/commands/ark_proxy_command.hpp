#pragma once

#include "dispatch/command_answer.hpp"
#include "dispatch/command_args.hpp"

namespace lumen::commands {

CommandAnswer volcano_ark_proxy_command(const CommandArgs& args);

}  // namespace lumen::commands
