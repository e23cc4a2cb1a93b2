#pragma once

#include <QString>

class QMdiArea;
class QWidget;

namespace qor::hostapp
{

struct PluginInfo;

// Show styles of a program's onVxShowIt.
enum ShowStyle { showFreeAtOnce = 0, showModal = 1, showMdiChild = 2, showResultOnly = 3 };

// Starts program modules: StartPlug(owner, length-prefixed name), the context document
// into the form's Metaphor property, then onVxShowIt with the style.
class ProgramLauncher
{
public:
    // owner becomes the owner of every started form; MDI children go into area.
    ProgramLauncher(QWidget *owner, QMdiArea *area);

    // Returns the form when it is still alive after its show call (the MDI style), else
    // null; result holds the program's result text. When the program cannot be started the
    // user is told in a message box and null is returned. Exceptions raised by the program
    // while taking the context or showing itself reach the caller.
    QWidget *open(const PluginInfo &plugin, const QString &context, int style, QString &result);

private:
    QWidget *m_owner;
    QMdiArea *m_area;
};

} // namespace qor::hostapp
