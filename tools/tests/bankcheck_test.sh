#!/bin/sh
# bankcheck over bank files of the case table: its report, and its exit codes for scripts.
set -u
bankcheck=$1
cases=$2
failed=0

check() {  # what, expected exit code, expected text in the output, arguments...
    what=$1 code=$2 text=$3
    shift 3
    output=$("$bankcheck" "$@" 2>&1)
    got=$?
    if [ "$got" != "$code" ]; then
        echo "FAIL $what: exit code $got, expected $code"; echo "$output"; failed=1
    elif ! printf '%s\n' "$output" | grep -qF -- "$text"; then
        echo "FAIL $what: no \"$text\" in"; echo "$output"; failed=1
    else
        echo "ok   $what"
    fi
}

check "a bank that loads" 0 "$cases/two-questions.txt: 2 вопроса, кодировка файла Windows-1251." \
    "$cases/two-questions.txt"
check "a warning does not refuse" 0 "  Вопрос 2, строка 7: тот же текст вопроса" \
    "$cases/two-questions.txt" "$cases/the-same-question-twice.txt"
check "one refused among others" 1 "  Это не текстовый файл: похоже, это картинка PNG." \
    "$cases/utf-16-le-notepad-unicode.txt" "$cases/a-picture.png" "$cases/koi8-r.txt"
check "a missing file" 1 "  File not found." "$cases/no-such-bank.txt"
check "no file named" 2 "Использование: bankcheck ФАЙЛ…"
exit $failed
