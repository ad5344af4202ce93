// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kubaro {

// The parts of a text between its separators (any of the characters given),
// in order: a text with n separators has n + 1 parts.
std::vector<std::string> splitAt(std::string_view text, std::string_view separators);

// The fields of a stored value (a saved game, a record), each ended by ","
// or ";": whatever follows the last separator is no field. At most maxItems
// are kept.
std::vector<std::string> splitItems(std::string_view text, std::size_t maxItems);

} // namespace kubaro
