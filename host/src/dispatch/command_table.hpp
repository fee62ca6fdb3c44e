#pragma once

#include <array>
#include <span>
#include <string_view>

#include "core/command_answer.hpp"
#include "core/command_args.hpp"

namespace lumen {

// Where a command runs: on the main thread inside the dispatcher, or on the worker pool.
enum class CommandThread { Main, Worker };

// Takes the command's arguments (in its documented order) and runs its body.
using CommandAdapter = CommandAnswer (*)(const CommandArgs& args);

// The keys of the arguments that name files or folders (paths, folders, file names).
using PathKeys = std::array<std::string_view, 2>;

struct CommandSpec {
  std::string_view name;
  CommandThread thread;
  CommandAdapter run;
  PathKeys path_keys{};
};

// The host's twenty commands.
std::span<const CommandSpec> command_table();

// Exact, case-sensitive lookup; nullptr for a name that is not a host command.
const CommandSpec* find_command(std::string_view name);

}  // namespace lumen
