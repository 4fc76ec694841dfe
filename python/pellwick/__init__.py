"""Pellwick: ASF/AMC motion capture to BVH, from Python, at native speed.

The conversion is Pellwick's own C++ core, the very code of the command
line ``pellwick-convert``: the BVH bytes are the same. Every call converts
with the interpreter lock released, so Python threads convert at once.

    import pellwick
    pellwick.convert("01.asf", "01_06.amc", "01_06.bvh", fps=120, scale=0.056444)
    take = pellwick.read("01.asf", "01_06.amc")
    take.values          # frames x channels, the numbers of the BVH motion lines

Existing files are never overwritten: an existing output raises
OutputExists and nothing is read or written. Every other failure raises
ConversionError (or one of its subclasses) with the command line's message
as its text and the place it points to as attributes.
"""
from __future__ import annotations

import enum
import os
import warnings
from dataclasses import dataclass, field
from typing import (TYPE_CHECKING, Any, Callable, Iterable, Literal, Optional, Sequence, Tuple,
                    Union)

import numpy as np

from . import _pellwick

__version__: str = _pellwick.__version__

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Progress = Callable[[str, int, Optional[int]], Any]

if TYPE_CHECKING:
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
        tolerant: Optional[bool]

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
    "SetResult",
    "Take",
    "convert",
    "convert_many",
    "convert_text",
    "read",
]

# The outcomes of a conversion and the numbers of its messages, as the
# core declares them.
Outcome = enum.IntEnum("Outcome", {name.upper(): number
                                   for name, number in _pellwick.outcomes.items()})
Outcome.__doc__ = "What became of a conversion: CONVERTED, DECLINED, FAILED or STOPPED."
Outcome.__module__ = __name__
ErrorCode = enum.IntEnum("ErrorCode", dict(_pellwick.error_codes))
ErrorCode.__doc__ = "The numbers of the messages (ConversionError.code, Diagnostic.code)."
ErrorCode.__module__ = __name__


def _text(raw: bytes) -> str:
    """Message text and file names as the file system has them."""
    return os.fsdecode(raw)


def _path(path: PathLike) -> bytes:
    return os.fsencode(os.fspath(path))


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
    code: int
    text: str
    file: Optional[str]
    line: Optional[int]
    frame: Optional[int]
    bone: Optional[str]
    tolerant_reads: bool = False

    @classmethod
    def _from_native(cls, raw: tuple) -> "Diagnostic":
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
        super().__init__(self._text)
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
        self.diagnostics = list(diagnostics)
        failures = [d for d in self.diagnostics if not d.warning]
        first = failures[0] if failures else None
        self.code: Optional[int] = first.code if first else None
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


class InputFileError(ConversionError, FileNotFoundError):
    """A skeleton or motion file cannot be opened (missing, or not readable)."""

    def __init__(self, diagnostics: Sequence[Diagnostic]) -> None:
        ConversionError.__init__(self, diagnostics)
        self.filename = self.file


class FormatError(ConversionError, ValueError):
    """The skeleton or motion text breaks the format (the attributes say where)."""


class OutputError(ConversionError, OSError):
    """The BVH file cannot be written (a full disk, a folder without write access)."""


def _error(diagnostics: Sequence[Diagnostic]) -> ConversionError:
    failures = [d for d in diagnostics if not d.warning]
    code = failures[0].code if failures else None
    kind = {ErrorCode.CANNOT_OPEN_FILE: InputFileError, ErrorCode.FORMAT_ERROR: FormatError,
            ErrorCode.CANNOT_CREATE_FILE: OutputError}.get(code, ConversionError)
    return kind(diagnostics)


def _warn(diagnostics: Sequence[Diagnostic]) -> None:
    for diagnostic in diagnostics:
        if diagnostic.warning:
            warnings.warn(diagnostic.text.rstrip("\n"), InputWarning, stacklevel=4)


def _finish(result: tuple, bvh: Optional[str]) -> list:
    """Raises for a result that is not converted; warns of its warnings."""
    outcome, raw = result
    diagnostics = [Diagnostic._from_native(d) for d in raw]
    if outcome == Outcome.DECLINED:
        raise OutputExists(bvh or "")
    if outcome != Outcome.CONVERTED:
        raise _error(diagnostics)
    _warn(diagnostics)
    return diagnostics


