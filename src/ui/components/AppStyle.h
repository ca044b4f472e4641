#pragma once

#include <QProxyStyle>

// The platform's style with our own toolbar extension arrows: the stock ones come
// as image files, and reading them loads the image and icon plugins at start.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
