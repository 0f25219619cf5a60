#pragma once
// The buttons of the program's message boxes, one rule for the plain box and the box with a
// table: their order, the default button, the Esc button and the answer each one gives.

#include "db/Dialogs.h"

#include <QList>
#include <optional>

namespace MessageButtons
{
// The buttons offered, in the order of the original's boxes: Si, No, OK, Annulla (OK alone when
// none is asked for).
inline QList<DialogButton> ordered(DialogButtons buttons)
{
    if (!buttons)
        buttons = DialogButton::OK;
    QList<DialogButton> list;
    for (DialogButton b :
         {DialogButton::Yes, DialogButton::No, DialogButton::OK, DialogButton::Cancel})
        if (buttons.testFlag(b))
            list.append(b);
    return list;
}

// Default: Si when offered, else OK, else the first button.
inline DialogButton defaultButton(DialogButtons buttons)
{
    const QList<DialogButton> list = ordered(buttons);
    for (DialogButton b : {DialogButton::Yes, DialogButton::OK})
        if (list.contains(b))
            return b;
    return list.first();
}

// Esc: Annulla, else No, else OK; none when the box has none of them.
inline std::optional<DialogButton> escapeButton(DialogButtons buttons)
{
    const QList<DialogButton> list = ordered(buttons);
    for (DialogButton b : {DialogButton::Cancel, DialogButton::No, DialogButton::OK})
        if (list.contains(b))
            return b;
    return std::nullopt;
}

inline DialogResult resultFor(DialogButton b)
{
    switch (b) {
    case DialogButton::Yes:
        return DialogResult::Yes;
    case DialogButton::No:
        return DialogResult::No;
    case DialogButton::OK:
        return DialogResult::OK;
    case DialogButton::Cancel:
        return DialogResult::Cancel;
    }
    return DialogResult::None;
}
} // namespace MessageButtons
