// The fuzz targets' end of the process: a refusal hands control back to the
// harness, which checks what the call wrote and goes on to the next input.
#include "diag/end_process.h"
#include "fuzz/harness.h"

namespace nevtabd {

void end_process(int status) { throw fuzz::refusal{status}; }

}  // namespace nevtabd
