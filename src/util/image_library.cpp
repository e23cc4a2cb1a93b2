#include "util/image_library.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QResource>
#include <atomic>
#include <dlfcn.h>
#include <memory>

namespace
{

const QString bundleName = QStringLiteral("QORIMG.rcc");

// An object whose address tells which loaded module holds this code.
const char moduleMarker = 0;

// Folder of the shared object (or program) this code was loaded from.
QString moduleFolder()
{
    Dl_info info{};
    if (::dladdr(&moduleMarker, &info) == 0 || info.dli_fname == nullptr)
        return {};
    const QFileInfo module(QString::fromLocal8Bit(info.dli_fname));
    return module.exists() ? module.absolutePath() : QString();
}

QString programFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

std::unique_ptr<qor::ResourceLibrary> loadImageLibrary()
{
    const QString file = qor::findImageLibrary();
    if (file.isEmpty())
        return nullptr;
    auto library = std::make_unique<qor::ResourceLibrary>(file);
    return library->isLoaded() ? std::move(library) : nullptr;
}

// Loaded while the module's static objects are built, like a library loaded by the
// module's start-up, and released when the module is unloaded.
const std::unique_ptr<qor::ResourceLibrary> imageLibrary = loadImageLibrary();

} // namespace

namespace qor
{

ResourceLibrary::ResourceLibrary(const QString &bundleFile) : m_file(bundleFile)
{
    // Each bundle gets a root of its own so that two bundles never hide each other.
    static std::atomic<int> counter{0};
    m_root = QStringLiteral("/qor-resource-library-%1").arg(counter++);
    m_loaded = QFileInfo(bundleFile).isFile() && QResource::registerResource(bundleFile, m_root);
}

ResourceLibrary::~ResourceLibrary()
{
    if (m_loaded)
        QResource::unregisterResource(m_file, m_root);
}

QString ResourceLibrary::resourcePath(const QString &name) const
{
    return QLatin1Char(':') + m_root + QLatin1Char('/') + name.toUpper();
}

bool ResourceLibrary::contains(const QString &name) const
{
    // Bitmap names are flat; a name with a path in it never reaches another resource.
    return m_loaded && !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && QResource(resourcePath(name)).isValid();
}

QPixmap ResourceLibrary::bitmap(const QString &name) const
{
    if (!contains(name) || qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return {};
    return QPixmap(resourcePath(name));
}

QString findImageLibrary()
{
    QStringList folders;
    const QString configured = qEnvironmentVariable("QOR_IMAGE_LIBRARY");
    if (!configured.isEmpty())
        folders << configured;
    folders << moduleFolder() << programFolder();
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString file = QDir(folder).filePath(bundleName);
        if (QFileInfo(file).isFile())
            return QFileInfo(file).absoluteFilePath();
    }
    return {};
}

QPixmap imageLibraryBitmap(const QString &name)
{
    return imageLibrary ? imageLibrary->bitmap(name) : QPixmap();
}

} // namespace qor

const qor::ResourceLibrary *ImageLibrary()
{
    return imageLibrary.get();
}
