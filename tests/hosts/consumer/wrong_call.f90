! Must not compile against the module: an 8-byte count and a missing
! argument, to each library's routines, and a default integer where the
! engine counts in c_ptrdiff_t. The consumer suite expects an error for
! each.
program wrong_call
  use nevtabd, only: nevtab_, nevtab_status_, nevtabd_table, nevtabd_interpolate
  implicit none
  real(8) :: x(5), y(5), x0(1), y0(1)
  integer(8) :: nxy = 5
  integer :: code
  type(nevtabd_table) :: table
  call nevtab_(x, y, x0, y0, nxy, 1, 2)
  call nevtab_(x, y, x0, y0, 5, 1)
  code = nevtab_status_(x, y, x0, y0, 5, 1, 2)
  code = nevtabd_interpolate(table, x0, 1, y0=y0, ldy0=1_8)
end program wrong_call
