"""Pellwick: ASF/AMC motion capture to BVH, from Python, at native speed.

The conversion is Pellwick's own C++ core, the very code of the command
line ``pellwick-convert``: the BVH bytes are the same. Every call converts
with the interpreter lock released, so Python threads convert at once.

    import pellwick
    pellwick.convert("01.asf", "01_06.amc", "01_06.bvh", fps=120, scale=0.056444)
    take = pellwick.read("01.asf", "01_06.amc")
    take.values          # frames x channels, the numbers of the BVH motion lines

Ctrl-C stops a conversion within about a tenth of a second and leaves no
file. Existing files are never overwritten: an existing output raises
OutputExists and nothing is read or written. Every other failure raises
ConversionError (or one of its subclasses) with the command line's message
as its text and the place it points to as attributes.
"""
from __future__ import annotations

import enum
import errno
import os
import warnings
from dataclasses import dataclass, field
from typing import (TYPE_CHECKING, Any, Callable, Dict, Iterable, List, Literal, Mapping,
                    NamedTuple, Optional, Sequence, Tuple, Union)

from . import _pellwick

# NumPy is imported by the native part where it makes arrays (read()), not
# by `import pellwick`: converting needs none of it.

__version__: str = _pellwick.__version__

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Progress = Callable[[str, int, Optional[int]], Any]

if TYPE_CHECKING:
    import numpy as np
    import numpy.typing as npt
    from typing_extensions import TypedDict, Unpack

    # The keyword options, as _pellwick.option_table() declares them (a
    # test holds the two together). A number may also be given as the text
    # the command line takes.
    class Options(TypedDict, total=False):
        fps: Optional[Union[float, str]]
        frame_time: Optional[Union[float, str]]
        scale: Optional[Union[float, str]]
        offsets: Optional[Literal["standard", "exact"]]
        exact_offsets: bool
        preset: Optional[Literal["none", "cmu", "hdm05"]]
        units: Optional[Literal["asf", "m", "cm", "in"]]
        portable_root: Optional[bool]
        first_frame: Optional[Union[int, str]]
        last_frame: Optional[Union[int, str]]
        start_time: Optional[Union[float, str]]
        end_time: Optional[Union[float, str]]
        resample: Optional[Union[float, str]]
        drop_bones: Optional[str]
        drop_groups: Optional[str]
        joint_names: Optional[str]
        root_name: Optional[str]
        rest_frame: Optional[bool]
        format: Optional[Literal["auto", "bvh", "gltf", "glb"]]
        figure: Optional[bool]
        up_axis: Optional[Literal["y", "z"]]
        tolerant: Optional[bool]
        max_skeleton_size: Optional[Union[int, str]]

    class ManyOptions(Options, total=False):
        jobs: Optional[Union[int, str]]

__all__ = [
    "ConversionError",
    "Diagnostic",
    "ErrorCode",
    "FormatError",
    "InputFileError",
    "InputWarning",
    "OutputError",
    "Outcome",
    "OutputExists",
    "PairedTakes",
    "SetResult",
    "Take",
    "UnpairedMotion",
    "convert",
    "convert_folder",
    "convert_many",
    "convert_text",
    "pair_takes",
    "read",
]

# The outcomes of a conversion and the numbers of its messages, as the
# core declares them (_pellwick.outcomes and _pellwick.error_codes; a test
# holds them together), written out so that type checkers know them.
class Outcome(enum.IntEnum):
    """What became of a conversion: CONVERTED, DECLINED, FAILED or STOPPED."""

    CONVERTED = 0
    DECLINED = 1
    FAILED = 2
    STOPPED = 3


class ErrorCode(enum.IntEnum):
    """The numbers of the messages (ConversionError.code, Diagnostic.code)."""

    SUCCEED = 0
    CANNOT_ALLOCATE_MEMORY = 1
    CANNOT_CREATE_OBJECT = 2
    IMAGE_SIZE_TOO_SMALL = 3
    CANNOT_GET_IMAGE_INFORMATION = 4
    COLOR_VALUE_RANGE = 5
    IMAGE_GRAY_OR_TRUE_COLOR = 6
    CANNOT_OPEN_FILE = 7
    CANNOT_CREATE_FILE = 8
    FILE_NAME_EMPTY = 9
    CANNOT_OPEN_DIRECTORY = 10
    CANNOT_CREATE_DIRECTORY = 11
    DIRECTORY_NAME_EMPTY = 12
    CANNOT_CREATE_WINDOW = 13
    CANNOT_CREATE_DIALOG = 14
    ITEM_CANNOT_BE_EMPTY = 15
    CANNOT_GET_ACTIVE_VIEW = 16
    CANNOT_CREATE_DOCUMENT = 17
    CANNOT_GET_DOC_TEMPLATE = 18
    CALL_STACK_ERROR = 19
    CANNOT_INITIATE_AVI = 20
    FORMAT_ERROR = 21


