// What other code asks about a country: relation tests and the cluster of its
// capital.
#include "military/Relation.h"
#include "world/Country.h"
#include "world/Province.h"

bool CCountry::IsAtWarWith(int index) const {
    if (index == m_Index) return false;
    if (index == kCountryRebels || m_Index == kCountryRebels) return true;
    return relationTable != nullptr && relationTable->IsAtWarFlag(index);
}

bool CCountry::IsAlliedWith(int index) const {
    return relationTable != nullptr && relationTable->IsAllied(index);
}

bool CCountry::IsOnSameWarSide(int index) const {
    if (index == m_Index) return true;
    const CRelation* record = relationTable ? relationTable->Get(index) : nullptr;
    return record != nullptr && record->sameWarSide != 0;
}

bool CCountry::IsAtWar() const {
    return relationTable != nullptr && relationTable->IsAtWar();
}

CProvinceCluster* CCountry::GetCapitalCluster() const {
    const CProvince* p = FindProvince(capital);
    return p ? p->cluster : nullptr;
}
