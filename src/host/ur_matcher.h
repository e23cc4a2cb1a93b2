#pragma once

#include "platform/core/string_list.h"
#include "platform/settings/ini_file.h"

#include <QString>
#include <memory>

// A per-installation key matcher: a settings file read once and looked up by section and
// key ("Match.ini").
class TurCostomMatcher
{
public:
    virtual ~TurCostomMatcher() = default;

    virtual void LoadFile(const QString &fileName) = 0;
    // Fills target with "key<TAB>value" lines of the section, in file order.
    virtual void ReadSectionPairs(const QString &section, qor::StringList &target) = 0;
    virtual QString ReadString(const QString &section, const QString &key,
                               const QString &defaultValue) = 0;
};

// The matcher on an in-memory INI store; section and key lookups ignore letter case.
// Until a file is loaded, reads leave the target alone and give the default.
class TurIniMatcher : public TurCostomMatcher
{
public:
    TurIniMatcher();
    ~TurIniMatcher() override;

    // Replaces the store by the file's content (a missing file gives an empty store).
    void LoadFile(const QString &fileName) override;
    void ReadSectionPairs(const QString &section, qor::StringList &target) override;
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) override;

    bool isLoaded() const { return m_store != nullptr; }
    // The loaded file; empty until one is loaded.
    QString fileName() const;

private:
    std::unique_ptr<qor::MemIniFile> m_store;
};
