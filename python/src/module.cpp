// nevtabd._engine: the library's engine on numpy arrays. A table is checked
// and kept once (prepare); a call (call) takes a float or a float64 array
// as it is and hands anything else back to the Python layer
// (nevtabd/_interface.py), which converts it. Every type, dimension and
// length this module relies on it checks itself, so that no call can make
// the engine read or write outside an array.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define PY_ARRAY_UNIQUE_SYMBOL nevtabd_ARRAY_API
#include <numpy/arrayobject.h>
#include <numpy/arrayscalars.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "interp/engine.h"
#include "interp/threads.h"
#include "interp/refusal.h"

namespace {

namespace engine = nevtabd::engine;

// The module, for RefusedError (which the Python layer sets on it) and its
// codes.
PyObject* module_object = nullptr;

// Owns one reference, dropped on every way out.
struct ref {
    PyObject* p = nullptr;
    ref() = default;
    explicit ref(PyObject* o) : p(o) {}
    ref(const ref&) = delete;
    ref& operator=(const ref&) = delete;
    ~ref() { Py_XDECREF(p); }
    PyArrayObject* array() const { return reinterpret_cast<PyArrayObject*>(p); }
    PyObject* release() {
        PyObject* o = p;
        p = nullptr;
        return o;
    }
};

// A float64 ndarray of `ndim` dimensions as an aligned, C-contiguous array
// of native doubles: the same object when it is one, else a copy; null with
// a TypeError or ValueError naming the argument.
PyObject* doubles(PyObject* o, int ndim, const char* name) {
    if (!PyArray_Check(o) || PyArray_TYPE(reinterpret_cast<PyArrayObject*>(o)) != NPY_DOUBLE) {
        PyErr_Format(PyExc_TypeError, "%s must be a float64 ndarray", name);
        return nullptr;
    }
    if (PyArray_NDIM(reinterpret_cast<PyArrayObject*>(o)) != ndim) {
        PyErr_Format(PyExc_ValueError, "%s must have %d dimension%s", name, ndim,
                     ndim == 1 ? "" : "s");
        return nullptr;
    }
    return PyArray_FROM_OTF(o, NPY_DOUBLE, NPY_ARRAY_IN_ARRAY);
}

// Below this many values a call keeps the GIL: its release and return cost
// more than the work.
constexpr npy_intp gil_kept_below = 256;

// A pass over a table of n knots, f(), with the GIL released where the
// table is long enough for that to pay.
template <class F>
void over_table(npy_intp n, F f) {
    if (n < gil_kept_below * 256) {
        f();
        return;
    }
    Py_BEGIN_ALLOW_THREADS
    f();
    Py_END_ALLOW_THREADS
}

// A checked table and its options, held by a capsule with references to
// its arrays, so that a call parses no table and no option again.
struct prepared {
    PyObject* xp = nullptr;  // float64, (n,), C-contiguous
    PyObject* fp = nullptr;  // float64, (columns, n), C-contiguous
    engine::table t{};
    engine::options o;  // o.index: null, or owned here
    int column_dims = 0;  // -1: one column and no column axis
    npy_intp column_shape[NPY_MAXDIMS] = {};
};

constexpr const char* prepared_name = "nevtabd._engine.prepared";

void drop_prepared(PyObject* capsule) {
    auto* p = static_cast<prepared*>(PyCapsule_GetPointer(capsule, prepared_name));
    if (!p) return;
    Py_XDECREF(p->xp);
    Py_XDECREF(p->fp);
    delete[] p->o.index;
    delete p;
}

// prepare(xp, fp, columns, order, rule_lo, rule_hi, constant_lo,
//         constant_hi, index): a capsule for call(), or, for a table that
// is not strictly monotonic and finite, the first index at which it is
// not. With index, for a table whose arrays nothing changes, the engine's
// index of the knots is kept too: it speeds up every call of scattered
// points, for 4 bytes a knot.
// xp: (n,), fp: (c, n) (or (n,) with columns None), columns: the shape of one point's columns (a tuple
// whose product is c, or None for one column and no axis).
PyObject* prepare(PyObject*, PyObject* args) {
    PyObject *oxp, *ofp, *ocolumns;
    int order, rule_lo, rule_hi, index;
    double constant_lo, constant_hi;
    if (!PyArg_ParseTuple(args, "OOOiiiddp:prepare", &oxp, &ofp, &ocolumns, &order, &rule_lo,
                          &rule_hi, &constant_lo, &constant_hi, &index))
        return nullptr;
    ref xp(doubles(oxp, 1, "xp"));
    if (!xp.p) return nullptr;
    // One column may come as (n,).
    const int fp_dims = ocolumns == Py_None && PyArray_Check(ofp) &&
                                PyArray_NDIM(reinterpret_cast<PyArrayObject*>(ofp)) == 1
                            ? 1
                            : 2;
    ref fp(doubles(ofp, fp_dims, "fp"));
    if (!fp.p) return nullptr;
    const npy_intp n = PyArray_DIM(xp.array(), 0);
    const npy_intp columns = fp_dims == 1 ? 1 : PyArray_DIM(fp.array(), 0);
    if (PyArray_DIM(fp.array(), fp_dims - 1) != n) {
        PyErr_Format(PyExc_ValueError, "fp must have %zd ordinates in each column, not %zd",
                     Py_ssize_t(n), Py_ssize_t(PyArray_DIM(fp.array(), fp_dims - 1)));
        return nullptr;
    }
    auto* p = new (std::nothrow) prepared;
    if (!p) return PyErr_NoMemory();
    if (ocolumns == Py_None) {
        p->column_dims = -1;
        if (columns != 1) {
            delete p;
            PyErr_SetString(PyExc_ValueError, "fp must have 1 column where columns is None");
            return nullptr;
        }
    } else {
        const Py_ssize_t k = PyTuple_Check(ocolumns) ? PyTuple_GET_SIZE(ocolumns) : -1;
        npy_intp product = 1;
        bool good = k >= 0 && k < NPY_MAXDIMS;
        for (Py_ssize_t i = 0; good && i < k; ++i) {
            const long long d = PyLong_AsLongLong(PyTuple_GET_ITEM(ocolumns, i));
            good = d >= 0 && !PyErr_Occurred();
            p->column_shape[i] = npy_intp(d);
            if (good) product *= npy_intp(d);
        }
        PyErr_Clear();
        if (!good || product != columns) {
            delete p;
            PyErr_SetString(PyExc_ValueError, "columns must be a shape of fp.shape[0] items");
            return nullptr;
        }
        p->column_dims = int(k);
    }
    const double* x = static_cast<const double*>(PyArray_DATA(xp.array()));
    std::int64_t bad;
    over_table(n, [&] { bad = engine::first_unordered(x, n); });
    if (bad >= 0) {
        delete p;
        return PyLong_FromLongLong(bad);
    }
    p->t = engine::table{x, static_cast<const double*>(PyArray_DATA(fp.array())), n, columns, n};
    p->o.order = order;
    p->o.rule[0] = engine::outside(rule_lo);
    p->o.rule[1] = engine::outside(rule_hi);
    p->o.constant[0] = constant_lo;
    p->o.constant[1] = constant_hi;
    p->o.strictly_monotonic = true;  // first_unordered said so
    // Without the memory, calls are only slower.
    if (index && engine::index_pays(n)) {
        auto* made = new (std::nothrow) std::uint32_t[std::size_t(engine::index_length(n))];
        if (made) over_table(n, [&] { engine::make_index(x, n, made); });
        p->o.index = made;
    }
    p->xp = xp.release();
    p->fp = fp.release();
    PyObject* capsule = PyCapsule_New(p, prepared_name, drop_prepared);
    if (!capsule) {
        Py_DECREF(p->xp);
        Py_DECREF(p->fp);
        delete[] p->o.index;
        delete p;
    }
    return capsule;
}


PyObject* refused(const engine::refusal& r) {
    char text[512];
    const std::size_t length = engine::message(r, text, sizeof text);
    const Py_ssize_t kept = Py_ssize_t(length < sizeof text ? length : sizeof text - 1);
    const ref cls(PyObject_GetAttrString(module_object, "RefusedError"));
    const ref codes(PyObject_GetAttrString(module_object, "codes"));
    if (!cls.p || !codes.p) return nullptr;
    const ref code(PyLong_FromLong(r.code));
    if (!code.p) return nullptr;
    PyObject* name = PyDict_GetItemWithError(codes.p, code.p);  // borrowed
    if (!name && PyErr_Occurred()) return nullptr;
    const ref args(r.point >= 0
                       ? Py_BuildValue("OLs#", name ? name : code.p,
                                       static_cast<long long>(r.point), text, kept)
                       : Py_BuildValue("OOs#", name ? name : code.p, Py_None, text, kept));
    if (!args.p) return nullptr;
    const ref e(PyObject_Call(cls.p, args.p, nullptr));
    if (e.p) PyErr_SetObject(cls.p, e.p);
    return nullptr;
}

// The engine on a batch, on `threads` threads; false with a Python error
// set on a refusal or an interrupt.
bool run(const prepared& p, const engine::options& o, const double* x0, npy_intp points,
         const engine::output& out, int threads) {
    if (points * p.t.columns < gil_kept_below) {
        const engine::refusal r = engine::interpolate(p.t, x0, points, o, out);
        if (r) refused(r);
        return !r;
    }
    engine::threaded_result res;
    bool interrupted = false;
    PyThreadState* saved = PyEval_SaveThread();
    // Between ranges: the GIL taken back just to look for a signal (Ctrl-C
    // runs its handler, which raises), then released again.
    auto stop = [&] {
        PyEval_RestoreThread(saved);
        interrupted = PyErr_CheckSignals() < 0;
        saved = PyEval_SaveThread();
        return interrupted;
    };
    res = engine::interpolate_threads(p.t, x0, points, o, out, threads, stop);
    PyEval_RestoreThread(saved);
    if (res.interrupted || interrupted) {
        if (!PyErr_Occurred()) PyErr_SetNone(PyExc_KeyboardInterrupt);
        return false;
    }
    if (res.why) {
        refused(res.why);
        return false;
    }
    return true;
}

// (columns, points) as the points' shape followed by the columns'; a
// float64 scalar for 0 dimensions.
PyObject* shaped(PyObject* v, const prepared& p, int ndim, const npy_intp* dims) {
    if (p.column_dims < 0) {
        npy_intp shape[NPY_MAXDIMS];
        std::copy(dims, dims + ndim, shape);
        PyArray_Dims d{shape, ndim};
        PyObject* r = PyArray_Newshape(reinterpret_cast<PyArrayObject*>(v), &d, NPY_CORDER);
        if (!r) return nullptr;
        return PyArray_Return(reinterpret_cast<PyArrayObject*>(r));
    }
    const ref t(PyArray_Transpose(reinterpret_cast<PyArrayObject*>(v), nullptr));
    if (!t.p) return nullptr;
    npy_intp shape[NPY_MAXDIMS];
    std::copy(dims, dims + ndim, shape);
    std::copy(p.column_shape, p.column_shape + p.column_dims, shape + ndim);
    PyArray_Dims d{shape, ndim + p.column_dims};
    return PyArray_Newshape(t.array(), &d, NPY_CORDER);
}

// call(prepared, x, deriv, estimate, threads): the values, or (values,
// estimates); NotImplemented for arguments it does not take as they are
// (x neither a float nor a float64 ndarray, deriv outside 0..9, estimate
// not a bool, threads not a positive int), which the Python layer then
// checks and converts.
PyObject* call(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 5) {
        PyErr_SetString(PyExc_TypeError, "call takes 5 arguments");
        return nullptr;
    }
    auto* p = static_cast<prepared*>(PyCapsule_GetPointer(args[0], prepared_name));
    if (!p) return nullptr;
    PyObject *ox = args[1], *oderiv = args[2], *oestimate = args[3], *othreads = args[4];
    if (!PyLong_CheckExact(oderiv) || !PyLong_CheckExact(othreads) ||
        (oestimate != Py_True && oestimate != Py_False))
        Py_RETURN_NOTIMPLEMENTED;
    int overflow = 0;
    const long deriv = PyLong_AsLongAndOverflow(oderiv, &overflow);
    const long threads = overflow ? 0 : PyLong_AsLongAndOverflow(othreads, &overflow);
    if (overflow || deriv < 0 || deriv > 9 || threads < 1 || threads > 1 << 16)
        Py_RETURN_NOTIMPLEMENTED;
    const bool estimate = oestimate == Py_True;
    engine::options o = p->o;
    o.deriv = int(deriv);
    const npy_intp columns = p->t.columns;

