"""Run by `meson dist` (and so by an sdist's build): the links src/interp
and src/export point out of python/, so the source archive gets in their
place the folders they name, as the commit holds them, and builds from
python/ alone."""

import io
import os
import pathlib
import subprocess
import tarfile

source = pathlib.Path(os.environ["MESON_PROJECT_SOURCE_ROOT"])
dist = pathlib.Path(os.environ["MESON_PROJECT_DIST_ROOT"])
top = pathlib.Path(subprocess.run(["git", "rev-parse", "--show-toplevel"], cwd=source,
                                  check=True, capture_output=True, text=True).stdout.strip())

for name in ("interp", "export"):
    link = dist / "src" / name
    if not link.is_symlink():
        continue
    folder = (source / "src" / name).resolve().relative_to(top.resolve()).as_posix()
    archive = subprocess.run(["git", "archive", "--format=tar", "HEAD", "--", folder],
                             cwd=top, check=True, capture_output=True).stdout
    link.unlink()
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        for member in tar.getmembers():
            if member.issym() or member.islnk():
                raise SystemExit(f"dist: {member.name} is a link; the archive needs files")
            inside = pathlib.PurePosixPath(member.name).relative_to(folder)
            target = link / inside
            if member.isdir():
                target.mkdir(parents=True, exist_ok=True)
            elif member.isfile():
                target.parent.mkdir(parents=True, exist_ok=True)
                target.write_bytes(tar.extractfile(member).read())
                target.chmod(member.mode & 0o777)
