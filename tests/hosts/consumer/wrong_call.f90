! Must not compile against the module: an 8-byte count and a missing
! argument, to each library's routines. The consumer suite expects an error
! for each.
program wrong_call
  use nevtabd, only: nevtab_, nevtab_status_
  implicit none
  real(8) :: x(5), y(5), x0(1), y0(1)
  integer(8) :: nxy = 5
  integer :: code
  call nevtab_(x, y, x0, y0, nxy, 1, 2)
  call nevtab_(x, y, x0, y0, 5, 1)
  code = nevtab_status_(x, y, x0, y0, 5, 1, 2)
end program wrong_call
