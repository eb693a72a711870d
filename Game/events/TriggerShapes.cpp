// The argument shapes of the trigger leaves: how each reads its value or
// block.
#include "events/TriggerArguments.h"

#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/Tokenizer.h"
#include "events/TriggerConditions.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/FlagTable.h"

// The callers that accept either a tag or something else read an index of 0 as "no country".
int CountryIndexOfTag(const CToken& token) {
    return GetCountryIdByTag(token.Text());
}

bool FlagAtLeast(CFlagTable& table, const std::string& name, int value) {
    // Looked up first so that Set cannot replace a value the flag already has. The check thus may
    // write to the table, although it is called while a condition is evaluated.
    if (!table.Find(name.c_str())) table.Set(name.c_str(), 0);
    return table.IsAtLeast(name.c_str(), value);
}

void CNumberTrigger::SetValue(const CToken& token) {
    m_Value = token.GetInt();
}

void CRealTrigger::SetValue(const CToken& token) {
    m_Value = token.GetFloat();
}

void CCodeTrigger::SetValue(const CToken& token) {
    m_Code = Convert(token);
}

void CYesNoTrigger::SetValue(const CToken& token) {
    // Every word other than yes counts as no.
    m_Flag = token.kind == KW_yes;
}

void CTagTrigger::SetValue(const CToken& token) {
    m_Country = CountryIndexOfTag(token);
}

void CYesNoTagTrigger::SetValue(const CToken& token) {
    if (token.kind == KW_yes)
        m_Flag = true;
    else if (token.kind == KW_no)
        m_Flag = false;
    else
        m_Country = CountryIndexOfTag(token);
}

bool CYesNoTagTrigger::Decide(const CCountry& country, bool (*test)(const CCountry&)) const {
    // For a named country the result of the test is the answer and m_Flag is not consulted; only
    // the evaluated country can be asked for with `no`.
    if (m_Country != 0) {
        const CCountry* named = GetCountryByIndex(m_Country);
        return named && test(*named);
    }
    return test(country) == m_Flag;
}

void CYesNoPlayerTagTrigger::SetValue(const CToken& token) {
    // Both are cleared so that a second reading does not keep a player mark or a tag from the
    // first.
    m_Player = false;
    m_Country = 0;
    // Kept apart from m_Flag, which a tag or `player` leaves unchanged. It is true only for a
    // literal no, so a named country is not negated by accident.
    m_SaidNo = token.kind == KW_no;
    if (token.kind == KW_yes)
        m_Flag = true;
    else if (token.kind == KW_no)
        m_Flag = false;
    else if (token.kind == KW_player)
        m_Player = true;
    else
        m_Country = CountryIndexOfTag(token);
}

bool CYesNoPlayerTagTrigger::Decide(const CCountry& country, bool (*test)(const CCountry&)) const {
    if (m_Country != 0) {
        const CCountry* named = GetCountryByIndex(m_Country);
        return named && test(*named);
    }
    return test(country) == m_Flag;
}

int CTwoCountryTrigger::Read(CParser& parser) {
    bool first = true;
    return ReadTriggerArguments(parser, [&](const CToken& key, const CToken& value) {
        // Both countries use the same key, so their order in the block decides: the first fills
        // m_First and any later one m_Second. The order matters, as the tests compare the first
        // against the second.
        if (key.kind != KW_country) return;
        (first ? m_First : m_Second) = CountryIndexOfTag(value);
        first = false;
    });
}

int CProvinceDataTrigger::Read(CParser& parser) {
    return ReadTriggerArguments(parser, [&](const CToken& key, const CToken& value) {
        if (key.kind == KW_province) {
            m_Province = value.GetInt();
        } else if (key.kind == KW_data) {
            const int index = CountryIndexOfTag(value);
            // The tag is tried before the number, so one key can name a country or give an amount;
            // text that is no tag is read as a number.
            m_Data = index != 0 ? index : value.GetInt();
        }
    });
}

int CCountryAmountTrigger::Read(CParser& parser) {
    return ReadTriggerArguments(parser, [&](const CToken& key, const CToken& value) {
        // `type` and `value` mean the same here, and if both are given the later one counts.
        if (key.kind == KW_country)
            m_Country = CountryIndexOfTag(value);
        else if (key.kind == KW_type || key.kind == KW_value)
            m_Amount = value.GetInt();
    });
}

int CCountryPercentTrigger::Read(CParser& parser) {
    return ReadTriggerArguments(parser, [&](const CToken& key, const CToken& value) {
        if (key.kind == KW_country)
            m_Country = CountryIndexOfTag(value);
        else if (key.kind == KW_data)
            m_Percent = value.GetFloat();
    });
}

int CCountryKindTrigger::Read(CParser& parser) {
    return ReadTriggerArguments(parser, [&](const CToken& key, const CToken& value) {
        if (key.kind == KW_country) {
            m_Country = CountryIndexOfTag(value);
            // Remembers that the key was present, which the index alone cannot tell. Without it
            // Subject gives the evaluated country; with it a name that leads nowhere gives null,
            // and each condition decides what that means.
            m_CountryGiven = 1;
        } else if (key.kind == KW_type) {
            m_Code = Convert(value);
        }
    });
}

CCountry* CCountryKindTrigger::Subject(CCountry& country) const {
    return m_CountryGiven ? GetCountryByIndex(m_Country) : &country;
}

int CFlagTrigger::Read(CParser& parser) {
    return ReadTriggerArguments(parser, [&](const CToken& key, const CToken& value) {
        if (key.kind == KW_name || key.kind == KW_type || key.kind == KW_which) {
            m_Name = value.Text();
            // Longer names are cut, so two names that differ only after kMaxFlagName characters
            // refer to the same flag.
            if (m_Name.size() > CFlagTable::kMaxFlagName) m_Name.resize(CFlagTable::kMaxFlagName);
        } else if (key.kind == KW_value) {
            // Lets a flag be asked for by word or by number: yes is 1 and no is 0.
            m_Value = value.kind == KW_yes ? 1 : value.kind == KW_no ? 0 : value.GetInt();
        }
    });
}
