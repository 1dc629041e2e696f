// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/Messages.h"

#include "messages/Language.h"

namespace {

// Expands the message list into a constant table with one row for each message, so an id finds its
// name or English text by indexing alone. The lookups by id go through RowOf, and MessageText then
// hands the English text to Translated.
struct MessageRow {
  MessageId Id;
  std::string_view Name;
  const char* Text;
};

constexpr MessageRow kRows[] = {
#define SKALORA_MESSAGE(name, text) {MessageId::name, #name, text},
#include "messages/MessageList.h"
#undef SKALORA_MESSAGE
};

constexpr auto kIds = [] {
  std::array<MessageId, std::size(kRows)> ids{};
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = kRows[i].Id;
  return ids;
}();

// The enum expands the same list in the same order, so an id's value is its row number.
const MessageRow& RowOf(MessageId id) { return kRows[static_cast<std::size_t>(id)]; }

}  // namespace

std::span<const MessageId> AllMessages() { return kIds; }

std::string_view MessageName(MessageId id) { return RowOf(id).Name; }

const char* MessageSource(MessageId id) { return RowOf(id).Text; }

const char* MessageText(MessageId id) { return Translated(RowOf(id).Text); }
