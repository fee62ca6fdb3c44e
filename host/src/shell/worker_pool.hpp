#pragma once

#include <functional>
#include <memory>

namespace lumen::shell {

// Worker threads for the host's asynchronous commands, and the way back to the main loop.
class WorkerPool {
 public:
  WorkerPool();
  ~WorkerPool();
  void post(std::function<void()> job);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs the job on the GTK main loop (from any thread).
void post_to_main(std::function<void()> job);

}  // namespace lumen::shell