def _text(raw: bytes) -> str:
    """Message text and file names as the file system has them."""
    return os.fsdecode(raw)


def _no_nul(raw: bytes) -> bytes:
    """A path or name as the file system takes it; ValueError, as open() gives, for a NUL."""
    if b"\0" in raw:
        raise ValueError("embedded null byte")
    return raw


def _path(path: PathLike) -> bytes:
    return _no_nul(os.fsencode(os.fspath(path)))


@dataclass(frozen=True)
class Diagnostic:
    """One message of a conversion: a failure, or a warning of the tolerant reading.

    ``text`` is the whole message as the command line prints it (but that
    where the tolerant reading would read the file, it says so in Python's
    words: ``tolerant_reads`` is then true); ``file``, ``line`` (from 1),
    ``frame`` (from 1) and ``bone`` say where it points, None where the
    message does not say.
    """

    warning: bool
    code: ErrorCode
    text: str
    file: Optional[str]
    line: Optional[int]
    frame: Optional[int]
    bone: Optional[str]
    tolerant_reads: bool = False

    @classmethod
    def _from_native(cls, raw: Tuple[bool, int, bytes, bytes, int, int, bytes, bool]
                     ) -> "Diagnostic":
        warning, code, text, file, line, frame, bone, tolerant_reads = raw
        return cls(bool(warning), ErrorCode(int(code)), _text(text), _text(file) or None,
                   line or None, frame or None, _text(bone) or None, bool(tolerant_reads))


class InputWarning(UserWarning):
    """Input that the tolerant reading accepted, or that is legal but suspicious."""


class OutputExists(FileExistsError):
    """Something exists at the output path: nothing was read or written.

    ``filename`` is the output path. Pellwick never overwrites a file;
    delete or move it to convert again.
    """

    def __init__(self, path: str) -> None:
        self._text = _text(_pellwick.declined_message(os.fsencode(path))).rstrip("\n")
        super().__init__(errno.EEXIST, os.strerror(errno.EEXIST))
        self.filename = path

    def __str__(self) -> str:
        return self._text


class ConversionError(Exception):
    """A conversion failed; nothing was written.

    ``str(error)`` is the command line's message text (every message of the
    conversion). The first failure gives the attributes: ``code`` (the
    message number), ``message`` (its text), ``file``, ``line``, ``frame``
    and ``bone`` (None where it does not say); ``diagnostics`` holds every
    message, warnings included.
    """

    def __init__(self, diagnostics: Sequence[Diagnostic]) -> None:
        self.diagnostics: List[Diagnostic] = list(diagnostics)
        failures = [d for d in self.diagnostics if not d.warning]
        first = failures[0] if failures else None
        self.code: Optional[ErrorCode] = first.code if first else None
        self.message: str = first.text.rstrip("\n") if first else "the conversion failed"
        self.file: Optional[str] = first.file if first else None
        self.line: Optional[int] = first.line if first else None
        self.frame: Optional[int] = first.frame if first else None
        self.bone: Optional[str] = first.bone if first else None
        text = "".join(d.text for d in self.diagnostics).rstrip("\n")
        self._text = text or self.message
        super().__init__(self._text)

    def __str__(self) -> str:
        return self._text


def _os_error(error: OSError, path: Optional[str], probe: Callable[[str], object]) -> None:
    """Gives error the errno, strerror and filename of what probe(path) meets now."""
    error.filename = path
    if path is None:
        return
    try:
        probe(path)
    except OSError as found:
        error.errno = found.errno
        error.strerror = found.strerror


def _read_probe(path: str) -> None:
    with open(path, "rb"):
        pass


