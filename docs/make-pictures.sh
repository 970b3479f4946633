#!/usr/bin/env bash
# Remakes the pictures of formula-language.md from the tables pictures.txt and tex-pictures.txt.
#
#   docs/make-pictures.sh [MATHPIC]          writes docs/pictures/NAME.png for every case
#   docs/make-pictures.sh --check [MATHPIC]  renders into a temporary directory instead and
#                                            leaves the committed pictures alone
#
# MATHPIC is the built mathpic program; without it, build/release/tools/mathpic of this
# tree is used. Both modes also check the documentation against its tables:
#   - every case of pictures.txt renders, and every picture the reference shows is a case;
#   - a case listed on the "#lenient" line is drawn with --lenient and refused without it;
#   - every TeX case of tex-pictures.txt renders with --tex;
#   - every row of the reference shows, in its text column, exactly the formula of its case;
#   - every case of errors.txt (and, read as TeX, of tex-errors.txt) is rejected with exactly
#     the message it lists, and the error tables of the reference list exactly these cases.
# Exit status: 0 all well, 1 a formula or a check failed, 2 usage or a missing program.
set -u

docs=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$docs")
size=16
# The reference shows numbers with a point, wherever the pictures are made.
point=.

check=0
if [[ ${1-} == --check ]]; then
    check=1
    shift
