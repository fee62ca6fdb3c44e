#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/command_answer.hpp"
#include "core/command_args.hpp"
#include "dispatch/command_table.hpp"
#include "dispatch/plugin.hpp"

namespace lumen {

// Runs a job on the worker pool; the job posts its own reply.
using WorkerPost = std::function<void(std::function<void()>)>;

// Runs one command to its answer on the calling thread: takes the arguments,
// then runs the body. A refused argument answers the refusal text; the body does not run.
CommandAnswer run_command(const CommandSpec& spec, const CommandPayload& payload);

// "Invalid argument (os error 22)" when a path, folder or file name argument holds a NUL byte.
std::optional<std::string> path_refusal(const CommandSpec& spec, const CommandPayload& payload);

// The host's one command handler. Answers false for a name outside the twenty
// (the transport then refuses with not_found_text). Main-thread commands are
// answered before it returns; worker commands are posted and answered later.
bool dispatch_command(std::string_view name, CommandPayload payload, ReplyFn reply, const WorkerPost& post);

std::string not_found_text(std::string_view name);

}  // namespace lumen
