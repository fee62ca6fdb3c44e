#include "shell/worker_pool.hpp"

#include <glib.h>

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <thread>

namespace lumen::shell {

struct WorkerPool::Impl {
  // Commands mostly wait on disks and networks, so keep more threads than cores.
  asio::thread_pool pool{std::max(8u, std::thread::hardware_concurrency() * 2)};
};

WorkerPool::WorkerPool() : impl_(std::make_unique<Impl>()) {}

WorkerPool::~WorkerPool() = default;

void WorkerPool::post(std::function<void()> job) { asio::post(impl_->pool, std::move(job)); }

void post_to_main(std::function<void()> job) {
  auto* boxed = new std::function<void()>(std::move(job));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace lumen::shell