fi
if [[ $# -gt 1 || ${1-} == -* ]]; then
    echo "usage: $0 [--check] [MATHPIC]" >&2
    exit 2
fi
mathpic=${1:-$root/build/release/tools/mathpic}
if [[ ! -x $mathpic ]]; then
    echo "$0: no mathpic program at '$mathpic' (build it, or give its path)" >&2
    exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ((check)); then
    out=$scratch/pictures
    mkdir -p "$out"
else
    out=$docs/pictures
    mkdir -p "$out" || exit 2
fi

failures=0
fail() {
    echo "$*" >&2
    failures=$((failures + 1))
}

# The cases: names in table order, formulas by name, and the cases drawn with --lenient.
declare -a names=()
declare -A formula=() lenient=()
line_no=0
while IFS= read -r line || [[ -n $line ]]; do
    line_no=$((line_no + 1))
    if [[ $line == '#lenient'$'\t'* ]]; then
        for name in ${line#*$'\t'}; do lenient[$name]=$line_no; done
        continue
    fi
    [[ -z $line || $line == \#* ]] && continue
    if [[ $line != *$'\t'* ]]; then
        fail "pictures.txt:$line_no: no tab between name and formula"
        continue
    fi
    name=${line%%$'\t'*}
    text=${line#*$'\t'}
    if [[ ! $name =~ ^[a-zA-Z0-9_]+$ ]]; then
        fail "pictures.txt:$line_no: '$name' is not a name of letters, digits and '_'"
        continue
    fi
    if [[ -v formula[$name] ]]; then
        fail "pictures.txt:$line_no: the name '$name' is used twice"
        continue
    fi
    names+=("$name")
    formula[$name]=$text
done <"$docs/pictures.txt"

# Every case renders; mathpic's own message says why one does not. A lenient case shows what
# the language reads of a formula not read to its end, which mathpic refuses by default.
for name in "${!lenient[@]}"; do
    if [[ ! -v formula[$name] ]]; then
        fail "pictures.txt:${lenient[$name]}: the lenient case $name is no case"
    elif "$mathpic" --tree -- "${formula[$name]}" >/dev/null 2>&1; then
        fail "pictures.txt:${lenient[$name]}: '${formula[$name]}' is read to its end; $name needs no --lenient"
    fi
done
for name in "${names[@]}"; do
    options=()
    [[ -v lenient[$name] ]] && options=(--lenient)
    if ! message=$("$mathpic" "${options[@]}" --size "$size" --decimal-point "$point" -o "$out/$name.png" -- "${formula[$name]}" 2>&1); then
        fail "$name: '${formula[$name]}' did not render: $message"
    fi
done

# The TeX cases: NAME and the TeX formula, drawn with --tex.
declare -a tex_names=()
declare -A tex_formula=()
line_no=0
while IFS= read -r line || [[ -n $line ]]; do
    line_no=$((line_no + 1))
    [[ -z $line || $line == \#* ]] && continue
    IFS=$'\t' read -r name tex <<<"$line"
    if [[ -z ${tex-} ]]; then
        fail "tex-pictures.txt:$line_no: a case needs a name and a TeX formula, split by a tab"
        continue
    fi
    if [[ ! $name =~ ^[a-zA-Z0-9_]+$ || -v formula[$name] || -v tex_formula[$name] ]]; then
        fail "tex-pictures.txt:$line_no: '$name' is no name of letters, digits and '_' or is used twice"
        continue
    fi
    tex_names+=("$name")
    tex_formula[$name]=$tex
    if ! message=$("$mathpic" --tex --size "$size" --decimal-point "$point" -o "$out/$name.png" -- "$tex" 2>&1); then
        fail "$name: TeX '$tex' did not render: $message"
    fi
done <"$docs/tex-pictures.txt"

# Pictures left over from cases that no longer exist.
if ((!check)); then
    for file in "$out"/*.png; do
        [[ -e $file ]] || continue
        name=$(basename "$file" .png)
        if [[ ! -v formula[$name] && ! -v tex_formula[$name] ]]; then
            echo "removing $file: no such case in pictures.txt"
            rm -f "$file"
        fi
    done
fi

# The errors: NAME, a tab, the formula, a tab, the first line mathpic writes on rejecting it;
# those of tex-errors.txt read as TeX.
declare -a error_names=()
declare -A error_case=()
check_errors() { # check_errors FILE [MATHPIC OPTIONS...]
    local file=$1 line name text expected message status first line_no=0
    shift
    while IFS= read -r line || [[ -n $line ]]; do
        line_no=$((line_no + 1))
        [[ -z $line || $line == \#* ]] && continue
        IFS=$'\t' read -r name text expected <<<"$line"
        if [[ -z ${expected-} ]]; then
            fail "$file:$line_no: a case needs a name, a formula and a message, split by tabs"
            continue
        fi
        error_names+=("$name")
        error_case["$text"$'\t'"$expected"]=$name
        message=$("$mathpic" "$@" --size "$size" -o "$scratch/error.png" -- "$text" 2>&1)
        status=$?
        first=${message%%$'\n'*}
        if [[ $status -ne 1 || $first != "$expected" ]]; then
            fail "$file:$line_no: $name: '$text' gave status $status and '$first', expected status 1 and '$expected'"
        fi
    done <"$docs/$file"
}
check_errors errors.txt
check_errors tex-errors.txt --tex

# The reference: each picture it shows is a case, and the row's text is the case's formula.
# A row reads | `FORMULA` | ![](pictures/NAME.png) | notes |, with `` `` `` around a formula
# that holds a grave accent and "\|" for each "|" of the formula.
declare -A shown=() documented=()
line_no=0
while IFS= read -r line || [[ -n $line ]]; do
    line_no=$((line_no + 1))
    rest=$line
    while [[ $rest =~ \]\(pictures/([^\)]*)\.png\) ]]; do
        name=${BASH_REMATCH[1]}
        rest=${rest#*"${BASH_REMATCH[0]}"}
        shown[$name]=1
        [[ $line == "| "* ]] || continue
        cell=${line#| }
        cell=${cell%% | ![](pictures/$name.png)*}
        # A TeX row reads | `TEX` | ![](pictures/NAME.png) | notes |.
        if [[ -v tex_formula[$name] ]]; then
            tex=${cell#'`'}
            tex=${tex%'`'}
            tex=${tex//'\|'/|}
            if [[ $tex != "${tex_formula[$name]}" ]]; then
                fail "formula-language.md:$line_no: the row of $name shows '$tex', the case is '${tex_formula[$name]}'"
            fi
            continue
        fi
        if [[ ! -v formula[$name] ]]; then
            fail "formula-language.md:$line_no: pictures/$name.png is no case of pictures.txt"
            continue
        fi
        if [[ $cell == '`` '*' ``' ]]; then
            cell=${cell#'`` '}
            cell=${cell%' ``'}
        elif [[ $cell == '`'*'`' ]]; then
            cell=${cell#'`'}
            cell=${cell%'`'}
        else
            fail "formula-language.md:$line_no: the text of $name is not written as code"
            continue
        fi
        cell=${cell//'\|'/|}
        if [[ $cell != "${formula[$name]}" ]]; then
            fail "formula-language.md:$line_no: the row of $name shows '$cell', the case is '${formula[$name]}'"
        fi
    done
    # A row of the error table: | `FORMULA` | `MESSAGE` | notes |, a case of errors.txt.
    if [[ $line == '| `'* && $line == *'` | `'* && $line != *'](pictures/'* ]]; then
        text=${line#'| `'}
        text=${text%%'` | `'*}
        message=${line#*'` | `'}
        message=${message%%'` |'*}
        key=${text//'\|'/|}$'\t'${message//'\|'/|}
        if [[ -v error_case[$key] ]]; then
            documented[${error_case[$key]}]=1
        else
            fail "formula-language.md:$line_no: the error row '$text' → '$message' is no case of errors.txt"
        fi
    fi
done <"$docs/formula-language.md"
for name in "${names[@]}"; do
    [[ -v shown[$name] ]] || fail "pictures.txt: the case $name is not shown in formula-language.md"
done
for name in "${tex_names[@]}"; do
    [[ -v shown[$name] ]] || fail "tex-pictures.txt: the case $name is not shown in formula-language.md"
done
for name in "${error_names[@]}"; do
    [[ -v documented[$name] ]] || fail "errors.txt: the case $name is not listed in formula-language.md"
done

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
if ((check)); then
    echo "all $((${#names[@]} + ${#tex_names[@]})) pictures render; the reference matches its tables"
else
    echo "wrote $((${#names[@]} + ${#tex_names[@]})) pictures to $out"
fi
