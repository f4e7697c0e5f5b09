// The measuring stick for the library: the tests' oracle (tests/oracle), one
// point at a time, built at -O2. A refusal aborts: the benchmark data never
// fails.
#ifndef NEVTABD_BENCH_REFERENCE_H
#define NEVTABD_BENCH_REFERENCE_H

namespace reference {

int hunt(const double* xx, int n, double x, int jlo1);
double polint(const double* xa, const double* ya, int n, double x, double* dy);
void nevtab(const double* x, const double* y, const double* x0, double* y0, int nxy,
            int nx0y0, int order);

// numpy.interp's kind of work: bisection from scratch, then a lerp.
void lerp(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0);

// A plain linear walk from the previous bracket, then a lerp.
void walk(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0);

// The previous bracket where it still holds, else a bisection from scratch,
// then a lerp: the kind of work of a lookup with a cached bracket.
void cached(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0);

}  // namespace reference

#endif
