#pragma once

#include <sys/resource.h>

// While alive, this process can open no new file: every open fails with
// EMFILE. Unlike folder permissions this holds for root too, so a failing
// save can be shown wherever the tests run.
class NoNewFiles {
public:
    NoNewFiles()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit none = m_old;
        none.rlim_cur = 0;
        m_active = ::setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
    ~NoNewFiles() { ::setrlimit(RLIMIT_NOFILE, &m_old); }
    NoNewFiles(const NoNewFiles &) = delete;
    NoNewFiles &operator=(const NoNewFiles &) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_old{};
    bool m_active = false;
};