def _write_probe(path: str) -> None:
    folder = os.path.dirname(os.path.abspath(path))
    os.stat(folder)
    if not os.path.isdir(folder):
        raise NotADirectoryError(errno.ENOTDIR, os.strerror(errno.ENOTDIR), folder)
    if not os.access(folder, os.W_OK):
        raise PermissionError(errno.EACCES, os.strerror(errno.EACCES), folder)


class InputFileError(ConversionError, FileNotFoundError):
    """A skeleton or motion file cannot be opened (missing, or not readable).

    As an OSError it has ``filename`` (the file) and ``errno`` and
    ``strerror`` (ENOENT, EACCES, EISDIR, ...: what opening it meets).
    """

    def __init__(self, diagnostics: Sequence[Diagnostic]) -> None:
        ConversionError.__init__(self, diagnostics)
        _os_error(self, self.file, _read_probe)


class FormatError(ConversionError, ValueError):
    """The skeleton or motion text breaks the format (the attributes say where)."""


class OutputError(ConversionError, OSError):
    """The BVH file cannot be written (a full disk, a folder without write access).

    As an OSError it has ``filename`` (the BVH file) and, where its folder
    shows the reason, ``errno`` and ``strerror`` (ENOENT, ENOTDIR, EACCES);
    None where it does not.
    """

    def __init__(self, diagnostics: Sequence[Diagnostic]) -> None:
        ConversionError.__init__(self, diagnostics)
        _os_error(self, self.file, _write_probe)


def _error(diagnostics: Sequence[Diagnostic]) -> ConversionError:
    failures = [d for d in diagnostics if not d.warning]
    code = failures[0].code if failures else None
    kinds = {ErrorCode.CANNOT_OPEN_FILE: InputFileError, ErrorCode.FORMAT_ERROR: FormatError,
             ErrorCode.CANNOT_CREATE_FILE: OutputError}
    kind = kinds.get(code, ConversionError) if code is not None else ConversionError
    return kind(diagnostics)


def _warn(diagnostics: Sequence[Diagnostic]) -> None:
    for diagnostic in diagnostics:
        if diagnostic.warning:
            warnings.warn(diagnostic.text.rstrip("\n"), InputWarning, stacklevel=4)


_NativeResult = Tuple[int, List[Tuple[bool, int, bytes, bytes, int, int, bytes, bool]]]


def _finish(result: _NativeResult, bvh: Optional[str]) -> List[Diagnostic]:
    """Raises for a result that is not converted; warns of its warnings.

    A warning that the warning filters make an error takes the file just
    written with it, so that a call that raises never leaves an output.
    """
    outcome, raw = result
    diagnostics = [Diagnostic._from_native(d) for d in raw]
    if outcome == Outcome.DECLINED:
        raise OutputExists(bvh or "")
    if outcome != Outcome.CONVERTED:
        raise _error(diagnostics)
    try:
        _warn(diagnostics)
    except BaseException:
        if bvh is not None:
            try:
                os.remove(bvh)  # written by this call: pellwick never overwrites
            except FileNotFoundError:
                pass
        raise
    return diagnostics


def _options(given: Mapping[str, object], call: str, jobs: bool = False,
             tolerant: bool = True) -> _pellwick.Options:
    """The keyword arguments of a call, read by the command line's option rules.

    Raises ValueError with the command line's reason for a value it refuses
    and TypeError for a keyword that is no option of the call.
    """
    options = dict(given)
    if "exact_offsets" in options:  # the older spelling of offsets="exact"
        exact = options.pop("exact_offsets")
        if "offsets" in options and options["offsets"] is not None:
            raise ValueError("give offsets or exact_offsets, not both")
        options["offsets"] = "exact" if exact else "standard"
    for keyword in ("jobs",) * (not jobs) + ("tolerant",) * (not tolerant):
        if keyword in options:
            raise TypeError(f"{call}() got an unexpected keyword argument '{keyword}'")
    try:
        return _pellwick.Options(**options)
    except TypeError as error:
        raise TypeError(f"{call}() got an {error}") from None


def _option_doc(jobs: bool = False) -> str:
    """The options of a call as its docstring lists them, from the option table."""
    lines: List[str] = []
    for option in _pellwick.option_table():
        if not option["python"] or (option["keyword"] == "jobs" and not jobs):
            continue
        kind = {"flag": "bool", "number": "float or str", "count": "int",
                "choice": " or ".join(repr(c) for c in option["choices"]),
                "path": "str", "text": "str"}[option["value"]]
        default = f"; default {option['default']}" if option["default"] else ""
        lines.append(f"    {option['keyword']} ({kind}{default}): {option['help']}.")
    return "\n".join(lines)


