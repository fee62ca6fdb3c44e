#pragma once

#include "dispatch/command_answer.hpp"
#include "dispatch/command_args.hpp"

namespace lumen::commands {

CommandAnswer get_disk_space_command(const CommandArgs& args);
CommandAnswer get_available_drives_command(const CommandArgs& args);
CommandAnswer validate_path_command(const CommandArgs& args);

}  // namespace lumen::commands
