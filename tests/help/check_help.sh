#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The built Tavlo.chm holds every help page, with its Russian titles, contents
# and index intact, and the same pages lie beside it as HTML.
set -euo pipefail
chm=$1
sources=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

listing=$(enum_chmLib "$chm")
for page in "$sources"/*.html; do
    name=$(basename "$page")
    grep -q "/$name\$" <<<"$listing" || { echo "missing from the .chm: $name"; exit 1; }
    [ -f "$(dirname "$chm")/help/$name" ] || { echo "missing beside the program: help/$name"; exit 1; }
done

extract_chmLib "$chm" "$work/out" >/dev/null
title=$(iconv -f CP1251 -t UTF-8 "$work/out/index.html" | grep -o '<title>[^<]*</title>')
[ "$title" = "<title>Правила игры</title>" ] || { echo "index.html title garbled: $title"; exit 1; }
iconv -f CP1251 -t UTF-8 "$work/out/Tavlo.hhc" | grep -q 'value="Сохранение игры"' \
    || { echo "contents titles garbled"; exit 1; }
# The index a viewer shows: the keywords in the file's own UTF-16 index.
iconv -c -f UTF-16LE -t UTF-8 <"$work/out/\$WWKeywordLinks/BTree" | grep -aq "Время" \
    || { echo "index keywords garbled"; exit 1; }
echo "help: $(grep -c '\.html$' <<<"$listing") pages"