def _progress(progress: Optional[Progress]) -> Optional[Progress]:
    if progress is not None and not callable(progress):
        raise TypeError("progress must be a callable(stage, frame, total) or None")
    return progress


def convert(asf: PathLike, amc: PathLike, bvh: PathLike, *, progress: Optional[Progress] = None,
            **options: Unpack[Options]) -> None:
    """Converts the skeleton ``asf`` and motion ``amc`` to the BVH file ``bvh``.

    Writes exactly the bytes ``pellwick-convert`` writes with the same
    options, and returns once the file is complete. The file appears only
    when complete; a failure leaves none.

    The options are those of the command line, by the same names (``-``
    written ``_``) and the same rules: a value may be given as a number or
    as the text the command line takes, and a value the command line
    refuses raises ValueError with its reason. None leaves an option at its
    default. ``exact_offsets=True`` is the older spelling of
    ``offsets="exact"``. What the tolerant reading accepted comes as
    InputWarning warnings. The options (listed below from the option table):

    progress: called as ``progress(stage, frame, total)`` a few times a
        second at most, stage being "skeleton", "motion" or "writing" and
        total None while unknown. If it raises, the conversion stops, no
        file is written and the exception propagates. Without it too, the
        conversion checks for signals about every tenth of a second: Ctrl-C
        stops it, leaves no file and raises KeyboardInterrupt.

    Raises OutputExists when something exists at ``bvh`` (nothing is read
    or written), ConversionError (InputFileError, FormatError, OutputError)
    for every other failure, ValueError for options out of range.

    Options:
    """
    settings = _options(options, "convert")
    result = _pellwick.convert_files(_path(asf), _path(amc), _path(bvh), settings,
                                     progress=_progress(progress))
    _finish(result, os.fsdecode(os.fspath(bvh)))


def convert_text(asf_text: Union[str, bytes], amc_text: Union[str, bytes], *,
                 progress: Optional[Progress] = None, asf_name: str = "skeleton.asf",
                 amc_name: str = "motion.amc", **options: Unpack[Options]) -> str:
    """The same conversion from memory: skeleton and motion text in, BVH text out.

    Texts may be str or bytes (as read from an archive). The names stand
    for the files in messages. Options and errors as for convert(), which
    writes these very characters (CR LF line ends included); format="gltf"
    gives the glTF JSON text, and format="glb" raises ValueError.
    """
    def raw(text: Union[str, bytes]) -> bytes:
        return text if isinstance(text, bytes) else text.encode("utf-8", "surrogateescape")

    if options.get("format") == "glb":
        raise ValueError("format: convert_text returns text; write binary glTF with convert()")
    settings = _options(options, "convert_text")
    outcome, diagnostics, bvh = _pellwick.convert_text(
        raw(asf_text), raw(amc_text), asf_name=_path(asf_name), amc_name=_path(amc_name),
        options=settings, progress=_progress(progress))
    _finish((outcome, diagnostics), None)
    return bvh.decode("utf-8", "surrogateescape")


@dataclass
class SetResult:
    """What became of one set of convert_many() or convert_folder().

    outcome is "converted", "declined" (the output existed; nothing was read
    or written), "failed", or "stopped" (the batch was interrupted before
    the set was done: nothing was written for it; only in the results of a
    KeyboardInterrupt, see convert_many); error is the exception convert()
    would have raised (OutputExists or a ConversionError), None when
    converted or stopped; warnings are the tolerant reading's.
    """

    asf: Optional[str]
    amc: str
    bvh: str
    outcome: str
    error: Optional[Exception] = None
    warnings: List[Diagnostic] = field(default_factory=list)

    @property
    def ok(self) -> bool:
        return self.outcome == "converted"


def _triple(item: object) -> Tuple[str, str, str]:
    """One set of convert_many() as three path texts; TypeError for anything else."""
    if isinstance(item, (str, bytes, os.PathLike)) or not isinstance(item, (tuple, list)):
        raise TypeError("convert_many() takes (asf, amc, bvh) sets of three paths, "
                        f"not {type(item).__name__} {item!r}")
    if len(item) != 3:
        raise ValueError(f"every set is (asf, amc, bvh), not {len(item)} paths: {item!r}")
    paths = []
    for path in item:
        if not isinstance(path, (str, bytes, os.PathLike)):
            raise TypeError(f"a set's paths are str, bytes or os.PathLike, not "
                            f"{type(path).__name__} {path!r}")
        paths.append(os.fsdecode(os.fspath(path)))
    return paths[0], paths[1], paths[2]


