"""python -m pellwick: the command line of pellwick-convert, run in-process.

The same parser, options, messages and exit statuses as pellwick-convert
(0 converted, 1 a set failed or was declined, 2 usage error, 3 --check
found differences): the module runs the command line's own code, so no
pellwick-convert needs to be installed. --preview needs the preview
painter installed beside the interpreter's library folder, as
pellwick-convert does.
"""
import os
import signal
import sys
from typing import List, Optional

from . import _pellwick


def main(arguments: Optional[List[str]] = None) -> int:
    """Runs the command line on arguments (default: sys.argv[1:]); returns the exit status."""
    given = sys.argv[1:] if arguments is None else arguments
    return _pellwick.run_command_line([b"pellwick-convert"] + [os.fsencode(a) for a in given])


if __name__ == "__main__":
    # Ctrl-C ends the run as it ends pellwick-convert (the native code never
    # returns to Python's handler before the run is over).
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main())
