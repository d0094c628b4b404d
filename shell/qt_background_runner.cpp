/*
 * Runs work one piece at a time on a single pool thread and posts each done to the GUI thread.
 */
#include "shell/qt_background_runner.h"

#include <utility>

namespace qelvo::shell {

QtBackgroundRunner::QtBackgroundRunner() { pool_.setMaxThreadCount(1); }

// A worker posts to receiver_ when its work ends, so none may outlive it.
QtBackgroundRunner::~QtBackgroundRunner() { pool_.waitForDone(); }

void QtBackgroundRunner::run(std::function<void()> work, std::function<void()> done) {
  pool_.start([this, work = std::move(work), done = std::move(done)]() mutable {
    work();
    QMetaObject::invokeMethod(&receiver_, std::move(done), Qt::QueuedConnection);
  });
}

}  // namespace qelvo::shell
