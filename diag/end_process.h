// The one place the process ends. Kept in its own unit so that a test build
// can link a replacement that hands control back instead.
#ifndef NEVTABD_END_PROCESS_H
#define NEVTABD_END_PROCESS_H

namespace nevtabd {

[[noreturn]] void end_process(int status);

}  // namespace nevtabd

#endif
