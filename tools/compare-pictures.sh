#!/usr/bin/env bash
# Draws every formula of the picture tables and the corpora with two mathpic programs, at 12
# and 16 points, and says where a picture or a refusal differs. For a change that must not move
# a pixel: build the commit before it and the commit itself, then
#   tools/compare-pictures.sh OLD/tools/mathpic NEW/tools/mathpic
# Exit status 0 when every picture and every report line is the same, 1 otherwise, 2 for a
# usage error.
set -euo pipefail

if [[ $# -ne 2 || ! -x $1 || ! -x $2 ]]; then
    echo "usage: $0 OLD_MATHPIC NEW_MATHPIC" >&2
    exit 2
fi
old=$1 new=$2
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The formulas of each set, one a line: field 2 of "NAME TAB FORMULA" tables, field 3 too of
# the TeX table (the formula-language equivalent), whole lines of the TeX corpus up to a tab.
fields() { # fields FILE COLUMN
    grep -v '^#' "$1" | awk -F'\t' -v c="$2" 'NF >= c && $c != "" { print $c }'
}
fields "$root/docs/pictures.txt" 2 >"$scratch/formula.txt"
fields "$root/docs/tex-pictures.txt" 3 >>"$scratch/formula.txt"
fields "$root/bench/typical.txt" 2 >>"$scratch/formula.txt"
fields "$root/docs/tex-pictures.txt" 2 >"$scratch/tex.txt"
fields "$root/tests/data/tex_corpus.txt" 1 >>"$scratch/tex.txt"

differences=0
for set in formula tex; do
    options=(--lenient)
    [[ $set == tex ]] && options+=(--tex)
    for size in 12 16; do
        for side in old new; do
            program=$old
            [[ $side == new ]] && program=$new
            "$program" "${options[@]}" --size "$size" --jobs 4 --batch "$scratch/$side-$set-$size" \
                <"$scratch/$set.txt" >"$scratch/$side-$set-$size.report" || true
        done
        if ! cmp -s "$scratch/old-$set-$size.report" "$scratch/new-$set-$size.report"; then
            echo "$set at $size pt: the reports differ:"
            diff "$scratch/old-$set-$size.report" "$scratch/new-$set-$size.report" | head -20 || true
            differences=$((differences + 1))
        fi
        count=0
        for picture in "$scratch/old-$set-$size"/*.png; do
            [[ -e $picture ]] || continue
            count=$((count + 1))
            name=$(basename "$picture")
            if ! cmp -s "$picture" "$scratch/new-$set-$size/$name"; then
                line=$((10#${name%.png}))
                echo "$set at $size pt: $name differs: $(sed -n "${line}p" "$scratch/$set.txt")"
                differences=$((differences + 1))
            fi
        done
        echo "$set at $size pt: $count pictures compared"
    done
done
if ((differences)); then
    echo "$differences difference(s)"
    exit 1
fi
echo "every picture is the same"
