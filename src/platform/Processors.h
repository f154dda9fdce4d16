// The processors this process may run on: the decoding workers' default number.
#pragma once

namespace tess::platform {

// How many processors the system lets this process run on: its affinity (taskset, a job object,
// "start /affinity"), not every core of the machine. At least 1.
unsigned UsableProcessorCount();

}  // namespace tess::platform
