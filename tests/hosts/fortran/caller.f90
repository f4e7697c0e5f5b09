! Calls the four routines as a Fortran program does, through the implicit
! interface: every argument by reference, default integer and double
! precision, polint and huntf as external functions of those types.
! Exits with status 1 on any mismatch.
program caller
  implicit none
  double precision, external :: polint
  integer, external :: huntf
  double precision :: x(5), y(5), x0(4), y0(4), xd(5), yd(5)
  double precision :: xa(3), ya(3), xx(8), xv, dy, v
  integer :: nxy, nx0y0, iorder, n, jlo, j, i, nfail

  nfail = 0
  x = (/ 1d0, 2d0, 3d0, 4d0, 5d0 /)
  y = x**2
  x0 = (/ 2.5d0, 4.5d0, 1d0, 5d0 /)
  nxy = 5
  nx0y0 = 4
  iorder = 2

  y0 = -999d0
  call nevtabd(x, y, x0, y0, nxy, nx0y0, iorder)
  call expect(all(y0 == (/ 6.25d0, 20.25d0, 1d0, 25d0 /)), 'nevtabd, order 2')

  ! A descending table gives the same quadratic.
  xd = x(5:1:-1)
  yd = y(5:1:-1)
  y0 = -999d0
  call nevtab(xd, yd, x0, y0, nxy, nx0y0, iorder)
  call expect(all(y0 == (/ 6.25d0, 20.25d0, 1d0, 25d0 /)), 'nevtab, descending')

  ! Order 0 at a knot depends on the path: the same point twice.
  x0(1:2) = 3d0
  iorder = 0
  call nevtab(x, y, x0, y0, nxy, 2, iorder)
  call expect(y0(1) == 4d0 .and. y0(2) == 9d0, 'nevtab, order 0 at a knot')
  call expect(all(x == (/ 1d0, 2d0, 3d0, 4d0, 5d0 /)) .and. nxy == 5 .and. iorder == 0, &
              'nevtab leaves its inputs')

  ! polint: the value as function result, the last correction in dy.
  xa = (/ 1d0, 2d0, 3d0 /)
  ya = (/ 1d0, 4d0, 9d0 /)
  n = 3
  xv = 2.5d0
  dy = -999d0
  v = polint(xa, ya, n, xv, dy)
  call expect(v == 6.25d0 .and. dy == 0.75d0, 'polint, 3 points')
  dy = 123d0
  v = polint(xa, ya, 1, xv, dy)
  call expect(v == 1d0 .and. dy == 123d0, 'polint, 1 point leaves dy')

  ! huntf: the bracket as function result; the guess is not written.
  xx = (/ (dble(i), i = 1, 8) /)
  n = 8
  xv = 4d0
  jlo = 4
  j = huntf(xx, n, xv, jlo)
  call expect(j == 4 .and. jlo == 4, 'huntf, hunting from 4')
  jlo = 0
  j = huntf(xx, n, xv, jlo)
  call expect(j == 3 .and. jlo == 0, 'huntf, bisection')
  xv = 4.5d0
  do jlo = -1, 9
    call expect(huntf(xx, n, xv, jlo) == 4, 'huntf, 4.5 from any guess')
  end do

  if (nfail > 0) then
    print '(i0, a)', nfail, ' check(s) failed'
    error stop 1
  end if
  print '(a)', 'all checks passed'

contains

  subroutine expect(ok, what)
    logical, intent(in) :: ok
    character(*), intent(in) :: what
    if (.not. ok) then
      nfail = nfail + 1
      print '(2a)', 'FAILED: ', what
    end if
  end subroutine expect

end program caller
