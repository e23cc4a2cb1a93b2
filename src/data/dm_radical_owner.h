#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TurDecoder;

namespace qor
{
class DataSource;
}

// What a data module needs from the window that owns it: the window's decoder (the one path
// to the host), its mode (2 while a record is being added), its usage log, and the colouring
// of its data-aware controls. The plug-in's base window implements it; a data module whose
// owner does not works without a host: reads give empty texts and nothing is logged.
class TRadicalOwner
{
public:
    virtual ~TRadicalOwner() = default;

    // The values of the window's mode byte.
    enum ModeValue : quint8 {
        modeBrowse = 0,
        modeEdit = 1,
        modeAdd = 2,       // a record is being added
        modeNotStarted = 3 // before the window's initialisation
    };

    virtual TurDecoder *Decoder() const = 0;
    virtual int Mode() const = 0;
    // One usage-log entry of nine plain texts: program ID, key names, key values, machine
    // name, operation code, table name, key labels, user ID, user ID. The implementation
    // puts each text into SQL in single quotes with inner single quotes doubled.
    virtual void WriteUsageLog(const QStringList &texts) = 0;
    // Gives the window's data-aware controls bound to the data source the key-field and
    // required-field colours.
    virtual void ColourDataControls(qor::DataSource *dataSource) { (void)dataSource; }
    // Runs a coded query through the host and gives the return fields of the rows as lookup
    // result text (rows separated by a carriage return, fields by a tab); empty when nothing
    // matched. Without a host nothing is found.
    virtual void QueryCodeValues(const QString &codeTable, const QString &sequenceId,
                                 const QStringList &paramValues, const QStringList &returnFields,
                                 const QString &filter, QString &result)
    {
        (void)codeTable, (void)sequenceId, (void)paramValues, (void)returnFields, (void)filter;
        result.clear();
    }
};
