#pragma once

#include <QPushButton>

// Text that opens an address when clicked: drawn in the link colour with no
// button face, and read by screen readers as a link whose action clicks it.
class LinkButton : public QPushButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString &text, QWidget *parent = nullptr);
};