    // One float, one column: no array but the result's scalar.
    if (PyFloat_CheckExact(ox) && p->column_dims < 0) {
        const double x0 = PyFloat_AS_DOUBLE(ox);
        double y0, dy0;
        const engine::refusal r =
            engine::interpolate(p->t, &x0, 1, o, {&y0, estimate ? &dy0 : nullptr, 1});
        if (r) return refused(r);
        ref v(PyArrayScalar_New(Double));
        if (!v.p) return nullptr;
        PyArrayScalar_ASSIGN(v.p, Double, y0);
        if (!estimate) return v.release();
        const ref e(PyArrayScalar_New(Double));
        if (!e.p) return nullptr;
        PyArrayScalar_ASSIGN(e.p, Double, dy0);
        return PyTuple_Pack(2, v.p, e.p);
    }
    ref x;
    if (PyFloat_CheckExact(ox)) {
        x.p = PyArray_FromAny(ox, PyArray_DescrFromType(NPY_DOUBLE), 0, 0, NPY_ARRAY_IN_ARRAY,
                              nullptr);
    } else if (PyArray_CheckExact(ox) &&
               PyArray_TYPE(reinterpret_cast<PyArrayObject*>(ox)) == NPY_DOUBLE) {
        x.p = PyArray_FROM_OTF(ox, NPY_DOUBLE, NPY_ARRAY_IN_ARRAY);
    } else {
        Py_RETURN_NOTIMPLEMENTED;
    }
    if (!x.p) return nullptr;
    const int ndim = PyArray_NDIM(x.array());
    if (ndim + std::max(p->column_dims, 0) > NPY_MAXDIMS) {
        PyErr_Format(PyExc_ValueError, "x and fp's columns have more than %d dimensions",
                     NPY_MAXDIMS);
        return nullptr;
    }
    const npy_intp points = PyArray_SIZE(x.array());
    npy_intp shape[2] = {columns, points};
    const ref values(PyArray_EMPTY(2, shape, NPY_DOUBLE, 0));
    if (!values.p) return nullptr;
    ref estimates;
    if (estimate) {
        estimates.p = PyArray_EMPTY(2, shape, NPY_DOUBLE, 0);
        if (!estimates.p) return nullptr;
    }
    const engine::output out{static_cast<double*>(PyArray_DATA(values.array())),
                             estimates.p ? static_cast<double*>(PyArray_DATA(estimates.array()))
                                         : nullptr,
                             points};
    // x, the table and the results are this call's references, alive and
    // fixed in size until it returns: the engine needs no Python object.
    if (!run(*p, o, static_cast<const double*>(PyArray_DATA(x.array())), points, out,
             int(threads)))
        return nullptr;
    const npy_intp* dims = PyArray_DIMS(x.array());
    ref v(shaped(values.p, *p, ndim, dims));
    if (!v.p || !estimate) return v.release();
    const ref e(shaped(estimates.p, *p, ndim, dims));
    if (!e.p) return nullptr;
    return PyTuple_Pack(2, v.p, e.p);
}

