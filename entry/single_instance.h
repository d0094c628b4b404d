#pragma once
// The single-instance guard of both programs (the board and the recorder): is another copy
// of this program (by file name) running?

#include <string>
#include <vector>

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

}  // namespace qelvo::entry
