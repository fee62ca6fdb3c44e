#pragma once

#include "dispatch/command_answer.hpp"
#include "dispatch/command_args.hpp"

namespace lumen::commands {

CommandAnswer read_directory_command(const CommandArgs& args);
CommandAnswer check_directory_exists_command(const CommandArgs& args);
CommandAnswer create_directory_command(const CommandArgs& args);

}  // namespace lumen::commands
