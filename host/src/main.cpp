// Lumenweave Studio: start-up in its fixed order, then the window event loop.

#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <unistd.h>

#include "app_context.hpp"
#include "platform/os_error.hpp"
#include "shell/shell.hpp"

namespace {

constexpr const char* kBrowserArgumentsName = "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS";
constexpr const char* kBrowserArgumentsValue = "--enable-features=MsWebView2EnableGLES,MsWebView2EnableIME";
constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;
constexpr int kFatalExit = 101;

[[noreturn]] void fatal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(kFatalExit);
}

struct ContextJob {
  std::optional<lumen::AppContext> context;
  std::string failure;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context = lumen::build_app_context();
  } catch (const std::exception& error) {
    job->failure = error.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

// Builds the application context on a thread of its own with an 8 MiB stack and waits for it.
lumen::AppContext build_context_on_own_thread() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int status = pthread_attr_setstacksize(&attributes, kContextStackSize);
  ContextJob job;
  pthread_t thread{};
  if (status == 0) status = pthread_create(&thread, &attributes, build_context_thread, &job);
  pthread_attr_destroy(&attributes);
  if (status != 0) fatal("unable to create thread with 8MiB stack: " + lumen::platform::os_error_text(status));
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fprintf(stderr, "thread 'app-context' failed: %s\n", job.failure.c_str());
    fatal("failed to create the generated application context");
  }
  return std::move(*job.context);
}

}  // namespace

// Command-line arguments, standard input and settings are not read.
int main() {
  if (::setenv(kBrowserArgumentsName, kBrowserArgumentsValue, 1) != 0) {
    fatal(std::string("failed to set ") + kBrowserArgumentsName + "=" + kBrowserArgumentsValue + ": " +
          lumen::platform::os_error_text(errno));
  }

  // The builder registers the plugins the application context lists.
  lumen::shell::ShellBuilder builder;

  lumen::AppContext context = build_context_on_own_thread();

  auto shell = builder.build(std::move(context));
  if (!shell) fatal("error while running Lumenweave Studio application: " + shell.error());
  const int code = shell.value()->run();

  // Commands still running are abandoned with the process; nothing is written at exit.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
