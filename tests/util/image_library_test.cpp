/*
 * Checks the image bundle QORIMG.rcc. The shared ImageLibrary() loads it from the program folder,
 * qor::imageLibraryBitmap looks up glyphs by name, and separate qor::ResourceLibrary objects each
 * load a bundle file. qor::findImageLibrary checks the folder in QOR_IMAGE_LIBRARY before the
 * program folder. Glyphs are compared pixel for pixel with the PNGs in the source tree.
 */
#include "util/image_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The build puts the bundle next to the programs, the test program among them.
QString builtBundle()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/QORIMG.rcc");
}

QImage sourceGlyph(int n)
{
    // Both sides are converted to ARGB32, so the comparison does not depend on how each image is
    // stored.
    return QImage(QStringLiteral(QOR_TEST_SOURCE_DIR "/resources/QORIMG/BMP%1.png").arg(n))
        .convertToFormat(QImage::Format_ARGB32);
}

TEST(ImageLibrary, IsLoadedWithTheModuleFromTheProgramFolder)
{
    // The shared library is null when the bundle is missing, which would make every later glyph
    // lookup fail.
    ASSERT_NE(ImageLibrary(), nullptr) << "QORIMG.rcc was not found next to the test program";
    EXPECT_EQ(QFileInfo(ImageLibrary()->fileName()).canonicalFilePath(),
              QFileInfo(builtBundle()).canonicalFilePath());
}

TEST(ImageLibrary, GlyphsAreTheBundledBitmaps)
{
    for (int n = 1; n <= 4; ++n) {
        const QPixmap glyph = qor::imageLibraryBitmap(QStringLiteral("BMP%1").arg(n));
        ASSERT_FALSE(glyph.isNull()) << n;
        EXPECT_EQ(glyph.toImage().convertToFormat(QImage::Format_ARGB32), sourceGlyph(n)) << n;
    }
    // Lookup ignores case: bmp1 finds BMP1.
    EXPECT_FALSE(qor::imageLibraryBitmap(QStringLiteral("bmp1")).isNull());
}

TEST(ImageLibrary, MissingGlyphsGiveNullPixmaps)
{
    // Out-of-range numbers, a bare prefix, empty text and a relative path all give null pixmaps.
    for (const char *name : {"BMP0", "BMP99", "BMP", "", "../BMP1"})
        EXPECT_TRUE(qor::imageLibraryBitmap(QString::fromLatin1(name)).isNull()) << name;
}

TEST(ResourceLibrary, MissingBundleLoadsNothing)
{
    QTemporaryDir dir;
    // A missing path or a non-bundle file leaves the library unloaded, and every lookup gives
    // null.
    const qor::ResourceLibrary missing(dir.filePath(QStringLiteral("QORIMG.rcc")));
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_FALSE(missing.contains(QStringLiteral("BMP1")));
    EXPECT_TRUE(missing.bitmap(QStringLiteral("BMP1")).isNull());

    QFile junk(dir.filePath(QStringLiteral("junk.rcc")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a resource bundle");
    junk.close();
    const qor::ResourceLibrary broken(junk.fileName());
    EXPECT_FALSE(broken.isLoaded());
    EXPECT_TRUE(broken.bitmap(QStringLiteral("BMP1")).isNull());
}

TEST(ResourceLibrary, TwoLibrariesOfOneBundleLiveApart)
{
    auto first = std::make_unique<qor::ResourceLibrary>(builtBundle());
    const qor::ResourceLibrary second(builtBundle());
    ASSERT_TRUE(first->isLoaded());
    ASSERT_TRUE(second.isLoaded());
    // Destroying one library must not remove glyphs that another library or the shared one still
    // serves.
    first.reset();
    EXPECT_FALSE(second.bitmap(QStringLiteral("BMP3")).isNull());
    EXPECT_FALSE(qor::imageLibraryBitmap(QStringLiteral("BMP3")).isNull());
}

TEST(ResourceLibrary, ConfiguredFolderComesFirstAndFallsBackToTheProgramFolder)
{
    QTemporaryDir configured;
    // An empty configured folder falls back to the program folder, and a copy placed there then
    // wins. The variable is cleared afterwards so later tests see the default.
    qputenv("QOR_IMAGE_LIBRARY", configured.path().toUtf8());
    EXPECT_EQ(QFileInfo(qor::findImageLibrary()).canonicalFilePath(),
              QFileInfo(builtBundle()).canonicalFilePath());
    const QString copy = configured.filePath(QStringLiteral("QORIMG.rcc"));
    ASSERT_TRUE(QFile::copy(builtBundle(), copy));
    EXPECT_EQ(qor::findImageLibrary(), copy);
    qunsetenv("QOR_IMAGE_LIBRARY");
}

} // namespace
