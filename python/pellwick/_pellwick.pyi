# Type hints of the native part; the documented API is pellwick/__init__.py.
# A result is (outcome, diagnostics): outcome 0 converted, 1 declined,
# 2 failed, 3 stopped; a diagnostic is (warning, code, text, file, line, frame,
# bone, tolerant_reads).
from typing import Any, Callable, Optional, Sequence, Tuple

import numpy as np

__version__: str
default_jobs: int

_Diagnostic = Tuple[bool, int, bytes, bytes, int, int, bytes, bool]
_Result = Tuple[int, list[_Diagnostic]]
_Progress = Optional[Callable[[str, int, Optional[int]], Any]]

class Model: ...

class Options:
    """The options of one call, read from keyword arguments by the command line's rules."""
    def __init__(self, **options: Any) -> None: ...
    @property
    def jobs(self) -> int: ...

def option_table() -> list[dict[str, Any]]: ...
def convert_files(asf: bytes, amc: bytes, bvh: bytes, options: Options,
                  progress: _Progress) -> _Result: ...
def convert_text(asf_text: bytes, amc_text: bytes, asf_name: bytes, amc_name: bytes,
                 options: Options, progress: _Progress) -> Tuple[int, list[_Diagnostic], bytes]: ...
# The results, the notices, and the exception a signal handler raised
# (the batch then stopped), or None.
def convert_many(sets: Sequence[Tuple[bytes, bytes, bytes]], options: Options,
                 progress: Optional[Callable[[int, int], Any]]
                 ) -> Tuple[list[_Result], list[bytes], Optional[BaseException]]: ...
def convert_folder(in_dir: bytes, out_dir: bytes, recursive: bool, options: Options,
                   progress: Optional[Callable[[int, int], Any]]
                   ) -> Tuple[list[Tuple[Optional[bytes], bytes, bytes]], list[_Result], list[bytes],
                              list[bytes], Optional[BaseException]]: ...
def pair_takes(paths: Sequence[bytes]
               ) -> list[Tuple[bytes, Optional[bytes], str, bytes, list[bytes]]]: ...
def read(asf: bytes, amc: bytes, options: Options) -> Tuple[_Result, Optional[dict[str, Any]]]: ...
def rebuild_model(skeleton_text: bytes, skeleton_name: bytes, raw: dict[bytes, Any],
                  frame_count: int, options: Options) -> Tuple[_Result, Optional[Model]]: ...
def write_model(model: Model, bvh: bytes, skeleton_name: bytes, options: Options,
                progress: _Progress) -> _Result: ...

outcomes: dict[str, int]
error_codes: dict[str, int]
def declined_message(path: bytes) -> bytes: ...
def run_command_line(arguments: Sequence[bytes]) -> int: ...
