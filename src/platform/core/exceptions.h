#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace qor
{

// The one exception family of the product: every error carries a message a user can act
// on. Handlers catch qor::Exception (or std::exception) and show message().
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    void setMessage(const QString &message)
    {
        m_message = message;
        m_utf8 = message.toUtf8();
    }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The silent abort: stops an operation without any message. Exception handlers ignore it.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// A text that could not be converted to a number, date or other value.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A failure of a dataset, field, provider or database.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// A failure reported by a server object reached by its program ID (the application server).
class EServerError : public Exception
{
public:
    using Exception::Exception;
};

// Raises the silent abort.
[[noreturn]] inline void abortSilently()
{
    throw EAbort();
}

// The message of any exception, for showing to the user.
inline QString exceptionMessage(const std::exception &e)
{
    if (auto q = dynamic_cast<const Exception *>(&e))
        return q->message();
    return QString::fromUtf8(e.what());
}

} // namespace qor
