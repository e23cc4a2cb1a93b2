#pragma once

#include "hostapp/app/lookup_request.h"

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace qor::hostapp
{

class FormParams;

// Opens a program module by name for a call-out; returns the OnLoadForm result. Returns
// false when no such module exists.
using ProgramCallOut = std::function<bool(const QString &module, const FormParams &params,
                                          QString &reply, int &result)>;

// Answers OnLoadForm: the lookup windows with the lookup dialog, "UWCALCULATOR" with the
// calculator, program modules of the plug-ins folder through the call-out, anything else
// with a message box saying the program is not found. Results: 1 when the user picked or
// confirmed, 0 when cancelled or the window is unknown.
class FormOpener
{
public:
    FormOpener(QWidget *dialogParent, LookupSource lookups, ProgramCallOut programs = {});

    int open(const QString &formName, QObject *sender, QString &reply, const QString &params,
             int flag);

    // The text of the message box for a window name the host does not know.
    static QString notFoundText(const QString &formName);

private:
    int openLookup(const QString &formName, const FormParams &params, QString &reply);
    int openCalculator(const FormParams &params, QString &reply);

    QWidget *m_parent;
    LookupSource m_lookups;
    ProgramCallOut m_programs;
};

} // namespace qor::hostapp
