/*
 * Checks where the program's data files are looked up, using a temporary folder arranged like an
 * installation. A case creates just the files it needs and asks from the bin folder's side; what
 * is not on disk has to come back as a built-in resource path.
 */
#include "ProgramData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An installed layout: <prefix>/bin and <prefix>/share/pxcconfig with some of the data files.
class ProgramDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_prefix.isValid());
        ASSERT_TRUE(QDir(m_prefix.path()).mkpath("bin"));
    }
    QString Bin() const { return m_prefix.path() + "/bin"; }
    QString Data() const { return m_prefix.path() + "/share/pxcconfig"; }
    // Makes the folders on the way and an empty file, since only its presence matters to the
    // lookup.
    void Install(const QString& relative) {
        const QString path = Data() + "/" + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_prefix;
};

TEST_F(ProgramDataTest, InstalledFilesComeFromTheDataFolderBesideBin) {
    Install("help/index.html");
    EXPECT_EQ(ProgramDataFolderFor(Bin()), QDir::cleanPath(Data()));
    EXPECT_EQ(ProgramDataFileFor(Bin(), "help/index.html"), Data() + "/help/index.html");
}

TEST_F(ProgramDataTest, AFileNotInstalledFallsBackToTheBuiltInCopy) {
    Install("help/index.html");
    EXPECT_EQ(ProgramDataFileFor(Bin(), "help/setup.html"), ":/res/help/setup.html");
    EXPECT_EQ(ProgramDataFileFor(Bin(), "help"), ":/res/help") << "a folder is not a file";
}

TEST_F(ProgramDataTest, WithoutADataFolderEveryFileIsBuiltIn) {
    // SetUp creates bin alone, so share/pxcconfig does not exist until Install is called.
    EXPECT_TRUE(ProgramDataFolderFor(Bin()).isEmpty());
    for (const char* relative : {"splash.png", "help/index.html", "help/controller.html"}) {
        const QString file = ProgramDataFileFor(Bin(), relative);
        EXPECT_EQ(file, QString(":/res/") + relative);
        EXPECT_TRUE(QFile::exists(file)) << relative << " is not built in";
    }
}

} // namespace
