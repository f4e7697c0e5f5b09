! nevtabd: explicit interfaces to the library's four routines, to the
! status library's two and to its engine (nevtabd_engine.h), so that a
! Fortran caller gets every argument's type, kind and count checked at
! compile time. Compile this file with your own compiler, before the files
! that `use nevtabd` (module files are compiler-specific), and link the
! library whose routines you call:
!
!   gfortran -c nevtabd.f90 && gfortran prog.f90 nevtabd.o -lnevtabd
!   gfortran -c nevtabd.f90 && gfortran prog.f90 nevtabd.o -lnevtabd_status
!
! One module serves both: interfaces, types and constants make no
! references of their own, so a program links only the library of the
! routines it names. It needs Fortran 2018 (c_ptrdiff_t, optional
! arguments of bind(c) procedures; gfortran 9 and later).
!
! The Fortran names are the exported names, trailing underscore included: a
! module cannot hold a procedure of its own name (nevtabd), and a caller's
! own routines named polint or huntf stay free. Every argument of the four
! routines and of the status routines is passed by reference, as the
! library expects; integer(c_int) and real(c_double) are default integer
! and double precision with the usual compilers. The contract of each
! routine, its stop codes included, is stated in nevtabd.h,
! nevtabd_status.h and nevtabd_engine.h.
! Callers that keep the implicit interface (call nevtab(...)) reach the same
! routines as before.
module nevtabd
  use, intrinsic :: iso_c_binding, only: c_int, c_double, c_size_t, c_ptrdiff_t, c_ptr, c_char
  implicit none
  private
  public :: nevtabd_, nevtab_, huntf_, polint_
  public :: nevtab_status_, polint_status_
  public :: nevtabd_options, nevtabd_table, nevtabd_refusal
  public :: nevtabd_options_init, nevtabd_interpolate, nevtabd_check_table, nevtabd_message
  public :: nevtabd_options_init_sized, nevtabd_index_length, nevtabd_make_index
  public :: NEVTABD_OK, NEVTABD_TOO_BIG, NEVTABD_SHORT_TABLE, NEVTABD_WINDOW_TOO_BIG, &
            NEVTABD_NEGATIVE_COUNT, NEVTABD_BAD_ARGUMENT, NEVTABD_TOO_MANY_POINTS, &
            NEVTABD_DUPLICATE_POINTS, NEVTABD_OUT_OF_RANGE
  public :: NEVTABD_REFUSE, NEVTABD_NAN, NEVTABD_NEAREST, NEVTABD_EXTRAPOLATE, NEVTABD_CONSTANT

  ! The codes the libraries return or stop with (enum nevtabd_code).
  integer(c_int), parameter :: NEVTABD_OK = 0, NEVTABD_TOO_BIG = 91, NEVTABD_SHORT_TABLE = 92, &
    NEVTABD_WINDOW_TOO_BIG = 93, NEVTABD_NEGATIVE_COUNT = 94, NEVTABD_BAD_ARGUMENT = 95, &
    NEVTABD_TOO_MANY_POINTS = 98, NEVTABD_DUPLICATE_POINTS = 99, NEVTABD_OUT_OF_RANGE = 991

  ! What a point beyond the table gives (enum nevtabd_outside).
  integer(c_int), parameter :: NEVTABD_REFUSE = 0, NEVTABD_NAN = 1, NEVTABD_NEAREST = 2, &
    NEVTABD_EXTRAPOLATE = 3, NEVTABD_CONSTANT = 4

  ! The engine's structs, field for field. Positions in them are 0-based,
  ! as in C: point p of the refusal is x0(p + 1).
  type, bind(c) :: nevtabd_options
    integer(c_size_t) :: size       ! set by nevtabd_options_init
    integer(c_int) :: order         ! 0..9 (default 1)
    integer(c_int) :: deriv         ! 0: values, 1..9: that derivative (default 0)
    integer(c_int) :: outside(2)    ! below the smaller end, above the larger
    real(c_double) :: constant(2)   ! the values of NEVTABD_CONSTANT
    real(c_double) :: missing       ! where there is no number (default NaN)
    type(c_ptr) :: index            ! c_null_ptr, or c_loc of nevtabd_make_index's index;
                                    ! read when size covers it (nevtabd_options_init_sized)
  end type nevtabd_options

  ! Knot i at x(i + 1), its ordinate of column c (0-based) at y(c * ldy + i
  ! + 1): for a Fortran array y(ldy, columns), c_loc(y) and ldy = size(y, 1).
  type, bind(c) :: nevtabd_table
    type(c_ptr) :: x
    type(c_ptr) :: y
    integer(c_ptrdiff_t) :: n
    integer(c_ptrdiff_t) :: columns
    integer(c_ptrdiff_t) :: ldy
  end type nevtabd_table

  type, bind(c) :: nevtabd_refusal
    integer(c_int) :: code
    integer(c_ptrdiff_t) :: point   ! 991, 99: the refused point (0-based), else -1
    real(c_double) :: x0
    integer(c_ptrdiff_t) :: knot(2) ! 99: the two knots (0-based), else -1
    real(c_double) :: knot_x(2)
    integer(c_ptrdiff_t) :: n
    integer(c_int) :: order
    real(c_double) :: bounds(2)     ! the table's smaller and larger end
  end type nevtabd_refusal

  interface
    ! y0(i) at x0(i), i = 1..nx0y0, from the polynomial of degree order
    ! through the table (x(j), y(j)), j = 1..nxy, around x0(i). Refuses
    ! nxy > 100000 or nx0y0 > 750000 (stop 91), then as nevtab_.
    subroutine nevtabd_(x, y, x0, y0, nxy, nx0y0, order) bind(c, name = 'nevtabd_')
      import :: c_int, c_double
      real(c_double), intent(in) :: x(*), y(*), x0(*)
      real(c_double), intent(out) :: y0(*)
      integer(c_int), intent(in) :: nxy, nx0y0, order
    end subroutine nevtabd_

    ! As nevtabd_, without the size limits.
    subroutine nevtab_(x, y, x0, y0, nxy, nx0y0, order) bind(c, name = 'nevtab_')
      import :: c_int, c_double
      real(c_double), intent(in) :: x(*), y(*), x0(*)
      real(c_double), intent(out) :: y0(*)
      integer(c_int), intent(in) :: nxy, nx0y0, order
    end subroutine nevtab_

    ! The bracket j, 0 <= j <= n, of x in xx(1..n), hunted from the guess
    ! jlo1 (not written).
    function huntf_(xx, n, x, jlo1) result(j) bind(c, name = 'huntf_')
      import :: c_int, c_double
      real(c_double), intent(in) :: xx(*), x
      integer(c_int), intent(in) :: n, jlo1
      integer(c_int) :: j
    end function huntf_

    ! The value at x of the polynomial through (xa(i), ya(i)), i = 1..n,
    ! n <= 10; dy receives the last correction, and is left as it was when
    ! n == 1.
    function polint_(xa, ya, n, x, dy) result(v) bind(c, name = 'polint_')
      import :: c_int, c_double
      real(c_double), intent(in) :: xa(*), ya(*), x
      integer(c_int), intent(in) :: n
      real(c_double), intent(inout) :: dy
      real(c_double) :: v
    end function polint_

    ! The status library (-lnevtabd_status): nothing printed, the process
    ! never ended. As nevtab_, but returns 0, or the code nevtab_ would stop
    ! with (92, 93, 94, 99, 991), with point the refused point's index (0
    ! when none is). An empty batch (nx0y0 = 0) is no fault. y0 before point
    ! is stored, from point on left as it was: hence intent(inout).
    function nevtab_status_(x, y, x0, y0, nxy, nx0y0, order, point) result(code) &
        bind(c, name = 'nevtab_status_')
      import :: c_int, c_double
      real(c_double), intent(in) :: x(*), y(*), x0(*)
      real(c_double), intent(inout) :: y0(*)
      integer(c_int), intent(in) :: nxy, nx0y0, order
      integer(c_int), intent(out) :: point
      integer(c_int) :: code
    end function nevtab_status_

    ! polint_'s value in y, returning 0; 98 when n is outside 1..10, 99 for
    ! coinciding abscissas, y then left as it was.
    function polint_status_(xa, ya, n, x, y, dy) result(code) &
        bind(c, name = 'polint_status_')
      import :: c_int, c_double
      real(c_double), intent(in) :: xa(*), ya(*), x
      integer(c_int), intent(in) :: n
      real(c_double), intent(inout) :: y, dy
      integer(c_int) :: code
    end function polint_status_

    ! The engine (status library): every field of options to its default,
    ! and its size. nevtabd_options_init sets the fields up to missing,
    ! the first release's, and their size; nevtabd_options_init_sized(options,
    ! c_sizeof(options)) sets index too, which is then read.
    subroutine nevtabd_options_init(options) bind(c, name = 'nevtabd_options_init')
      import :: nevtabd_options
      type(nevtabd_options), intent(out) :: options
    end subroutine nevtabd_options_init

    subroutine nevtabd_options_init_sized(options, size) &
        bind(c, name = 'nevtabd_options_init_sized')
      import :: nevtabd_options, c_size_t
      type(nevtabd_options), intent(out) :: options
      integer(c_size_t), value :: size
    end subroutine nevtabd_options_init_sized

    ! The points x0(1..n0) in the table: the value of point p in column c
    ! (1-based) at y0(p, c) of an array y0(ldy0, columns), its estimate at
    ! dy0(p, c). options, dy0 and why may be left out (give the ones after
    ! by keyword): the defaults, no estimates, no description. Returns 0 or
    ! the code of the refusal, which why then describes. y0 and dy0 hold,
    ! after a refusal, at most the results before the refused point.
    function nevtabd_interpolate(table, x0, n0, options, y0, dy0, ldy0, why) result(code) &
        bind(c, name = 'nevtabd_interpolate')
      import :: c_int, c_double, c_ptrdiff_t, nevtabd_table, nevtabd_options, nevtabd_refusal
      type(nevtabd_table), intent(in) :: table
      real(c_double), intent(in) :: x0(*)
      integer(c_ptrdiff_t), value :: n0
      type(nevtabd_options), intent(in), optional :: options
      real(c_double), intent(inout) :: y0(*)
      real(c_double), intent(inout), optional :: dy0(*)
      integer(c_ptrdiff_t), value :: ldy0
      type(nevtabd_refusal), intent(out), optional :: why
      integer(c_int) :: code
    end function nevtabd_interpolate

    ! -1 when x(1..n) is strictly monotonic and finite, else the first
    ! 0-based index at which it is not: x(i + 1) is the culprit.
    function nevtabd_check_table(x, n) result(i) bind(c, name = 'nevtabd_check_table')
      import :: c_double, c_ptrdiff_t
      real(c_double), intent(in) :: x(*)
      integer(c_ptrdiff_t), value :: n
      integer(c_ptrdiff_t) :: i
    end function nevtabd_check_table

    ! An index of the table's knots, for a table called many times with
    ! points in no useful order: nevtabd_index_length(n) entries, 0 where
    ! there is none; nevtabd_make_index fills them from a checked table and
    ! returns 0 or NEVTABD_BAD_ARGUMENT. Keep the array with the table and
    ! set options%index = c_loc(index): the same results, found sooner.
    function nevtabd_index_length(n) result(length) bind(c, name = 'nevtabd_index_length')
      import :: c_ptrdiff_t
      integer(c_ptrdiff_t), value :: n
      integer(c_ptrdiff_t) :: length
    end function nevtabd_index_length

    function nevtabd_make_index(x, n, index) result(code) bind(c, name = 'nevtabd_make_index')
      import :: c_double, c_ptrdiff_t, c_int
      real(c_double), intent(in) :: x(*)
      integer(c_ptrdiff_t), value :: n
      integer(c_int), intent(out) :: index(*)
      integer(c_int) :: code
    end function nevtabd_make_index

    ! The refusal's message in buf, at most size characters the last of
    ! which is a NUL (c_null_char), cut short if need be; returns its full
    ! length. With character(len=200) :: text, pass text and
    ! len(text, c_size_t), then use text(1:min(length, len(text) - 1)).
    function nevtabd_message(why, buf, size) result(length) bind(c, name = 'nevtabd_message')
      import :: c_char, c_size_t, nevtabd_refusal
      type(nevtabd_refusal), intent(in) :: why
      character(kind=c_char), intent(out) :: buf(*)
      integer(c_size_t), value :: size
      integer(c_size_t) :: length
    end function nevtabd_message
  end interface
end module nevtabd
