#pragma once

#include "dispatch/command_answer.hpp"
#include "dispatch/command_args.hpp"

namespace lumen::commands {

CommandAnswer save_file_from_url_command(const CommandArgs& args);
CommandAnswer save_base64_to_file_command(const CommandArgs& args);

}  // namespace lumen::commands
