! nevtabd: explicit interfaces to the library's four routines and to the
! status library's two, so that a Fortran caller gets every argument's type,
! kind and count checked at compile time. Compile this file with your own
! compiler, before the files that `use nevtabd` (module files are
! compiler-specific), and link the library whose routines you call:
!
!   gfortran -c nevtabd.f90 && gfortran prog.f90 nevtabd.o -lnevtabd
!   gfortran -c nevtabd.f90 && gfortran prog.f90 nevtabd.o -lnevtabd_status
!
! One module serves both: interfaces make no references of their own, so a
! program links only the library of the routines it names.
!
! The Fortran names are the exported names, trailing underscore included: a
! module cannot hold a procedure of its own name (nevtabd), and a caller's
! own routines named polint or huntf stay free. Every argument is passed by
! reference, as the library expects; integer(c_int) and real(c_double) are
! default integer and double precision with the usual compilers. The
! contract of each routine, its stop codes included, is stated in nevtabd.h
! and nevtabd_status.h.
! Callers that keep the implicit interface (call nevtab(...)) reach the same
! routines as before.
module nevtabd
  use, intrinsic :: iso_c_binding, only: c_int, c_double
  implicit none
  private
  public :: nevtabd_, nevtab_, huntf_, polint_
  public :: nevtab_status_, polint_status_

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
  end interface
end module nevtabd