def _options(options: dict, call: str, jobs: bool = False, tolerant: bool = True):
    """The keyword arguments of a call, read by the command line's option rules.

    Raises ValueError with the command line's reason for a value it refuses
    and TypeError for a keyword that is no option of the call.
    """
    options = dict(options)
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
    lines = []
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
        file is written and the exception propagates.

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
    writes these very characters (CR LF line ends included).
    """
    def raw(text):
        return text if isinstance(text, bytes) else text.encode("utf-8", "surrogateescape")

    settings = _options(options, "convert_text")
    outcome, diagnostics, bvh = _pellwick.convert_text(
        raw(asf_text), raw(amc_text), asf_name=os.fsencode(asf_name),
        amc_name=os.fsencode(amc_name), options=settings, progress=_progress(progress))
    _finish((outcome, diagnostics), None)
    return bvh.decode("utf-8", "surrogateescape")


@dataclass
class SetResult:
    """What became of one set of convert_many().

    outcome is "converted", "declined" (the output existed; nothing was read
    or written) or "failed"; error is the exception convert() would have
    raised (OutputExists or a ConversionError), None when converted;
    warnings are the tolerant reading's.
    """

    asf: str
    amc: str
    bvh: str
    outcome: str
    error: Optional[Exception] = None
    warnings: list = field(default_factory=list)

    @property
    def ok(self) -> bool:
        return self.outcome == "converted"


def convert_many(sets: Iterable[Tuple[PathLike, PathLike, PathLike]],
                 **options: Unpack[ManyOptions]) -> list:
    """Converts many (asf, amc, bvh) sets on native threads; one SetResult per set, in order.

    jobs: worker threads (default: the processor cores; 1 converts the sets
    one after the other), by the rule of the command line's ``--jobs``. The outputs and results are those of a run in set
    order, as with ``pellwick-convert --batch``: sets that write the same
    output, or read a file another set writes, keep their order; a set whose
    output path holds a wildcard runs alone. A set that fails does not stop
    the others; nothing is raised for it. Options as for convert().
    """
    triples = [tuple(os.fsdecode(os.fspath(p)) for p in triple) for triple in sets]
    for triple in triples:
        if len(triple) != 3:
            raise ValueError("every set is (asf, amc, bvh)")
    settings = _options(options, "convert_many", jobs=True)
    results, notices = _pellwick.convert_many(
        [tuple(os.fsencode(p) for p in t) for t in triples], settings)
    for notice in notices:
        warnings.warn(_text(notice).rstrip("\n"), RuntimeWarning, stacklevel=2)
    out = []
    for (asf, amc, bvh), (outcome, raw) in zip(triples, results):
        diagnostics = [Diagnostic._from_native(d) for d in raw]
        found = [d for d in diagnostics if d.warning]
        if outcome == Outcome.CONVERTED:
            out.append(SetResult(asf, amc, bvh, "converted", None, found))
        elif outcome == Outcome.DECLINED:
            out.append(SetResult(asf, amc, bvh, "declined", OutputExists(bvh), found))
        else:
            out.append(SetResult(asf, amc, bvh, "failed", _error(diagnostics), found))
    return out


class Take:
    """A skeleton and its motion as NumPy arrays, as the BVH file lays them out.

    joints: the BVH joint names in file order (the root is "hip").
    parents: int32 (J,), the parent joint of each, -1 for the root.
    offsets: float64 (J, 3), the OFFSET of each joint before rounding (the
        root's position, zeros or the parent's bone vector by the offset rule).
    end_sites: float64 (J, 3), the End Site OFFSET of each joint; NaN rows
        for joints that have none.
    channels: "joint:Zrotation", ... one per column of values.
    values: float64 (frames, channels), exactly the numbers the BVH motion
        lines print, before their four-decimal rounding (no scale applied).
    raw: {bone: float64 (frames, dofs)}, the AMC values by ASF bone name
        ("root" for the root), with raw_channels {bone: ["rx", "ry", ...]}.
    length_unit: the skeleton's length unit (0.45 for CMU); frame_count.
    """

    def __init__(self, arrays: dict) -> None:
        self._model = arrays["model"]
        self.joints: list = [_text(n) for n in arrays["joints"]]
        self.parents: np.ndarray = arrays["parents"]
        self.offsets: np.ndarray = arrays["offsets"]
        self.end_sites: np.ndarray = arrays["end_sites"]
        self.channels: list = [_text(n) for n in arrays["channels"]]
        self.values: np.ndarray = arrays["values"]
        self.raw: dict = {_text(k): v for k, v in arrays["raw"].items()}
        self.raw_channels: dict = {_text(k): list(v) for k, v in arrays["raw_channels"].items()}
        self.length_unit: float = arrays["length_unit"]
        self.frame_count: int = arrays["frame_count"]
        for array in (self.parents, self.offsets, self.end_sites, self.values, *self.raw.values()):
            array.flags.writeable = False

    def __repr__(self) -> str:
        return (f"<pellwick.Take {len(self.joints)} joints, {len(self.channels)} channels, "
                f"{self.frame_count} frames>")

    def to_bvh(self, bvh: PathLike, *, progress: Optional[Progress] = None,
               **options: Unpack[Options]) -> None:
        """Writes the take as convert() would (the same bytes for the same options).

        Raises OutputExists when something exists at ``bvh``, ConversionError
        when the file cannot be written.
        """
        settings = _options(options, "to_bvh", tolerant=False)
        result = _pellwick.write_model(self._model, _path(bvh), settings,
                                       progress=_progress(progress))
        _finish(result, os.fsdecode(os.fspath(bvh)))


def read(asf: PathLike, amc: PathLike, **options: Unpack[Options]) -> Take:
    """Reads a skeleton and motion into a Take of NumPy arrays.

    The options are those of convert(): offsets picks the offset rule of
    Take.offsets; tolerant reads files of other writers. Raises ConversionError (and its
    subclasses) as convert() does.
    """
    result, arrays = _pellwick.read(_path(asf), _path(amc), _options(options, "read"))
    _finish(result, None)
    return Take(arrays)


convert.__doc__ = (convert.__doc__ or "") + _option_doc() + "\n"
convert_many.__doc__ = (convert_many.__doc__ or "") + "\n    Options:\n" + _option_doc(jobs=True) + "\n"
