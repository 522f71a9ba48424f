"""Writes a zip of a folder's files under one top folder, the same bytes wherever it is run:
the members sorted by name, each stamped with SOURCE_DATE_EPOCH (or, empty, now) in UTC, mode 0755
for a program and 0644 for the rest, and nothing of the machine's users.

usage: zip.py OUTPUT.zip FOLDER TOP
"""

import os
import sys
import time
import zipfile

# The oldest Python this runs on: writestr's compresslevel came with 3.7. CMake's find and
# packaging/release's up-front check read it here.
PYTHON_OLDEST = "3.7"

# The oldest time a zip can hold.
ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC


def main(output, folder, top):
    stamp = max(int(os.environ.get("SOURCE_DATE_EPOCH") or time.time()), ZIP_EPOCH)
    date_time = time.gmtime(stamp)[:6]
    names = []
    for parent, dirs, files in os.walk(folder):
        dirs.sort()
        names += [os.path.relpath(os.path.join(parent, f), folder) for f in files]
    if not names:
        sys.exit(f"zip.py: no files in {folder}")
    with zipfile.ZipFile(output, "w") as archive:
        for name in sorted(names):
            path = os.path.join(folder, name)
            entry = zipfile.ZipInfo(f"{top}/{name}", date_time)
            entry.create_system = 3  # Unix, so that the modes below are read
            mode = 0o755 if os.stat(path).st_mode & 0o100 else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    main(*sys.argv[1:])