def convert_many(sets: Iterable[Tuple[PathLike, PathLike, PathLike]], *,
                 progress: Optional[Callable[[int, int], Any]] = None,
                 **options: Unpack[ManyOptions]) -> List[SetResult]:
    """Converts many (asf, amc, bvh) sets on native threads; one SetResult per set, in order.

    jobs: worker threads (default: the processor cores; 1 converts the sets
    one after the other), by the rule of the command line's ``--jobs``. The outputs and results are those of a run in set
    order, as with ``pellwick-convert --batch``: sets that write the same
    output, or read a file another set writes, keep their order; a set whose
    output path holds a wildcard runs alone. A set that fails does not stop
    the others; nothing is raised for it. Options as for convert().

    progress: called as ``progress(done, total)`` after each set; if it
    raises, the sets not yet started are not converted and the exception
    propagates.

    Ctrl-C (or any signal whose handler raises) interrupts the batch within
    about a tenth of a second: the sets being converted stop and leave no
    file, no further set starts, and the handler's exception
    (KeyboardInterrupt) is raised with the results as ``error.results``:
    the list convert_many would have returned, every set it did not finish
    marked "stopped".
    """
    if isinstance(sets, (str, bytes, os.PathLike)):
        raise TypeError("convert_many() takes an iterable of (asf, amc, bvh) sets, not a path")
    triples = [_triple(item) for item in sets]
    paths = [(_path(asf), _path(amc), _path(bvh)) for asf, amc, bvh in triples]
    if progress is not None and not callable(progress):
        raise TypeError("progress must be a callable(done, total) or None")
    settings = _options(options, "convert_many", jobs=True)
    results, notices, interrupted = _pellwick.convert_many(paths, settings, progress)
    return _set_results(triples, results, notices, interrupted)


def _set_results(triples: Sequence[Tuple[Optional[str], str, str]], results: Sequence[Any],
                 notices: Sequence[bytes], interrupted: Any) -> List[SetResult]:
    """SetResult per set from the native results; the runner's notices as warnings.

    When a signal handler raised during the batch (interrupted), its
    exception is raised with the results as ``error.results``.
    """
    for notice in notices:
        warnings.warn(_text(notice).rstrip("\n"), RuntimeWarning, stacklevel=3)
    out: List[SetResult] = []
    for (asf, amc, bvh), (outcome, raw) in zip(triples, results):
        diagnostics = [Diagnostic._from_native(d) for d in raw]
        found = [d for d in diagnostics if d.warning]
        if outcome == Outcome.CONVERTED:
            out.append(SetResult(asf, amc, bvh, "converted", None, found))
        elif outcome == Outcome.DECLINED:
            out.append(SetResult(asf, amc, bvh, "declined", OutputExists(bvh), found))
        elif outcome == Outcome.STOPPED:
            out.append(SetResult(asf, amc, bvh, "stopped", None, found))
        else:
            out.append(SetResult(asf, amc, bvh, "failed", _error(diagnostics), found))
    if interrupted is not None:
        interrupted.results = out
        raise interrupted
    return out


@dataclass(frozen=True)
class UnpairedMotion:
    """A motion that pair_takes() found no skeleton for.

    reason is the whole sentence the command line prints, naming the motion
    and the skeletons it could not choose between (candidates).
    """

    motion: str
    reason: str
    candidates: List[str] = field(default_factory=list)


class PairedTakes(NamedTuple):
    """What pair_takes() found: (skeleton, motion) pairs and the unpaired motions."""

    pairs: List[Tuple[str, str]]
    unpaired: List[UnpairedMotion]


