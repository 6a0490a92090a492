#!/usr/bin/env bash
# Every file of the repository that the docs name exists: each path in
# backquotes below one of the repository's folders, and each relative link
# of a Markdown page. A name with a placeholder (<name>, *, ...) is passed
# over. Both man pages name every save-state format of the core's table, no
# layer of src/ includes a higher one, and every header of src/ begins with a
# comment that says what it holds.
#   named_files_test.sh path/to/the/repository
set -uo pipefail
top=$1
cd "$top" || exit 1
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

folders='src|tests|docs|scripts|resources|tools|bench|cmake|examples'
pages=(README.md docs/*.md docs/man/*.1 resources/windows/README.txt)
for page in "${pages[@]}"; do
    # Paths in backquotes (Markdown) or as words (man pages, text), "\-" read as "-".
    while IFS= read -r path; do
        [[ $path =~ [\<\>\*] || $path == *...* ]] && continue
        path=${path%%#*}
        path=${path%[.,:;)]}
        [[ -e $path ]] || fail "$page names $path, which is not in the repository"
    done < <(sed 's/\\-/-/g' "$page" | grep -oE "(^|[\`( ])($folders)/[A-Za-z0-9_./<>*-]*" |
        sed -E 's/^[`( ]//' | sort -u)
    # Relative links of a Markdown page, from its own folder.
    if [[ $page == *.md ]]; then
        dir=$(dirname "$page")
        while IFS= read -r link; do
            target=${link%%#*}
            [[ -z $target || $target =~ ^[a-z]+: ]] && continue
            [[ -e $dir/$target ]] || fail "$page links to $target, which is not in the repository"
        done < <(grep -oE '\]\([^)]+\)' "$page" | sed -E 's/^\]\((.*)\)$/\1/' | sort -u)
    fi
done

# The man pages list every format of formatTable: the dialog's by its name in
# messages, quillorn-cli's by its --emulator name.
rows=$(grep -oE '\{StateFormat::[A-Za-z0-9]+, "[^"]+", "[^"]+"' src/input/formats/save_state_formats.h)
[[ -n $rows ]] || fail "no formats found in src/input/formats/save_state_formats.h"
check_names() {  # page, sed expression that picks a name out of a row
    local page text name
    page=$1
    text=$(tr '\n' ' ' <"$page" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
    while IFS= read -r name; do
        grep -qF -- "$name" <<<"$text" || fail "$page does not name the format $name"
    done < <(sed -E "$2" <<<"$rows")
}
check_names docs/man/quillorn.1 's/.*"([^"]+)"$/\1/'
check_names docs/man/quillorn-cli.1 's/^[^"]*"([^"]+)".*/\1/'
# Each layer of src/ includes only the layers below it, in the order
# docs/architecture.md gives them.
layers=(input output stats team extract season run app)
for ((i = 0; i < ${#layers[@]}; i++)); do
    for ((j = i + 1; j < ${#layers[@]}; j++)); do
        while IFS= read -r include; do
            fail "src/${layers[i]} includes a higher layer: $include"
        done < <(grep -rn "#include \"${layers[j]}/" "src/${layers[i]}")
    done
done
# Every header says what it holds in its first line.
while IFS= read -r header; do
    head -n 1 "$header" | grep -q '^// ' || fail "$header does not begin with a comment"
done < <(find src -name '*.h' | sort)
exit $((failures > 0))
