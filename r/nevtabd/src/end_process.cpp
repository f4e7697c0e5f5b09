// The package's end of a refused call. The library ends the process there,
// and inside R that would end the session; the R functions check every
// argument so that no call reaches it, and should one slip through, it
// becomes an R error instead. The refusal's records stay in the library's
// buffer for standard output.
#define R_NO_REMAP
#include <R.h>

#include "diag/end_process.h"

namespace nevtabd {

// Leaves the library's frames by longjmp: none of them holds an object
// with a destructor at a stop.
void end_process(int status) {
    Rf_error("nevtabd: the library refused the call (stop %d) past the package's checks",
             status);
}

}  // namespace nevtabd
