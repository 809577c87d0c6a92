#include "platform/system_file_dialogs.h"

#include "platform/quick_file_dialogs.h"

#include <QObject>

namespace brizolet {

namespace {

/// Ties the dialogs' lifetime to an owner object.
class OwnedDialogs : public QObject {
public:
    explicit OwnedDialogs(QObject *owner)
        : QObject(owner)
    {
        QuickFileDialogs::instance = &dialogs;
    }

    QuickFileDialogs dialogs { nullptr };
};

} // namespace

FileDialogs &systemFileDialogs(QObject *owner)
{
    return (new OwnedDialogs(owner))->dialogs;
}

} // namespace brizolet
