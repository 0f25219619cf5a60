/*
 * Builds the one text in which a batch of writes travels to PostgreSQL or to Oracle, and reads
 * back which statement a refused Oracle block names. The PostgreSQL text ends by releasing the
 * savepoint and setting it again, and the Oracle block numbers its statements from 1, which
 * oracleRefusal turns back into a 0-based index.
 */
#include "db/BatchText.h"

#include <QRegularExpression>

QString BatchText::savepoint()
{
    return QStringLiteral("velbrano_lotto");
}

QString BatchText::postgres(const QStringList& statements)
{
    QString text;
    for (const QString& s : statements)
        text += s + QStringLiteral(";\n");
    return text + QStringLiteral("RELEASE SAVEPOINT ") + savepoint() +
           QStringLiteral(";\nSAVEPOINT ") + savepoint();
}

QString BatchText::oracle(const QStringList& statements)
{
    QString text = QStringLiteral("DECLARE\n  passo PLS_INTEGER := 0;\nBEGIN\n");
    // Steps count from 1, so with two statements the block sets passo to 1, runs the first, sets
    // passo to 2 and runs the second.
    for (qsizetype i = 0; i < statements.size(); ++i)
        text +=
            QStringLiteral("  passo := %1;\n").arg(i + 1) + statements[i] + QStringLiteral(";\n");
    text += QStringLiteral("EXCEPTION\n  WHEN OTHERS THEN\n"
                           "    RAISE_APPLICATION_ERROR(-20001, 'Istruzione ' || passo || ': ' "
                           "|| SQLERRM);\nEND;");
    return text;
}

std::optional<BatchText::OracleRefusal> BatchText::oracleRefusal(const QString& serverMessage)
{
    static const QRegularExpression re(QStringLiteral("ORA-20001: Istruzione (\\d+): (.*)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(serverMessage);
    if (!m.hasMatch())
        return std::nullopt;
    OracleRefusal r;
    // "Istruzione 3" gives index 2, and "Istruzione 0" gives -1, which the check below refuses.
    r.step = m.captured(1).toInt() - 1;
    r.message = m.captured(2).trimmed();
    if (r.step < 0)
        return std::nullopt;
    return r;
}
