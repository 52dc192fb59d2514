# bash completion for varnosk-cli                            -*- shell-script -*-

_varnosk_cli()
{
    local cur prev words cword
    _init_completion -s || return

    # Options may stand anywhere, so the job and the names come from the words that are neither
    # an option nor an option's value; "--" ends the options.
    local job="" names=0 options_end=0 i word
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if ((!options_end)) && [[ $word == -* && $word != - ]]; then
            [[ $word == -- ]] && options_end=1
            [[ $word == --@(from|to|parts|at|length|cue|level|min-pause|min-part|near-pause|name|range|ranges) ]] && ((i++))
            continue
        fi
        if [[ -z $job ]]; then
            job=$word
        else
            ((names++))
        fi
    done

    if ((!options_end)); then
        case $prev in
            --from | --to | --parts | --length | --level | --min-pause | --min-part | --near-pause | --name | --range)
                return # a TIME, a number, a pattern or a range: nothing to offer
                ;;
            --cue)
                _filedir cue
                return
                ;;
            --ranges)
                _filedir # a label list, whatever its name ends in
                return
                ;;
            --at)
                mapfile -t COMPREPLY < <(compgen -W 'start end' -- "$cur")
                return
                ;;
        esac
        [[ $was_split ]] && return

        if [[ $cur == -* ]]; then
            local options
            case $job in
                cut) options='--from --to --snap --keep-frames --replace' ;;
                divide) options='--parts --length --at-pauses --cue --min-pause --level --min-part --near-pause --name --no-tags --keep-frames --replace' ;;
                join) options='--at --replace' ;;
                remove) options='--range --ranges --snap --replace' ;;
                restore) options='' ;;
                *) options='--help --version' ;;
            esac
            mapfile -t COMPREPLY < <(compgen -W "$options --quiet --" -- "$cur")
            return
        fi
    fi

    case $job in
        '')
            mapfile -t COMPREPLY < <(compgen -W 'cut divide join remove restore' -- "$cur")
            ;;
        divide)
            if ((names == 0)); then
                _filedir mp3
            elif ((names == 1)); then
                _filedir -d
            fi
            ;;
        cut | join | remove)
            ((names < 2)) && _filedir mp3
            ;;
        restore)
            ((names == 0)) && _filedir
            ;;
    esac
} &&
    complete -F _varnosk_cli varnosk-cli

# ex: filetype=sh
