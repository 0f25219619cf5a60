/*
 * Commits only from the outermost guard; after a failed inner guard it rolls back, ignoring
 * rollback errors, and raises instead.
 */
#include "db/Transactional.h"

#include "db/Errors.h"

void TransactionGuard::commit()
{
    m_done = true;
    if (!m_owner)
        return;
    if (m_t.m_innerFailed) {
        m_t.m_innerFailed = false;
        try {
            m_t.rollback();
        } catch (...) {
        }
        throw VelbranoError(QStringLiteral("EDatabaseError"),
                            QStringLiteral("Transazione annullata: una sua parte non è riuscita."));
    }
    m_t.commit();
}
