! Calls the routines through the Fortran module: every call is checked
! against its explicit interface at compile time. Exits with status 1 on a
! wrong result. Links both libraries: the status routines must give every
! refusal back as a code, the program going on, and nevtab_'s values; the
! engine its values, estimates and refusals with their messages.
program consumer
  use, intrinsic :: iso_c_binding, only: c_int, c_double, c_int64_t, c_size_t, c_ptrdiff_t, &
    c_loc, c_sizeof
  use, intrinsic :: ieee_arithmetic, only: ieee_is_nan
  use nevtabd, only: nevtabd_, huntf_, polint_, nevtab_status_, polint_status_, &
    nevtabd_options, nevtabd_table, nevtabd_refusal, nevtabd_options_init_sized, nevtabd_interpolate, &
    nevtabd_check_table, nevtabd_message, nevtabd_index_length, nevtabd_make_index, NEVTABD_OK, &
    NEVTABD_OUT_OF_RANGE, NEVTABD_REFUSE, NEVTABD_CONSTANT, NEVTABD_EXTRAPOLATE
  implicit none
  real(c_double), parameter :: unset = -1
  real(c_double) :: x(5), y(5), x0(3), y0(3), s0(3), dy, v
  integer(c_int) :: i, point
  ! The engine's table: two columns of 6 rows, the last row not the table's.
  real(c_double), target :: ex(5), ey(6, 2)
  real(c_double) :: ey0(4, 2), edy0(4, 2)
  real(c_double), parameter :: points(4) = [0.5_c_double, 2.5_c_double, 3.0_c_double, 7.0_c_double]
  type(nevtabd_table) :: table
  type(nevtabd_options) :: options
  type(nevtabd_refusal) :: why
  character(len=80) :: text
  integer(c_size_t) :: length
  integer(c_int), allocatable, target :: index(:)
  real(c_double) :: iy0(4, 2), idy0(4, 2)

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

  ! The engine: x^2 and x^3, constant below, extrapolated above, estimates.
  ex = x
  ey(1:5, 1) = x**2
  ey(1:5, 2) = x**3
  ey(6, :) = huge(1.0_c_double)
  table = nevtabd_table(c_loc(ex), c_loc(ey), 5_c_ptrdiff_t, 2_c_ptrdiff_t, 6_c_ptrdiff_t)
  call nevtabd_options_init_sized(options, c_sizeof(options))
  if (options%size /= c_sizeof(options) .or. options%order /= 1) &
    error stop 'nevtabd_options_init_sized'
  options%order = 2
  options%outside = [NEVTABD_CONSTANT, NEVTABD_EXTRAPOLATE]
  options%constant = [-1.0_c_double, -2.0_c_double]
  ey0 = unset
  edy0 = unset
  if (nevtabd_interpolate(table, points, 4_c_ptrdiff_t, options, ey0, edy0, 4_c_ptrdiff_t, why) &
      /= NEVTABD_OK .or. why%code /= 0) error stop 'nevtabd_interpolate'
  if (any(ey0(:, 1) /= [-1.0_c_double, 6.25_c_double, 9.0_c_double, 49.0_c_double]) .or. &
      ey0(1, 2) /= -1 .or. ey0(3, 2) /= 27) error stop 'nevtabd_interpolate values'
  if (edy0(2, 1) /= 0.75_c_double .or. .not. ieee_is_nan(edy0(1, 1))) &
    error stop 'nevtabd_interpolate estimates'
  ! With the index of the table's knots: the same results.
  allocate(index(nevtabd_index_length(5_c_ptrdiff_t)))
  if (nevtabd_make_index(ex, 5_c_ptrdiff_t, index) /= NEVTABD_OK) error stop 'nevtabd_make_index'
  options%index = c_loc(index)
  if (nevtabd_interpolate(table, points, 4_c_ptrdiff_t, options, iy0, idy0, 4_c_ptrdiff_t) &
      /= NEVTABD_OK) error stop 'nevtabd_interpolate with the index'
  if (any(iy0 /= ey0) .or. any(idy0(2:, :) /= edy0(2:, :))) &
    error stop 'nevtabd_interpolate with the index: other results'
  ! Without options (order 1, refused beyond the table), estimates or refusal.
  if (nevtabd_interpolate(table, points(2:3), 2_c_ptrdiff_t, y0=ey0, ldy0=4_c_ptrdiff_t) &
      /= NEVTABD_OK .or. ey0(1, 1) /= 6.5_c_double .or. ey0(1, 2) /= 17.5_c_double) &
    error stop 'nevtabd_interpolate without options'
  ! Refused above: the code, the point (0-based) and the message.
  options%outside(2) = NEVTABD_REFUSE
  if (nevtabd_interpolate(table, points, 4_c_ptrdiff_t, options, ey0, edy0, 4_c_ptrdiff_t, why) &
      /= NEVTABD_OUT_OF_RANGE .or. why%point /= 3 .or. why%x0 /= 7) &
    error stop 'nevtabd_interpolate refusal'
  length = nevtabd_message(why, text, len(text, c_size_t))
  if (text(1:min(length, len(text, c_size_t) - 1)) /= 'x0[4] = 7 lies outside the table [1, 5]') &
    error stop 'nevtabd_message'
  if (nevtabd_check_table(ex, 5_c_ptrdiff_t) /= -1) error stop 'nevtabd_check_table'
  if (nevtabd_check_table([1.0_c_double, 3.0_c_double, 2.0_c_double], 3_c_ptrdiff_t) /= 2) &
    error stop 'nevtabd_check_table, unordered'
  deallocate(index)
  print '(a)', 'all checks passed'
end program consumer
