! Calls the routines through the Fortran module: every call is checked
! against its explicit interface at compile time. Exits with status 1 on a
! wrong result.
program consumer
  use, intrinsic :: iso_c_binding, only: c_int, c_double
  use nevtabd, only: nevtabd_, huntf_, polint_
  implicit none
  real(c_double) :: x(5), y(5), x0(3), y0(3), dy
  integer(c_int) :: i

  x = [(real(i, c_double), i = 1, 5)]
  y = x**2
  x0 = [2.5_c_double, 4.5_c_double, 5.0_c_double]
  call nevtabd_(x, y, x0, y0, 5, 3, 2)
  if (any(y0 /= x0**2)) error stop 'nevtabd_'
  if (huntf_(x, 5, 4.5_c_double, 0) /= 4) error stop 'huntf_'
  dy = 0
  if (polint_(x, y, 3, 2.5_c_double, dy) /= 6.25_c_double .or. dy /= 0.75_c_double) &
    error stop 'polint_'
  print '(a)', 'all checks passed'
end program consumer
