#pragma once
// Runs a function when the scope ends, however it ends: the clean-up that must follow a piece of
// work whether it succeeded or raised. An error of the clean-up itself is swallowed, so that the
// error that ended the scope is the one reported.

#include <utility>

template <typename F> class Finally
{
public:
    explicit Finally(F f) : m_f(std::move(f)) {}
    ~Finally()
    {
        try {
            m_f();
        } catch (...) {
        }
    }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F m_f;
};
