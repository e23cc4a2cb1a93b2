#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <memory>

// The plug-in entry: a module library exports one function, StartPlug, that the host calls
// each time it wants a new instance of the module's window.
//
//   QObject *StartPlug(QObject *owner, const unsigned char *lengthPrefixedText);
//
// The result is a newly created form that owner owns, or null when creation failed. The
// text (first byte = length, at most 255 characters) is copied and otherwise unused.
// A library defines the export with QOR_DEFINE_START_PLUG(its form class).

// A library made with QOR_DEFINE_START_PLUG also exports
//
//   const char *StartPlugFailure();
//
// the message (UTF-8) of the exception that made the last StartPlug call give null, empty
// after a call that succeeded or was silently aborted. A host that finds the export shows
// the message with its own "could not start" notice; the text stays valid until the next
// StartPlug call.

// Runs construct(owner). Any exception escaping it is consumed and gives null; since the
// half-made form has been destroyed by then, nothing of it stays registered with owner.
// The exception's message is kept for LastPlugFailure.
QObject *CreatePlugForm(const std::function<QObject *(QObject *)> &construct, QObject *owner);

// The message of the exception the last CreatePlugForm consumed (UTF-8); empty when it
// succeeded, or when the exception was the silent abort.
const char *LastPlugFailure();

// Constructs TForm through its owner-taking constructor, then lets a form that has one run
// its AfterConstruction (the part of its creation that needs the whole object, with its
// descendant's overrides); null when either throws.
template <typename TForm> QObject *CreatePlugForm(QObject *owner)
{
    return CreatePlugForm(
        [](QObject *o) -> QObject * {
            auto form = std::make_unique<TForm>(o);
            if constexpr (requires(TForm & f) { f.AfterConstruction(); })
                form->AfterConstruction();
            return form.release();
        },
        owner);
}

namespace qor
{
using ShortStringBuffer = std::array<unsigned char, 256>;
// Copies the length byte and that many characters; a null text copies as the empty text.
void copyLengthPrefixed(const unsigned char *text, ShortStringBuffer &buffer);
} // namespace qor

// Defines the library's exported StartPlug for the module's form class.
#define QOR_DEFINE_START_PLUG(FormClass)                                                           \
    extern "C" Q_DECL_EXPORT QObject *StartPlug(QObject *owner,                                    \
                                                const unsigned char *lengthPrefixedText)           \
    {                                                                                              \
        qor::ShortStringBuffer text{};                                                             \
        qor::copyLengthPrefixed(lengthPrefixedText, text);                                         \
        return CreatePlugForm<FormClass>(owner);                                                   \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT const char *StartPlugFailure()                                        \
    {                                                                                              \
        return LastPlugFailure();                                                                  \
    }
