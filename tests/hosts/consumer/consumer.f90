! Calls the routines through the Fortran module: every call is checked
! against its explicit interface at compile time. Exits with status 1 on a
! wrong result. Links both libraries: the status routines must give every
! refusal back as a code, the program going on, and nevtab_'s values.
program consumer
  use, intrinsic :: iso_c_binding, only: c_int, c_double, c_int64_t
  use nevtabd, only: nevtabd_, huntf_, polint_, nevtab_status_, polint_status_
  implicit none
  real(c_double), parameter :: unset = -1
  real(c_double) :: x(5), y(5), x0(3), y0(3), s0(3), dy, v
  integer(c_int) :: i, point

  x = [(real(i, c_double), i = 1, 5)]
  y = x**2
  x0 = [2.5_c_double, 4.5_c_double, 5.0_c_double]
  call nevtabd_(x, y, x0, y0, 5, 3, 2)
  if (any(y0 /= x0**2)) error stop 'nevtabd_'
  if (huntf_(x, 5, 4.5_c_double, 0) /= 4) error stop 'huntf_'
  dy = 0
  if (polint_(x, y, 3, 2.5_c_double, dy) /= 6.25_c_double .or. dy /= 0.75_c_double) &
    error stop 'polint_'

  ! The status library: nevtabd_'s values bit for bit, point 0.
  s0 = unset
  point = -1
  if (nevtab_status_(x, y, x0, s0, 5, 3, 2, point) /= 0 .or. point /= 0) &
    error stop 'nevtab_status_ accepted'
  if (any(transfer(s0, 0_c_int64_t, 3) /= transfer(y0, 0_c_int64_t, 3))) &
    error stop 'nevtab_status_ values'
  ! Each refusal, with the points before the refused one stored.
  s0 = unset
  if (nevtab_status_(x, y, [2.5_c_double, 6.0_c_double, 3.0_c_double], s0, 5, 3, 2, point) &
      /= 991 .or. point /= 2 .or. s0(1) /= 6.25_c_double .or. any(s0(2:) /= unset)) &
    error stop 'nevtab_status_ 991'
  if (nevtab_status_([1, 2, 2, 3, 4] * 1.0_c_double, y, x0, s0, 5, 3, 2, point) /= 99 &
      .or. point /= 1) error stop 'nevtab_status_ 99'
  if (nevtab_status_(x, y, x0, s0, 1, 3, 0, point) /= 92) error stop 'nevtab_status_ 92'
  if (nevtab_status_(x, y, x0, s0, 5, 3, 5, point) /= 93) error stop 'nevtab_status_ 93'
  if (nevtab_status_(x, y, x0, s0, 5, -1, 2, point) /= 94) error stop 'nevtab_status_ 94'
  s0 = unset
  if (nevtab_status_(x, y, x0, s0, 5, 0, 2, point) /= 0 .or. any(s0 /= unset)) &
    error stop 'nevtab_status_ empty batch'
  v = unset
  if (polint_status_(x, y, 3, 2.5_c_double, v, dy) /= 0 .or. v /= 6.25_c_double) &
    error stop 'polint_status_'
  if (polint_status_(x, y, 11, 2.5_c_double, v, dy) /= 98) error stop 'polint_status_ 98'
  v = unset
  if (polint_status_([1, 1, 2] * 1.0_c_double, y, 3, 2.5_c_double, v, dy) /= 99 &
      .or. v /= unset) error stop 'polint_status_ 99'
  print '(a)', 'all checks passed'
end program consumer
