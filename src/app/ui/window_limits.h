#pragma once

#include <QObject>
#include <QSize>
#include <QtQml/qqml.h>

namespace brizolet {

/// The smallest window every screen and sheet is laid out for; the host holds the window to it.
class WindowLimits : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int minimumWidth MEMBER minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight MEMBER minimumHeight CONSTANT)

public:
    static constexpr int minimumWidth = 400;
    static constexpr int minimumHeight = 600;
    static constexpr QSize minimumSize { minimumWidth, minimumHeight };

    using QObject::QObject;
};

} // namespace brizolet
