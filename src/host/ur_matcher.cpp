/*
 * Wraps one in-memory INI store behind the matcher interface; LoadFile must run first, since every
 * read on an absent store returns early with the default or an untouched target.
 */
#include "host/ur_matcher.h"

TurIniMatcher::TurIniMatcher() = default;

TurIniMatcher::~TurIniMatcher() = default;

void TurIniMatcher::LoadFile(const QString &fileName)
{
    m_store.reset();
    m_store = std::make_unique<qor::MemIniFile>(fileName);
}

void TurIniMatcher::ReadSectionPairs(const QString &section, qor::StringList &target)
{
    if (!m_store)
        return;
    target.clear();
    // Each pair becomes one line, e.g. key "A" with value "1" gives "A\t1"; the target is cleared
    // first.
    for (const auto &[key, value] : m_store->sectionPairs(section))
        target.add(key + QLatin1Char('\t') + value);
}

QString TurIniMatcher::ReadString(const QString &section, const QString &key,
                                  const QString &defaultValue)
{
    if (!m_store)
        return defaultValue;
    return m_store->readString(section, key, defaultValue);
}

QString TurIniMatcher::fileName() const
{
    return m_store ? m_store->fileName() : QString();
}
