#pragma once

#include <QPixmap>
#include <QString>

namespace qor
{

// A Qt resource bundle (.rcc) of named bitmaps, registered under a root of its own for as
// long as the object lives. Bitmap names ignore letter case ("bmp1" finds "BMP1").
class ResourceLibrary
{
public:
    // Registers the bundle file; isLoaded() tells whether that worked.
    explicit ResourceLibrary(const QString &bundleFile);
    ~ResourceLibrary();
    ResourceLibrary(const ResourceLibrary &) = delete;
    ResourceLibrary &operator=(const ResourceLibrary &) = delete;

    bool isLoaded() const { return m_loaded; }
    QString fileName() const { return m_file; }
    bool contains(const QString &name) const;
    // A null pixmap when the bundle is not loaded, the bitmap is missing or there is no
    // GUI application to make pixmaps with.
    QPixmap bitmap(const QString &name) const;

private:
    QString resourcePath(const QString &name) const;

    QString m_file;
    QString m_root;
    bool m_loaded = false;
};

// Where the product image library "QORIMG.rcc" is looked for: the folder named by
// QOR_IMAGE_LIBRARY when it holds the file, then the folder of the loaded module that
// holds this code, then the folder of the running program. Empty when none holds it.
QString findImageLibrary();

// The image library's bitmap of that name ("BMP1", "BMP2", ...); a null pixmap when the
// library or the bitmap is missing.
QPixmap imageLibraryBitmap(const QString &name);

} // namespace qor

// The module-wide product image library, registered when the module is loaded and
// released when it is unloaded; null when it could not be loaded.
const qor::ResourceLibrary *ImageLibrary();
