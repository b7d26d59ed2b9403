#include "platform/registry/UserFolder.h"

#include "platform/ownfolder/OwnFolder.h"

#include <QFile>

#include <unistd.h>

namespace registry {

QString lockFolder()
{
    // The program's folder of the user's state home, where no other user can make the name first,
    // reached through checked folders and closed when it was left open (ownfolder::open).
    const std::string path = ownfolder::stateFolder();
    const ownfolder::Folder folder = ownfolder::open(ownfolder::home(), path, 077);
    if (folder.fd < 0) return {};
    ::close(folder.fd);
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString machineName()
{
    return QString::fromLatin1(QByteArray::fromStdString(ownfolder::machineName()));
}

QString lockFile(const QString& base)
{
    const QString folder = lockFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + base + QLatin1Char('-') + machineName() + QStringLiteral(".lock");
}

}  // namespace registry
