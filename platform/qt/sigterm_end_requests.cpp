/*
 * Turns SIGTERM into an ordinary callback in the event loop. The signal handler only writes a byte
 * to a non-blocking pipe; a socket notifier sees the pipe become readable and drains it, and then
 * the registered handler runs outside signal context. The pipe and the previous signal action are
 * file-wide, because a signal handler has no object to reach them through.
 */
#include "platform/qt/sigterm_end_requests.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace qelvo::platform {
namespace {

int pipeFds[2] = {-1, -1};
struct sigaction previous {};

extern "C" void onSigterm(int) {
  // The signal may interrupt code that is about to read errno, so the write must not change it.
  const int saved = errno;
  const char byte = 1;
  // Non-blocking: when requests pile up unread, the ones already written are enough.
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

SigtermEndRequests::SigtermEndRequests() {
  if (pipeFds[0] >= 0) return;  // another instance watches already
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipeFds[0] = pipeFds[1] = -1;
    return;
  }
  // The pipe exists before the handler is installed, so a signal arriving before the notifier is
  // ready waits there as a byte.
  struct sigaction action {};
  action.sa_handler = onSigterm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGTERM, &action, &previous) != 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
}

SigtermEndRequests::~SigtermEndRequests() {
  // An instance that did not get to watch has no notifier and must leave the pipe and signal
  // action alone.
  if (!notifier_) return;
  // The notifier goes before its descriptor closes, and the old signal action returns before the
  // pipe does, so the handler cannot write to a closed pipe.
  notifier_.reset();
  ::sigaction(SIGTERM, &previous, nullptr);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

void SigtermEndRequests::setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

void SigtermEndRequests::drain() {
  char buffer[64];
  bool any = false;
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  // Three signals that arrive before the drain leave three bytes but cause one call. Without a
  // handler the bytes are discarded, not kept for one set later.
  if (any && handler_) handler_();
}

}  // namespace qelvo::platform
