// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The translations as they stand in the repository: every message of the
// table and every text of the catalogues has its translation, with the
// placeholders of its English text. (translations/refresh.sh --check, a test
// of its own, finds the texts of the sources that no catalogue has yet.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "messages/Messages.h"

namespace {

const std::filesystem::path kTranslations = SKALORA_TRANSLATIONS_DIR;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// One text of a catalogue: its English text, its translation, and whether
// it still waits for a translator's look (gettext's "fuzzy", Qt's
// "unfinished").
struct Translation {
  std::string Source;
  std::string Text;
  bool Unfinished = false;
};

// A quoted .po string's content, its escapes resolved.
std::string Unquoted(const std::string& line) {
  std::string text;
  for (std::size_t i = line.find('"') + 1; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\') {
      text += line[i];
      continue;
    }
    const char escaped = line[++i];
    text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
  }
  return text;
}

// The entries of a gettext catalogue by their English text (the header,
// under "", left out; obsolete entries too).
std::map<std::string, Translation> ReadPo(const std::filesystem::path& path) {
  std::map<std::string, Translation> entries;
  std::istringstream lines(FileText(path));
  std::string line, id, text, *into = nullptr;
  bool fuzzy = false;
  const auto finish = [&] {
    if (!id.empty()) entries[id] = {id, text, fuzzy};
    id.clear();
    text.clear();
    fuzzy = false;
    into = nullptr;
  };
  while (std::getline(lines, line)) {
    if (line.rfind("#,", 0) == 0) {
      if (!id.empty() || into != nullptr) finish();
      fuzzy = line.find("fuzzy") != std::string::npos;
    } else if (line.rfind("msgid ", 0) == 0) {
      if (into != nullptr) finish();
      id = Unquoted(line);
      into = &id;
    } else if (line.rfind("msgstr ", 0) == 0) {
      text = Unquoted(line);
      into = &text;
    } else if (line.rfind("\"", 0) == 0 && into != nullptr) {
      *into += Unquoted(line);
    } else if (line.empty()) {
      finish();
    }
  }
  finish();
  return entries;
}

std::string XmlText(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string_view(entity).size(), character);
  return text;
}

// The messages of a Qt translation by context and English text
// ("TMainForm: Save in:").
std::map<std::string, Translation> ReadTs(const std::filesystem::path& path) {
  std::map<std::string, Translation> entries;
  const std::string text = FileText(path);
  static const std::regex context(R"(<context>\s*<name>([^<]*)</name>([\s\S]*?)</context>)");
  static const std::regex message(
      R"(<message>\s*<source>([^<]*)</source>\s*<translation( type="[a-z]+")?>([^<]*)</translation>)");
  for (std::sregex_iterator c(text.begin(), text.end(), context), end; c != end; ++c) {
    const std::string body = (*c)[2];
    for (std::sregex_iterator m(body.begin(), body.end(), message); m != end; ++m)
      entries[(*c)[1].str() + ": " + XmlText((*m)[1])] = {XmlText((*m)[1]), XmlText((*m)[3]), (*m)[2].matched};
  }
  return entries;
}

// The help texts' own placeholders ({min}, {max}, {default}), sorted.
std::string NamedPlaceholdersOf(const std::string& text) {
  static const std::regex named(R"(\{[a-z]+\})");
  std::multiset<std::string> found;
  for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end; ++m) found.insert(m->str());
  std::string all;
  for (const std::string& name : found) all += name;
  return all;
}

void ExpectTranslated(const std::map<std::string, Translation>& catalogue, const std::string& catalogueName) {
  for (const auto& [english, translation] : catalogue) {
    const std::string& source = translation.Source;
    EXPECT_FALSE(translation.Text.empty()) << catalogueName << ": no translation of \"" << english << '"';
    EXPECT_FALSE(translation.Unfinished) << catalogueName << ": unfinished translation of \"" << english << '"';
    EXPECT_EQ(PlaceholdersOf(translation.Text), PlaceholdersOf(source))
        << catalogueName << ": \"" << english << "\" as \"" << translation.Text << '"';
    EXPECT_EQ(NamedPlaceholdersOf(translation.Text), NamedPlaceholdersOf(source))
        << catalogueName << ": \"" << english << "\" as \"" << translation.Text << '"';
  }
}

TEST(CatalogueTest, EveryMessageOfTheTableHasItsGermanText) {
  const std::map<std::string, Translation> german = ReadPo(kTranslations / "de.po");
  for (const MessageId id : AllMessages()) {
    const auto entry = german.find(MessageSource(id));
    ASSERT_NE(entry, german.end()) << MessageName(id) << " is not in translations/de.po";
    EXPECT_FALSE(entry->second.Text.empty()) << MessageName(id);
  }
}

TEST(CatalogueTest, EachTranslationUsesThePlaceholdersOfItsEnglishText) {
  const std::map<std::string, Translation> core = ReadPo(kTranslations / "de.po");
  const std::map<std::string, Translation> window = ReadTs(kTranslations / "skalora-resize-window_de.ts");
  // Sure that the readers read something: the table alone has more rows.
  ASSERT_GT(core.size(), AllMessages().size());
  ASSERT_GT(window.size(), 40u);
  ExpectTranslated(core, "de.po");
  ExpectTranslated(window, "skalora-resize-window_de.ts");
}

TEST(CatalogueTest, GermanKeepsTheLibrarysAndTheFilesTextsAsTheyWere) {
  const std::map<std::string, Translation> german = ReadPo(kTranslations / "de.po");
  const std::pair<MessageId, const char*> kept[] = {
      {MessageId::JpegError, "JPEG-Fehler #%1"},
      {MessageId::JpegErrorSaying, "JPEG-Fehler #%1: %2"},
      {MessageId::FileCannotBeOpened, "Datei %1 kann nicht geöffnet werden"},
      {MessageId::FileCannotBeOpenedBecause, "Datei %1 kann nicht geöffnet werden: %2"},
      {MessageId::FileCannotBeCreated, "Datei %1 kann nicht erstellt werden"},
      {MessageId::FileCannotBeCreatedBecause, "Datei %1 kann nicht erstellt werden: %2"},
  };
  for (const auto& [id, text] : kept) EXPECT_EQ(german.at(MessageSource(id)).Text, text) << MessageName(id);
}

}  // namespace