PyMethodDef methods[] = {
    {"prepare", prepare, METH_VARARGS, nullptr},
    {"call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(call)), METH_FASTCALL,
     nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef module = {PyModuleDef_HEAD_INIT, "_engine",
                      "The library's engine on float64 arrays (use nevtabd's functions).", -1,
                      methods, nullptr, nullptr, nullptr, nullptr};

// The engine's refusal codes by name, as the public C header names them.
int add_codes(PyObject* m) {
    const struct {
        int code;
        const char* name;
    } codes[] = {{nevtabd::short_table, "SHORT_TABLE"},
                 {nevtabd::window_too_big, "WINDOW_TOO_BIG"},
                 {nevtabd::bad_argument, "BAD_ARGUMENT"},
                 {nevtabd::duplicate_points, "DUPLICATE_POINTS"},
                 {nevtabd::out_of_range, "OUT_OF_RANGE"}};
    const ref names(PyDict_New());
    if (!names.p) return -1;
    for (const auto& c : codes) {
        const ref key(PyLong_FromLong(c.code));
        const ref value(PyUnicode_FromString(c.name));
        if (!key.p || !value.p || PyDict_SetItem(names.p, key.p, value.p) < 0) return -1;
    }
    if (PyModule_AddObject(m, "codes", names.p) < 0) return -1;
    Py_INCREF(names.p);  // PyModule_AddObject stole one
    return PyModule_AddIntConstant(m, "max_knots", long(engine::max_knots));
}

}  // namespace

PyMODINIT_FUNC PyInit__engine(void) {
    import_array();
    ref m(PyModule_Create(&module));
    if (!m.p || add_codes(m.p) < 0) return nullptr;
    module_object = m.p;  // lives as long as the interpreter: a module of one phase
    return m.release();
}
