#include "app_icon.h"

// The resources live in this static library, so they are registered by hand.
static void registerIconResources()
{
    Q_INIT_RESOURCE(glyphane);
}

QIcon applicationIcon()
{
    static const bool registered = (registerIconResources(), true);
    (void)registered;
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}