def pair_takes(paths: Iterable[PathLike]) -> PairedTakes:
    """Pairs each motion (.amc) of paths with its skeleton (.asf) by the folder rule.

    The rule of ``pellwick-convert --folder`` and of the page, for paths as
    given (relative or absolute; the extensions in any case; other files are
    passed over). For each motion, in order: the skeleton of its folder named
    by its subject prefix (``07.asf`` for ``07_12.amc``), else the only
    skeleton of its folder, else the only skeleton given at all. Otherwise
    the motion is unpaired, with the reason, never a guess. Touches no file.

        pairs, unpaired = pellwick.pair_takes(glob.glob("cmu/**/*.a[sm][fc]", recursive=True))
        pellwick.convert_many((asf, amc, amc[:-4] + ".bvh") for asf, amc in pairs)
    """
    names = [os.fsencode(os.fspath(path)) for path in paths]
    pairs, unpaired = [], []
    for motion, skeleton, _rule, problem, candidates in _pellwick.pair_takes(names):
        if skeleton is None:
            unpaired.append(UnpairedMotion(_text(motion), _text(problem),
                                           [_text(c) for c in candidates]))
        else:
            pairs.append((_text(skeleton), _text(motion)))
    return PairedTakes(pairs, unpaired)


def convert_folder(in_dir: PathLike, out_dir: PathLike, *, recursive: bool = True,
                   progress: Optional[Callable[[int, int], Any]] = None,
                   **options: Unpack[ManyOptions]) -> List[SetResult]:
    """Converts every motion under ``in_dir`` with its skeleton into the same places under ``out_dir``.

    ``pellwick-convert --folder`` from Python: the motions under in_dir (its
    subfolders too unless ``recursive=False``) are paired with their
    skeletons by the rule of pair_takes(), and each converts to
    ``out_dir/<its folder>/<its name>.bvh``, on native threads as
    convert_many() converts. Folders under out_dir are made as needed; an
    existing output is never overwritten (its set is "declined"); a failed
    set leaves nothing, nor a folder made for it. A motion without a
    skeleton is a "failed" set whose error gives the reason, and one whose
    bones its skeleton lacks is told it was paired by the rule.

    Returns one SetResult per motion in the order found (the files of a
    folder by name, then its subfolders), asf None where no skeleton was
    found. progress: called as ``progress(done, total)`` after each set; if
    it raises, the sets not yet started are not converted and the
    exception propagates. Raises InputFileError when in_dir cannot be read;
    a subfolder that cannot be read comes as a RuntimeWarning.

    Options:
    """
    if progress is not None and not callable(progress):
        raise TypeError("progress must be a callable(done, total) or None")
    settings = _options(options, "convert_folder", jobs=True)
    sets, results, notices, problems, interrupted = _pellwick.convert_folder(
        _path(in_dir), _path(out_dir), bool(recursive), settings, progress)
    if problems and not sets:
        text = _text(problems[0])
        raise InputFileError([Diagnostic(False, ErrorCode.CANNOT_OPEN_DIRECTORY, text,
                                         os.fsdecode(os.fspath(in_dir)), None, None, None)])
    triples = [(None if asf is None else _text(asf), _text(amc), _text(bvh))
               for asf, amc, bvh in sets]
    return _set_results(triples, results, list(problems) + list(notices), interrupted)


# The channels of a BVH file by name: (is a translation, axis 0 x, 1 y, 2 z).
_CHANNEL_KINDS = {"Xposition": (True, 0), "Yposition": (True, 1), "Zposition": (True, 2),
                  "Xrotation": (False, 0), "Yrotation": (False, 1), "Zrotation": (False, 2)}

# The keywords that say how the skeleton is read, kept to make the model again.
_READING_KEYWORDS = ("tolerant", "max_skeleton_size")


