#pragma once

#include "app/settings/UnsavedEdit.h"

// Whose settings document the app shows. After a sign-in, a sign-out or
// another address it is unknown until that owner's own document has been
// read: nothing shown before is taken for the new owner's, and no edit is
// made on it. At start it is assumed from what the last run kept, until the
// service, asked with the token in use, confirms it.
class DocumentOwner {
public:
    using Owner = UnsavedEdit::Owner;
    enum class Standing { unknown, assumed, confirmed };

    bool known() const { return m_standing != Standing::unknown; }
    bool confirmed() const { return m_standing == Standing::confirmed; }
    // Meaningful only while known.
    const Owner &owner() const { return m_owner; }

    // Taken from what an earlier run kept; never over a confirmed owner.
    void assume(const Owner &owner)
    {
        if (m_standing == Standing::confirmed)
            return;
        m_owner = owner;
        m_standing = Standing::assumed;
    }
    // Nothing will say otherwise: the assumed owner stands.
    void trust()
    {
        if (m_standing == Standing::assumed)
            m_standing = Standing::confirmed;
    }
    void confirm(const Owner &owner)
    {
        m_owner = owner;
        m_standing = Standing::confirmed;
    }
    void forget()
    {
        m_owner = {};
        m_standing = Standing::unknown;
    }

private:
    Standing m_standing = Standing::unknown;
    Owner m_owner;
};
