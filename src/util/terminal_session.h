#pragma once

#include <QString>

// The terminal-services session the user works in, when there is one. Linux has no
// terminal-services library: the library is never found, so QuerySession reports false
// and callers fall back to the computer's own name.
class TWTSInfo
{
public:
    TWTSInfo();

    // Whether the session library and its query functions were found.
    bool libraryLoaded() const { return m_library != nullptr; }

    // The remote client's address, name and the session's user. True only when the
    // session could be queried; otherwise false with all three outputs empty.
    bool QuerySession(QString &clientAddress, QString &clientName, QString &userName) const;

private:
    void *m_library = nullptr;
};

// The name of the machine the user sits at: the terminal client's name inside a remote
// session, otherwise this computer's host name; `defaultName` only when neither is known.
void ClientMachineName(const QString &defaultName, QString &result);
