/*
 * Routes OnLoadForm requests from programs to the window that answers them. open parses the
 * parameter block first, then tries lookup windows, the calculator and the program call-out in
 * that order, and falls back to a not-found message. Each modal dialog writes its text into reply
 * only when it is accepted.
 */
#include "hostapp/app/form_opener.h"

#include "hostapp/app/calculator_dialog.h"
#include "hostapp/app/form_params.h"
#include "hostapp/app/lookup_dialog.h"
#include "platform/core/application.h"

#include <QWidget>

namespace qor::hostapp
{

FormOpener::FormOpener(QWidget *dialogParent, LookupSource lookups, ProgramCallOut programs)
    : m_parent(dialogParent), m_lookups(std::move(lookups)), m_programs(std::move(programs))
{
}

QString FormOpener::notFoundText(const QString &formName)
{
    return QStringLiteral("找不到程式：%1").arg(formName);
}

int FormOpener::open(const QString &formName, QObject *, QString &reply, const QString &params, int)
{
    // The flag (always 1) carries nothing this host uses. A malformed block raises, and the
    // exception reaches the calling program like any other host error.
    const FormParams block = FormParams::parse(params);
    if (isLookupWindow(formName))
        return openLookup(formName, block, reply);
    if (formName.compare(QLatin1String("UWCALCULATOR"), Qt::CaseInsensitive) == 0)
        return openCalculator(block, reply);
    int result = 0;
    // An empty call-out is skipped. When the call-out returns true, its result is returned as is.
    if (m_programs && m_programs(formName, block, reply, result))
        return result;
    Application::instance()->messageBox(notFoundText(formName),
                                        m_parent ? m_parent->windowTitle() : QString(), mbOk);
    return 0;
}

int FormOpener::openLookup(const QString &formName, const FormParams &params, QString &reply)
{
    const LookupRequest request = lookupRequestFrom(formName, params);
    // Without a lookup source, the dialog opens with an empty table.
    LookupTable table = m_lookups ? m_lookups(request) : LookupTable();
    LookupDialog dialog(request, std::move(table), m_parent);
    // A cancelled window answers with an empty reply: nothing was chosen.
    reply.clear();
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    reply = dialog.resultText();
    return 1;
}

int FormOpener::openCalculator(const FormParams &params, QString &reply)
{
    // Value wins; _ParamValue1 is used only when Value is absent or empty.
    QString initial = params.value(QStringLiteral("Value"));
    if (initial.isEmpty())
        initial = params.value(QStringLiteral("_ParamValue1"));
    CalculatorDialog dialog(initial, m_parent);
    reply.clear();
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    reply = dialog.resultText();
    return 1;
}

} // namespace qor::hostapp
