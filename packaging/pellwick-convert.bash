# bash completion for pellwick-convert                     -*- shell-script -*-
#
# Completes the options; after an option that takes a value, its values
# (standard or exact for --offsets, the presets, units and groups, map and
# PNG names, the output formats, nothing to guess for numbers and names); and the three paths: an .asf skeleton, an .amc motion
# and a .bvh, .gltf or .glb output, or with --batch three list files (.txt first, since
# lists have no fixed extension any file when no .txt name fits), or with
# --folder two folders. Folders are always offered, to walk into.

_pellwick_convert()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -h | --help | --version)
            return
            ;;
        -j | --jobs | --fps | --frame-time | --scale | --first-frame | --last-frame | \
            --start-time | --end-time | --resample | --drop-bones | --root-name | \
            --max-skeleton-size)
            return
            ;;
        --offsets)
            COMPREPLY=($(compgen -W 'standard exact' -- "$cur"))
            return
            ;;
        --preset)
            COMPREPLY=($(compgen -W 'none cmu hdm05' -- "$cur"))
            return
            ;;
        --units)
            COMPREPLY=($(compgen -W 'asf m cm in' -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'auto bvh gltf glb' -- "$cur"))
            return
            ;;
        --up-axis)
            COMPREPLY=($(compgen -W 'y z' -- "$cur"))
            return
            ;;
        --drop-groups)
            COMPREPLY=($(compgen -W 'fingers toes fixed' -- "$cur"))
            return
            ;;
        --joint-names)
            _filedir map
            return
            ;;
        --preview)
            _filedir png
            return
            ;;
    esac
    $split && return

    # Which path is being typed: count the paths before it, skipping the
    # values of options that take one; after "--" every word is a path.
    local i paths=0 batch=false folder=false options=true
    for ((i = 1; i < cword; i++)); do
        if $options; then
            case ${words[i]} in
                --) options=false; continue ;;
                --batch) batch=true; continue ;;
                --folder) folder=true; continue ;;
                -j | --jobs | --fps | --frame-time | --scale | --offsets | --preview | \
                    --preset | --units | --first-frame | --last-frame | --start-time | \
                    --end-time | --resample | --drop-bones | --drop-groups | --joint-names | \
                    --root-name | --format | --up-axis | --max-skeleton-size)
                    ((i++)); continue ;;
                -*) continue ;;
            esac
        fi
        ((paths++))
    done
    if $options; then
        for ((i = cword + 1; i < ${#words[@]}; i++)); do
            [[ ${words[i]} == --batch ]] && batch=true
            [[ ${words[i]} == --folder ]] && folder=true
        done
    fi

    if $options && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help --version --batch --folder --top-only --dry-run
            --jobs --quiet --fps --frame-time --scale --offsets= --preset= --units=
            --portable-root --first-frame --last-frame --start-time --end-time --resample
            --drop-bones --drop-groups= --joint-names --root-name --rest-frame --format=
            --figure --up-axis= --tolerant --check --preview --max-skeleton-size' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    if $folder; then
        ((paths < 2)) && _filedir -d
        return
    fi
    if $batch; then
        ((paths < 3)) || return
        _filedir txt
        local entry
        for entry in "${COMPREPLY[@]}"; do
            [[ -d $entry ]] || return
        done
        COMPREPLY=()
        _filedir
        return
    fi
    case $paths in
        0) _filedir asf ;;
        1) _filedir amc ;;
        2) _filedir '@(bvh|gltf|glb)' ;;
    esac
} &&
    complete -F _pellwick_convert pellwick-convert

# ex: filetype=sh