class Take:
    """A skeleton and its motion as NumPy arrays, as the BVH file lays them out.

    joints: the BVH joint names in file order (the root is "hip", or the
        root_name given).
    parents: int32 (J,), the parent joint of each, -1 for the root.
    offsets: float64 (J, 3), the OFFSET of each joint before rounding (the
        root's position, zeros or the parent's bone vector by the offset rule).
    end_sites: float64 (J, 3), the End Site OFFSET of each joint; NaN rows
        for joints that have none.
    channels: "joint:Zrotation", ... one per column of values.
    values: float64 (frames, channels), exactly the numbers the BVH motion
        lines print, before their four-decimal rounding (no scale applied).
    raw: {bone: float64 (frames, dofs)}, the AMC values by ASF bone name
        ("root" for the root), with raw_channels {bone: ["rx", "ry", ...]};
        the motion as read, before any edit.
    length_unit: the skeleton's length unit (0.45 for CMU); frame_count.

    With editing options, read() gives the joints, offsets, channels and
    values of the edited BVH file. positions() gives world positions.

    A take pickles and copies (multiprocessing returns takes): the arrays,
    the skeleton file's text and the raw motion travel, and the model that
    to_bvh() writes is made again from the last two, bit for bit, the first
    time to_bvh() is called, so a take that crossed writes the same bytes.
    """

    def __init__(self, arrays: Dict[str, Any], reading: Dict[str, Any],
                 skeleton_name: bytes) -> None:
        self._model: Optional[_pellwick.Model] = arrays["model"]
        self._skeleton_text: bytes = arrays["skeleton_text"]
        self._skeleton_name = skeleton_name
        self._source_frames: int = arrays["source_frames"]  # the motion's, before edits
        self._reading = reading
        self.joints: List[str] = [_text(n) for n in arrays["joints"]]
        self.parents: npt.NDArray[np.int32] = arrays["parents"]
        self.offsets: npt.NDArray[np.float64] = arrays["offsets"]
        self.end_sites: npt.NDArray[np.float64] = arrays["end_sites"]
        self.channels: List[str] = [_text(n) for n in arrays["channels"]]
        self._channel_joints: npt.NDArray[np.int32] = arrays["channel_joints"]
        self.values: npt.NDArray[np.float64] = arrays["values"]
        self.raw: Dict[str, npt.NDArray[np.float64]] = {
            _text(k): v for k, v in arrays["raw"].items()}
        self.raw_channels: Dict[str, List[str]] = {
            _text(k): list(v) for k, v in arrays["raw_channels"].items()}
        self.length_unit: float = arrays["length_unit"]
        self.frame_count: int = arrays["frame_count"]
        self._freeze()

    def _freeze(self) -> None:
        frozen: List[npt.NDArray[Any]] = [self.parents, self.offsets, self.end_sites, self.values,
                                          self._channel_joints, *self.raw.values()]
        for array in frozen:
            array.flags.writeable = False

    def __getstate__(self) -> Dict[str, Any]:
        state = dict(self.__dict__)
        state["_model"] = None  # made again from the skeleton text and raw when needed
        return state

    def __setstate__(self, state: Dict[str, Any]) -> None:
        self.__dict__.update(state)
        self._freeze()

    def __copy__(self) -> "Take":
        copied = Take.__new__(Take)
        copied.__dict__.update(self.__dict__)
        return copied

    def __deepcopy__(self, memo: Dict[int, Any]) -> "Take":
        import copy
        copied = Take.__new__(Take)
        for key, value in self.__dict__.items():
            # The model is never changed after reading: the copy shares it.
            copied.__dict__[key] = value if key == "_model" else copy.deepcopy(value, memo)
        copied._freeze()
        return copied

    def __repr__(self) -> str:
        return (f"<pellwick.Take {len(self.joints)} joints, {len(self.channels)} channels, "
                f"{self.frame_count} frames>")

    def positions(self) -> "npt.NDArray[np.float64]":
        """World positions of every joint in every frame: float64 (frames, joints, 3).

        By the forward kinematics of ``--check`` (the BVH rules): a joint's
        rotation is the product of its rotation channels in the listed order
        (the first listed leftmost), degrees, right-handed; a joint sits at
        its parent's position plus the parent's world rotation applied to
        its OFFSET (plus its translation channels); the root sits at its
        OFFSET plus its translation. Computed from offsets and values, the
        unrounded numbers, in blocks of frames.
        """
        import numpy

        joint_count = len(self.joints)
        kinds = [_CHANNEL_KINDS[name.rsplit(":", 1)[1]] for name in self.channels]
        columns: List[List[int]] = [[] for _ in range(joint_count)]
        for column, joint in enumerate(self._channel_joints.tolist()):
            columns[joint].append(column)
        out = numpy.empty((self.frame_count, joint_count, 3), dtype=numpy.float64)
        block = 4096
        for first in range(0, self.frame_count, block):
            values = self.values[first:first + block]
            frames = values.shape[0]
            rotations: List[npt.NDArray[np.float64]] = []
            for joint in range(joint_count):
                local = numpy.broadcast_to(numpy.eye(3), (frames, 3, 3)).copy()
                offset = numpy.broadcast_to(self.offsets[joint], (frames, 3)).copy()
                for column in columns[joint]:
                    translation, axis = kinds[column]
                    if translation:
                        offset[:, axis] += values[:, column]
                        continue
                    angle = numpy.radians(values[:, column])
                    cosine, sine = numpy.cos(angle), numpy.sin(angle)
                    turn = numpy.zeros((frames, 3, 3))
                    turn[:, axis, axis] = 1.0
                    a, b = (axis + 1) % 3, (axis + 2) % 3
                    turn[:, a, a] = cosine
                    turn[:, a, b] = -sine
                    turn[:, b, a] = sine
                    turn[:, b, b] = cosine
                    local = local @ turn
                parent = int(self.parents[joint])
                if parent < 0:
                    out[first:first + frames, joint] = offset
                    rotations.append(local)
                else:
                    above = rotations[parent]
                    out[first:first + frames, joint] = (
                        out[first:first + frames, parent]
                        + numpy.einsum("fij,fj->fi", above, offset))
                    rotations.append(above @ local)
        return out

    def _native_model(self) -> _pellwick.Model:
        if self._model is None:
            raw = {os.fsencode(bone): values for bone, values in self.raw.items()}
            result, model = _pellwick.rebuild_model(
                self._skeleton_text, self._skeleton_name, raw, self._source_frames,
                _pellwick.Options(**self._reading))
            _finish(result, None)
            assert model is not None
            self._model = model
        return self._model

    def to_bvh(self, bvh: PathLike, *, progress: Optional[Progress] = None,
               **options: Unpack[Options]) -> None:
        """Writes the take as convert() would (the same bytes for the same options).

        The take is written from the motion as read: the options of this
        call, not those given to read(), say how (edits included).
        Raises OutputExists when something exists at ``bvh``, ConversionError
        when the file cannot be written.
        """
        self._write(bvh, progress, options, "to_bvh")

    def to_gltf(self, path: PathLike, *, progress: Optional[Progress] = None,
                **options: Unpack[Options]) -> None:
        """Writes the take as glTF 2.0, as convert() would to a .glb or .gltf path.

        The form follows the path: JSON with the buffer embedded for a
        name ending in .gltf, binary (.glb) for any other name, unless
        format= says "glb" or "gltf". figure=, up_axis= and the editing
        options apply as in convert(). Raises OutputExists when something
        exists at ``path``, ConversionError when the file cannot be written.
        """
        chosen = options.get("format")
        if chosen in ("bvh", "auto"):
            raise ValueError(f'to_gltf writes glTF: format="{chosen}" is no glTF form; '
                             'use to_bvh() for BVH')
        if chosen is None:
            name = os.fsdecode(os.fspath(path)).lower()
            options["format"] = "gltf" if name.endswith(".gltf") else "glb"
        self._write(path, progress, options, "to_gltf")

    def _write(self, path: PathLike, progress: Optional[Progress], options: Options,
               call: str) -> None:
        settings = _options(options, call, tolerant=False)
        result = _pellwick.write_model(self._native_model(), _path(path), self._skeleton_name,
                                       settings, progress=_progress(progress))
        _finish(result, os.fsdecode(os.fspath(path)))


def read(asf: PathLike, amc: PathLike, **options: Unpack[Options]) -> Take:
    """Reads a skeleton and motion into a Take of NumPy arrays.

    The options are those of convert(): offsets picks the offset rule of
    Take.offsets; tolerant reads files of other writers; the editing
    options (trim, resample, prune, rename, units, portable root, rest
    frame) give the joints and values of the edited BVH file (scale is not
    applied). Raises ConversionError (and its subclasses) as convert() does.
    """
    settings = _options(options, "read")
    skeleton = _path(asf)
    result, arrays = _pellwick.read(skeleton, _path(amc), settings)
    _finish(result, None)
    assert arrays is not None  # converted: the arrays are there
    reading = {key: options[key] for key in _READING_KEYWORDS  # type: ignore[literal-required]
               if options.get(key) is not None}
    return Take(arrays, reading, skeleton)


convert.__doc__ = (convert.__doc__ or "") + _option_doc() + "\n"
convert_many.__doc__ = (convert_many.__doc__ or "") + "\n    Options:\n" + _option_doc(jobs=True) + "\n"
convert_folder.__doc__ = (convert_folder.__doc__ or "") + _option_doc(jobs=True) + "\n"
