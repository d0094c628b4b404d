#pragma once
// The single-instance guard of both programs (the board and the recorder): is another copy
// of this program (by file name) running?

#include <chrono>
#include <string>
#include <vector>

#include "platform/instance_lock.h"
#include "platform/process_snapshot.h"

namespace qelvo::entry {

// Number of snapshot entries, from the second one on, whose executable file name equals
// ownName byte for byte (letter case included). The first entry is never examined. The
// running program is normally one of the matches.
int countInstances(const std::vector<std::string>& executableNames, const std::string& ownName);

// Takes a snapshot and counts; an empty snapshot counts 0.
int countInstances(platform::ProcessSnapshot& snapshot);

// True when the count shows at least one other copy besides this one (a count of 2 or more).
bool anotherInstanceRunning(int instanceCount);

// How long a starting copy waits for the lock while another copy that started with it decides
// whether it runs: long enough for a snapshot, short enough that a refusal comes at once.
inline constexpr std::chrono::milliseconds kLockPatience{500};

struct InstanceCheck {
  int instanceCount = 0;  // the snapshot's matches, as counted above
  bool refused = false;   // this copy is not to run
};

// The guard: a copy that finds the lock of its file name held by another copy is refused;
// the copy that holds it counts the running processes of its file name, leaving out the
// copies of its own that did not get the lock (they are on their way out), and is refused
// when that still shows another one (another program of that name). A refused copy gives the
// lock up, so of copies started together one always runs. Where no lock can be made the
// count alone decides.
InstanceCheck checkInstances(platform::ProcessSnapshot& snapshot, platform::InstanceLock* lock);

}  // namespace qelvo::entry
