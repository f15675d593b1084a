#!/usr/bin/env bash
# Makes the spreadsheet fixtures of test_sheets with LibreOffice Calc, as a person's spreadsheet
# program saves them. Run it by hand after changing a source; the results are committed, so neither the
# build nor the tests need LibreOffice (on Debian: apt-get install libreoffice-calc-nogui).
#
#   filled.fods -> filled.xlsx        a question sheet filled as the template asks: shared strings, numbers
#                                     under number formats (12.50, 40%), a formula (=0.1+0.2), a case's
#                                     material merged down two rows, an empty row, a hidden empty row,
#                                     answers typed as "b", "A、B、C", "a d", "√", "错误" and the number 1
#   filled.fods -> filled-gbk.csv     the same saved as CSV in GBK (code page 936), as Chinese Windows does
#   filled.fods -> filled-bom.csv     the same as CSV in UTF-8 with a byte order mark (Calc writes none; the
#                                     three bytes are put in front, as Excel's "CSV UTF-8" has them)
#   refusals.fods -> refusals.xlsx    one problem a row: a date typed by mistake, an error value, a hidden
#                                     row, cells merged across columns, unknown type, bad answers, ...
#   template-lo.xlsx                  the builder's template opened and saved again by Calc
#   pic.png                           the picture filled.xlsx refers to (a 4x4 red PNG, kept as it is)
#
# Usage: tests/builder/data/sheets/make-fixtures.sh build/test/tools/builder/bankbuilder
set -euo pipefail
bankbuilder=$(realpath "${1:?usage: make-fixtures.sh path/to/bankbuilder}")
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" # a profile of its own, so a running Calc of the user is left alone

soffice --headless --convert-to xlsx --outdir . filled.fods refusals.fods
# CSV filter options: separator 44 (,), text delimiter 34 ("), character set 85 = GBK / 76 = UTF-8.
soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,85" --outdir "$work/gbk" filled.fods
soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,76" --outdir "$work/utf8" filled.fods
cp "$work/gbk/filled.csv" filled-gbk.csv
{ printf '\xEF\xBB\xBF'; cat "$work/utf8/filled.csv"; } > filled-bom.csv

"$bankbuilder" template "$work/template.xlsx"
mkdir -p "$work/lo"
soffice --headless --convert-to xlsx --outdir "$work/lo" "$work/template.xlsx"
cp "$work/lo/template.xlsx" template-lo.xlsx
