// nevtabd._engine: the library's engine on numpy arrays. The Python layer
// (nevtabd/_interface.py) shapes the arguments; this module still checks
// every type, dimension and length it relies on, so that no call can make
// the engine read or write outside an array.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define PY_ARRAY_UNIQUE_SYMBOL nevtabd_ARRAY_API
#include <numpy/arrayobject.h>

#include <cstdint>

#include "interp/engine.h"
#include "interp/refusal.h"

namespace {

namespace engine = nevtabd::engine;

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

// interpolate(xp, fp, x, order, deriv, rule_lo, rule_hi, constant_lo,
//             constant_hi, estimate)
// xp: (n,), fp: (columns, n), x: (points,). Returns (values, estimates or
// None, None), each (columns, points), or (None, None, (code, point,
// message)) for a refusal.
PyObject* interpolate(PyObject*, PyObject* args) {
    PyObject *oxp, *ofp, *ox;
    int order, deriv, rule_lo, rule_hi, estimate;
    double constant_lo, constant_hi;
    if (!PyArg_ParseTuple(args, "OOOiiiiddp:interpolate", &oxp, &ofp, &ox, &order, &deriv,
                          &rule_lo, &rule_hi, &constant_lo, &constant_hi, &estimate))
        return nullptr;
    const ref xp(doubles(oxp, 1, "xp"));
    if (!xp.p) return nullptr;
    const ref fp(doubles(ofp, 2, "fp"));
    if (!fp.p) return nullptr;
    const ref x(doubles(ox, 1, "x"));
    if (!x.p) return nullptr;
    const npy_intp n = PyArray_DIM(xp.array(), 0);
    const npy_intp columns = PyArray_DIM(fp.array(), 0);
    const npy_intp points = PyArray_DIM(x.array(), 0);
    if (PyArray_DIM(fp.array(), 1) != n) {
        PyErr_Format(PyExc_ValueError, "fp must have %zd ordinates in each column, not %zd",
                     Py_ssize_t(n), Py_ssize_t(PyArray_DIM(fp.array(), 1)));
        return nullptr;
    }
    npy_intp shape[2] = {columns, points};
    const ref values(PyArray_EMPTY(2, shape, NPY_DOUBLE, 0));
    if (!values.p) return nullptr;
    ref estimates;
    if (estimate) {
        estimates.p = PyArray_EMPTY(2, shape, NPY_DOUBLE, 0);
        if (!estimates.p) return nullptr;
    }

    const engine::table t{static_cast<const double*>(PyArray_DATA(xp.array())),
                          static_cast<const double*>(PyArray_DATA(fp.array())), n, columns,
                          n};
    engine::options o;
    o.order = order;
    o.deriv = deriv;
    o.rule[0] = engine::outside(rule_lo);
    o.rule[1] = engine::outside(rule_hi);
    o.constant[0] = constant_lo;
    o.constant[1] = constant_hi;
    // The Python layer checks every table before it gets here.
    o.strictly_monotonic = true;
    const engine::output out{static_cast<double*>(PyArray_DATA(values.array())),
                             estimates.p ? static_cast<double*>(PyArray_DATA(estimates.array()))
                                         : nullptr,
                             points};
    const double* x0 = static_cast<const double*>(PyArray_DATA(x.array()));
    engine::refusal r;
    // Every array here is this call's own reference, contiguous and alive
    // until the end, so the engine needs no Python object while it works.
    Py_BEGIN_ALLOW_THREADS
    r = engine::interpolate(t, x0, points, o, out);
    Py_END_ALLOW_THREADS
    if (r) {
        char text[512];
        const std::size_t length = engine::message(r, text, sizeof text);
        const Py_ssize_t kept = Py_ssize_t(length < sizeof text ? length : sizeof text - 1);
        return Py_BuildValue("OO(iLs#)", Py_None, Py_None, r.code,
                             static_cast<long long>(r.point), text, kept);
    }
    PyObject* e = estimates.p ? estimates.p : Py_None;
    return Py_BuildValue("OOO", values.p, e, Py_None);
}

// check_table(xp): -1, or the first index at which xp is not finite or goes
// against the direction of its ends.
PyObject* check_table(PyObject*, PyObject* arg) {
    const ref xp(doubles(arg, 1, "xp"));
    if (!xp.p) return nullptr;
    const double* x = static_cast<const double*>(PyArray_DATA(xp.array()));
    const npy_intp n = PyArray_DIM(xp.array(), 0);
    std::int64_t i;
    Py_BEGIN_ALLOW_THREADS
    i = engine::first_unordered(x, n);
    Py_END_ALLOW_THREADS
    return PyLong_FromLongLong(i);
}

PyMethodDef methods[] = {
    {"interpolate", interpolate, METH_VARARGS, nullptr},
    {"check_table", check_table, METH_O, nullptr},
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
    return m.release();
}
