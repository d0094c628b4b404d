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

}  // namespace qelvo::entry
