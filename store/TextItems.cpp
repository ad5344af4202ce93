// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "TextItems.h"

namespace kubaro {

std::vector<std::string> splitAt(std::string_view text, std::string_view separators)
{
    std::vector<std::string> parts(1);
    for (const char ch : text) {
        if (separators.find(ch) != std::string_view::npos)
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}

std::vector<std::string> splitItems(std::string_view text, std::size_t maxItems)
{
    std::vector<std::string> items = splitAt(text, ",;");
    items.pop_back(); // not ended by a separator
    if (items.size() > maxItems)
        items.resize(maxItems);
    return items;
}

} // namespace kubaro
