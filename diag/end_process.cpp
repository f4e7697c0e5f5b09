#include "diag/end_process.h"

#include <cstdlib>

namespace nevtabd {

// exit, not _exit: the host's own buffered output and ours are written out.
void end_process(int status) { std::exit(status); }

}  // namespace nevtabd
