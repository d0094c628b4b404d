#include "entry/single_instance.h"

namespace qelvo::entry {

int countInstances(const std::vector<std::string>& executableNames, const std::string& ownName) {
  int count = 0;
  // An unreadable own name would otherwise match the empty names of processes that ended
  // while the snapshot was taken.
  if (ownName.empty()) return 0;
  for (std::size_t i = 1; i < executableNames.size(); ++i)
    if (executableNames[i] == ownName) ++count;
  return count;
}

int countInstances(platform::ProcessSnapshot& snapshot) {
  return countInstances(snapshot.executableNames(), snapshot.ownFileName());
}

bool anotherInstanceRunning(int instanceCount) { return instanceCount >= 2; }

InstanceCheck checkInstances(platform::ProcessSnapshot& snapshot, platform::InstanceLock* lock) {
  using State = platform::InstanceLock::State;
  const State state = lock ? lock->acquire(snapshot.ownFileName(), kLockPatience) : State::Unavailable;
  if (state == State::Taken) return {countInstances(snapshot), true};
  InstanceCheck check{countInstances(snapshot), false};
  // Asked after the snapshot: a copy that was waiting for the lock while the snapshot was
  // taken (it may take a while on a busy machine) is known by now.
  const int losers = state == State::Held ? lock->otherCopies() : 0;
  check.refused = anotherInstanceRunning(check.instanceCount - losers);
  if (check.refused && state == State::Held) lock->release();
  return check;
}

}  // namespace qelvo::entry
