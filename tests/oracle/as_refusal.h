// The oracle's outcome as the library's refusal, so that the two compare
// field by field. Kept apart from oracle.h, which sees nothing of the
// library's internals.
#ifndef NEVTABD_TESTS_ORACLE_AS_REFUSAL_H
#define NEVTABD_TESTS_ORACLE_AS_REFUSAL_H

#include "interp/refusal.h"
#include "tests/oracle/oracle.h"

namespace oracle {

inline nevtabd::refusal as_refusal(const outcome& o) {
    nevtabd::refusal r;
    r.code = nevtabd::stop_code(o.code);
    r.point = o.point;
    r.window = o.window;
    r.step = {o.at.i, o.at.m};
    r.x0 = o.x0;
    r.bounds = {o.range.max, o.range.min};
    return r;
}

}  // namespace oracle

#endif
