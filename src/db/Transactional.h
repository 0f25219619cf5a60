#pragma once
// Anything that holds a transaction: the local year file and the server sessions.

class TransactionGuard;

class Transactional
{
public:
    virtual ~Transactional() = default;
    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

protected:
    // True while a transaction begun explicitly (not by a guard) is open: a guard taken then
    // joins it instead of beginning its own. A server session is always inside an implicit
    // transaction and answers false, so that its guards nest by their own count only.
    virtual bool explicitTransactionOpen() const { return false; }

private:
    friend class TransactionGuard;
    int m_guards = 0;
    bool m_innerFailed = false;
};

// Holds a transaction for a scope: rolls it back unless commit() was called.
//
// Guards nest. Only the outermost guard (the first on a connection that holds no explicit
// transaction) begins, commits and rolls back; an inner guard joins the transaction around it and
// its commit() only says that its part succeeded. An inner guard that ends without commit() marks
// the transaction as failed: the outer guard's commit() then rolls everything back and raises,
// so that half of a piece of work can never be committed.
// A rollback failure during unwinding is swallowed: the original error is the one to report.
class TransactionGuard
{
public:
    explicit TransactionGuard(Transactional& t, bool begin = true)
        : m_t(t), m_owner(t.m_guards == 0 && !t.explicitTransactionOpen())
    {
        if (m_owner) {
            if (begin)
                m_t.beginTransaction();
            m_t.m_innerFailed = false;
        }
        ++m_t.m_guards;
    }
    ~TransactionGuard()
    {
        --m_t.m_guards;
        if (m_done)
            return;
        if (!m_owner) {
            m_t.m_innerFailed = true;
            return;
        }
        try {
            m_t.rollback();
        } catch (...) {
        }
    }
    // Commits when this is the outermost guard; raises when an inner guard failed (after rolling
    // back) or when the commit itself fails.
    void commit();
    void rollback()
    {
        m_done = true;
        if (m_owner)
            m_t.rollback();
        else
            m_t.m_innerFailed = true;
    }
    bool owner() const { return m_owner; }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    Transactional& m_t;
    bool m_owner;
    bool m_done = false;
};
