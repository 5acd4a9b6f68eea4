#pragma once

// The keyword groups of the series matching: words of protocol names and
// series descriptions that count as related, per modality and item.
// [KEYWORD_GROUP] LIST names the sets as "<modality>:<label>", the label
// being that of the protocol name (message 852) or the series description
// (message 853); each set is read from [KEYWORD_GROUP:<name>[:<label>]:001]
// and on, the default set under the default name. Keyword groups match
// anywhere inside a text.

#include "settings/profile/PatternGroup.h"

#include <map>
#include <string>
#include <utility>

class IniFile;

class KeywordGroup {
public:
    enum Kind { kNoItem = 0, kProtocolName = 1, kSeriesDescription = 2 };

    struct Key {
        Key() = default;
        // From a list entry: the parts between colons; the first upper-cased
        // is the name, the second the kind by its label.
        explicit Key(const std::string& text);
        Key(std::string keyName, int keyKind) : name(std::move(keyName)), kind(keyKind) {}
        // The set's base name: the name, with ":<label>" for a kind with one.
        std::string baseName() const;
        bool operator<(const Key& other) const
        {
            return name != other.name ? name < other.name : kind < other.kind;
        }
        bool operator==(const Key& other) const = default;

        std::string name;
        int kind = kNoItem;
    };

    // The label of a kind; empty for kind 0.
    static std::string kindLabel(int kind);

    void read(const IniFile& ini);
    // The set with an equal key, else the default set.
    const PatternGroupSet& find(const Key& key) const;
    const PatternGroupSet& defaultSet() const { return defaultItem; }

private:
    PatternGroupSet defaultItem;
    std::map<Key, PatternGroupSet> named;
};
