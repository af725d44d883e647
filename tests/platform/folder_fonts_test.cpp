// Fonts that are not installed, read from a folder the tests make: every kind
// of font file the view draws, and beside them what a folder may also hold
// (other files, broken and hostile fonts, a FIFO, a device, links round in a
// circle, a folder nested too deep, files the user may not read). Families are
// named by the installed fonts' rules, the rest is counted, nothing blocks.
#include "platform/folder_face.h"
#include "platform/folder_fonts.h"
#include "platform/folder_walk.h"
#include "platform/font_families.h"
#include "support/file_bytes.h"
#include "support/unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

using namespace glyphane::platform;
using glyphane::FontSource;

namespace {

const std::atomic<bool> GoOn{false};

std::string str(const QString& s)
{
    return s.toStdString();
}

void copyFonts(const QString& from, const QString& to, const QStringList& patterns)
{
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& name : QDir(from).entryList(patterns, QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << str(name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(putFileBytes(path, bytes));
}

std::map<std::string, const FontFamily*> byName(const std::vector<FontFamily>& families)
{
    std::map<std::string, const FontFamily*> names;
    for (const auto& family : families)
        names.emplace(family.name, &family);
    return names;
}

// The fixture folder: fonts at the top, in a nested folder and as web fonts;
// beside them three files that are no fonts, the hostile set, and four entries
// that are no files: a FIFO, a device, a link to nothing, two links to each
// other; a link back to the folder itself, and a second link to a font.
class FontFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.filePath("fonts");
        copyFonts(GLYPHANE_FIXTURE_FONTS, root_, {"*.ttf"});
        copyFonts(GLYPHANE_NAMED_FONTS, root_ + "/nested/deeper", {"*.ttf", "*.ttc"});
        copyFonts(GLYPHANE_WEB_FONTS, root_ + "/web", {"*.woff", "*.woff2"});
        copyFonts(GLYPHANE_HOSTILE_FONTS, root_ + "/hostile", {"hostile-*.ttf"});
        writeFile(root_ + "/readme.txt", "not a font\n");
        writeFile(root_ + "/nested/fake.ttf", QByteArray(5000, 'x'));
        writeFile(root_ + "/nested/empty.otf", "");
        ASSERT_EQ(::mkfifo(QFile::encodeName(root_ + "/fifo.ttf").constData(), 0644), 0);
        ASSERT_TRUE(QFile::link("/dev/zero", root_ + "/device.ttf"));
        ASSERT_TRUE(QFile::link(root_ + "/nowhere.ttf", root_ + "/dangling.ttf"));
        ASSERT_TRUE(QFile::link(root_ + "/cycle-b", root_ + "/cycle-a"));
        ASSERT_TRUE(QFile::link(root_ + "/cycle-a", root_ + "/cycle-b"));
        ASSERT_TRUE(QFile::link(root_, root_ + "/nested/deeper/loop"));
        ASSERT_TRUE(QFile::link(root_ + "/web/web-sans.woff", root_ + "/nested/again.woff"));
    }

    QTemporaryDir dir_;
    QString root_;
};

TEST_F(FontFolder, ListsEveryKindOfFontAndCountsWhatIsNone)
{
    const auto faces = readFolderFaces({str(root_)}, GoOn);
    const std::vector<FontFamily> families = folderFamilies({faces.get()});
    const auto names = byName(families);
    for (const char* name : {"a@b", "Fixture Woff", "Fixture Woff2", "Fixture Variable Light",
                             "Fixture Variable", "Fixture Variable Condensed", "Fixture Serif CJK JP",
                             "Fixture Serif CJK TC"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(names.contains(name));
        const FontFamily& family = *names.at(name);
        EXPECT_EQ(family.source, FontSource::Folder);
        EXPECT_TRUE(family.face);
        EXPECT_EQ(family.file.rfind(str(root_) + "/", 0), 0u) << family.file;
    }
    EXPECT_TRUE(names.at("Fixture Serif CJK JP")->coversCjk);
    EXPECT_EQ(names.at("Fixture Serif CJK JP")->file, str(root_) + "/nested/deeper/cjk-mincho.ttc");
    EXPECT_GT(names.at("Fixture Serif CJK JP")->faceIndex, 0);
    // readme.txt, fake.ttf and empty.otf; the FIFO, the device, the link to
    // nothing and the two links to each other; the second link to a font is
    // read once, and the link back to the folder walks nothing again.
    EXPECT_EQ(faces->notFonts, 3u);
    EXPECT_EQ(faces->notRegular, 5u);
    EXPECT_EQ(faces->unreadable, 0u);
    EXPECT_FALSE(faces->stopped);
    const std::size_t expectedFiles = QDir(GLYPHANE_FIXTURE_FONTS).entryList({"*.ttf"}, QDir::Files).size()
                                      + QDir(GLYPHANE_NAMED_FONTS).entryList({"*.ttf", "*.ttc"}, QDir::Files).size()
                                      + QDir(GLYPHANE_HOSTILE_FONTS).entryList({"hostile-*.ttf"}, QDir::Files).size()
                                      + 2;
    EXPECT_EQ(faces->fontFiles, expectedFiles);
}

// The same files read as a folder and installed give the same families, named
// in the user's language, grouped and drawn from the same face; the folder's
// are apart from the installed ones, however alike.
TEST(FolderFonts, FamiliesAreNamedAsTheInstalledOnesAre)
{
    std::vector<std::string> folders;
    std::set<std::string> seen;
    const std::vector<FontFamily> installed = installedFontFamilies();
    for (const auto& family : installed) {
        const std::string folder = family.file.substr(0, family.file.rfind('/'));
        if (seen.insert(folder).second)
            folders.push_back(folder);
    }
    const auto faces = readFolderFaces(folders, GoOn);
    const std::vector<FontFamily> read = folderFamilies({faces.get()});
    ASSERT_EQ(read.size(), installed.size());
    const auto readNames = byName(read);
    for (const auto& family : installed) {
        SCOPED_TRACE(family.name);
        ASSERT_TRUE(readNames.contains(family.name));
        const FontFamily& same = *readNames.at(family.name);
        EXPECT_EQ(same.file, family.file);
        EXPECT_EQ(same.faceIndex, family.faceIndex);
        EXPECT_EQ(same.coversCjk, family.coversCjk);
        EXPECT_EQ(same.names, family.names);
        EXPECT_EQ(family.source, FontSource::Installed);
        EXPECT_EQ(same.source, FontSource::Folder);
        EXPECT_NE(same.face, family.face);
        // What coverage and vertical writing read of the face is what fontconfig reads.
        FcCharSet* readCharacters = nullptr;
        FcCharSet* installedCharacters = nullptr;
        ASSERT_EQ(FcPatternGetCharSet(const_cast<FcPattern*>(same.face), FC_CHARSET, 0, &readCharacters), FcResultMatch);
        ASSERT_EQ(FcPatternGetCharSet(const_cast<FcPattern*>(family.face), FC_CHARSET, 0, &installedCharacters),
                  FcResultMatch);
        EXPECT_TRUE(FcCharSetEqual(readCharacters, installedCharacters));
        FcLangSet* readLanguages = nullptr;
        FcLangSet* installedLanguages = nullptr;
        ASSERT_EQ(FcPatternGetLangSet(const_cast<FcPattern*>(same.face), FC_LANG, 0, &readLanguages), FcResultMatch);
        ASSERT_EQ(FcPatternGetLangSet(const_cast<FcPattern*>(family.face), FC_LANG, 0, &installedLanguages),
                  FcResultMatch);
        // Of the languages, the program reads Japanese, Chinese and Korean.
        for (const char* tag : cjkLanguageTags()) {
            const auto* lang = reinterpret_cast<const FcChar8*>(tag);
            EXPECT_EQ(FcLangSetHasLang(readLanguages, lang) == FcLangEqual,
                      FcLangSetHasLang(installedLanguages, lang) == FcLangEqual)
                << tag;
        }
    }
}

// Two readings together are one set of families: a family in both is listed once.
TEST_F(FontFolder, ReadingsTogetherGroupTheirFamilies)
{
    const auto web = readFolderFaces({str(root_ + "/web")}, GoOn);
    const auto again = readFolderFaces({str(root_ + "/web/web-sans.woff"), str(root_ + "/readme.txt")}, GoOn);
    EXPECT_EQ(again->fontFiles, 1u);
    EXPECT_EQ(again->notFonts, 1u);
    const std::vector<FontFamily> families = folderFamilies({web.get(), again.get()});
    std::vector<std::string> names;
    for (const auto& family : families)
        names.push_back(family.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Fixture Woff", "Fixture Woff2"}));
}

// A folder that is gone, nested too deep, or read after the reading was
// stopped: counted, nothing thrown, nothing read.
TEST_F(FontFolder, WhatCannotBeWalkedIsCounted)
{
    QString deep = dir_.filePath("deep");
    for (int level = 0; level <= MaxFolderDepth; ++level)
        deep += "/d";
    ASSERT_TRUE(QDir().mkpath(deep));
    writeFile(deep + "/font.ttf", "x");
    const auto faces = readFolderFaces({str(dir_.filePath("gone")), str(dir_.filePath("deep"))}, GoOn);
    EXPECT_EQ(faces->unreadable, 1u);
    EXPECT_EQ(faces->beyondBounds, 1u);
    EXPECT_EQ(faces->fontFiles + faces->notFonts, 0u);

    const std::atomic<bool> stop{true};
    const auto stopped = readFolderFaces({str(root_)}, stop);
    EXPECT_EQ(stopped->fontFiles, 0u);
    EXPECT_EQ(stopped->fonts()->nfont, 0);
}

// A font file and a folder the user may not read are counted as unreadable,
// the rest of the folder read. Root reads everything: as root the test runs
// itself again through setpriv as nobody.
TEST(FolderFontsUnprivileged, FilesTheUserMayNotReadAreCounted)
{
    if (qEnvironmentVariableIsSet("GLYPHANE_UNPRIVILEGED")) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.filePath("fonts");
        copyFonts(qEnvironmentVariable("GLYPHANE_UNPRIVILEGED_FONTS"), root, {"*.woff"});
        ASSERT_TRUE(QFile::copy(root + "/web-sans.woff", root + "/locked.woff"));
        ASSERT_TRUE(QDir().mkdir(root + "/closed"));
        ASSERT_TRUE(QFile::copy(root + "/web-sans.woff", root + "/closed/inside.woff"));
        ASSERT_EQ(::chmod(QFile::encodeName(root + "/locked.woff").constData(), 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(root + "/closed").constData(), 0), 0);
        const auto faces = readFolderFaces({str(root)}, GoOn);
        ::chmod(QFile::encodeName(root + "/closed").constData(), 0755);
        EXPECT_EQ(faces->fontFiles, 1u);
        EXPECT_EQ(faces->unreadable, 2u);
        EXPECT_EQ(faces->notFonts, 0u);
        return;
    }
    if (const auto reason = cannotRunAsNobody())
        GTEST_SKIP() << *reason;
    // The build's folders may be closed to other users (a clone in a private
    // folder): nobody gets the font from a folder of its own.
    QTemporaryDir shared(QStringLiteral("/tmp/glyphane-unprivileged-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    ASSERT_TRUE(QFile::copy(QStringLiteral(GLYPHANE_WEB_FONTS "/web-sans.woff"), shared.filePath("web-sans.woff")));
    ASSERT_EQ(::chmod(QFile::encodeName(shared.filePath("web-sans.woff")).constData(), 0644), 0);
    QProcessEnvironment environment;
    environment.insert("GLYPHANE_UNPRIVILEGED", "1");
    environment.insert("GLYPHANE_UNPRIVILEGED_FONTS", shared.path());
    environment.insert("TMPDIR", "/tmp");
    const UnprivilegedRun run = runAsNobody("FolderFontsUnprivileged.*", environment, 60000);
    ASSERT_TRUE(run.finished);
    const QByteArray& log = run.log;
    EXPECT_EQ(run.exitCode, 0) << log.toStdString();
    EXPECT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
