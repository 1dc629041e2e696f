// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The messages of the program's Qt-free core by name: MessageList.h holds
// each one's English text, Message gives it in the user's language with its
// values filled in. Every error, warning, refusal and progress text that the
// core raises or prints is a row of that list, so tests and translators
// find them all in one place, as the JPEG library keeps its own.
#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

#include "messages/Placeholders.h"

enum class MessageId {
#define SKALORA_MESSAGE(name, text) name,
#include "messages/MessageList.h"
#undef SKALORA_MESSAGE
};

// Every message, in the list's order.
std::span<const MessageId> AllMessages();

// The name of a message as the list gives it ("FileCannotBeOpened").
std::string_view MessageName(MessageId id);

// A message's English text, placeholders unfilled.
const char* MessageSource(MessageId id);

// A message's text in the user's language (Translated), placeholders unfilled.
const char* MessageText(MessageId id);

// A value as a message shows it: a text as it is, a number in decimal
// digits (never by the user's locale).
inline std::string PlaceholderValue(std::string_view text) { return std::string(text); }
inline std::string PlaceholderValue(const char* text) { return std::string(text); }
inline std::string PlaceholderValue(const std::string& text) { return text; }
template <std::integral Number>
std::string PlaceholderValue(Number number) {
  return std::to_string(number);
}

// The message in the user's language, its "%1", "%2", ... filled with
// `values` in their order: Message(MessageId::FileCannotBeOpened, name).
template <typename... Values>
std::string Message(MessageId id, const Values&... values) {
  const std::array<std::string, sizeof...(Values)> texts{PlaceholderValue(values)...};
  return FillPlaceholders(MessageText(id), texts);
}
