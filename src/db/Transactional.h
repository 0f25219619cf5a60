#pragma once
// Anything that holds a transaction: the local year file and the server sessions.

class Transactional
{
public:
    virtual ~Transactional() = default;
    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

// Holds a transaction for a scope: rolls it back unless commit() was called.
// A rollback failure during unwinding is swallowed: the original error is the one to report.
class TransactionGuard
{
public:
    explicit TransactionGuard(Transactional& t, bool begin = true) : m_t(t)
    {
        if (begin)
            m_t.beginTransaction();
    }
    ~TransactionGuard()
    {
        if (!m_done) {
            try {
                m_t.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_t.commit();
        m_done = true;
    }
    void rollback()
    {
        m_done = true;
        m_t.rollback();
    }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    Transactional& m_t;
    bool m_done = false;
};
