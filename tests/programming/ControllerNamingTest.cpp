// System Info > Name This Controller...: the attached controller named and its name cleared
// in the window, shown in the port pane and kept where pxcctl finds it; a names file that is
// not one is refused with a box, not used.
#include "ControllerNaming.h"
#include "ConnectIdentification.h"
#include "ControllerNames.h"
#include "PortPane.h"
#include "ProgrammingFixture.h"
#include "resource.h"

#include <QAction>
#include <QLineEdit>

#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kFingerprint = "230001-QR-101_0252497f";

class ControllerNamingTest : public ProgrammingTest {
protected:
    void SetUp() override {
        ProgrammingTest::SetUp();
        CConnectIdentification::SetEnabled(true);
    }
    // Names the controller through the dialog as the user does.
    void Name(const QString& typed) {
        Frame()->Command(ID_SYSTEMINFO_NAME)->trigger();
        auto* dialog = qobject_cast<CControllerNameDialog*>(Frame()->Naming()->OpenDialog());
        ASSERT_NE(dialog, nullptr);
        dialog->Field()->setText(typed);
        dialog->accept();
    }
    QString Pane() const { return Frame()->PortPane()->text(); }
    std::string NamesFile() const {
        return CControllerCommands::DataFolder() + "/" + kControllerNamesFile;
    }
};

} // namespace

TEST_F(ControllerNamingTest, NamedShownClearedAndAHostileFileRefused) {
    StartOn({});
    ASSERT_TRUE(WaitUntil([this] { return Pane().contains(QStringLiteral("\u2026) answering")); }));
    QAction* command = Frame()->Command(ID_SYSTEMINFO_NAME);
    EXPECT_EQ(command->text(), "Name This &Controller...");
    EXPECT_FALSE(command->statusTip().isEmpty());

    Name(QStringLiteral("  North w\u00efng cabinet "));
    EXPECT_TRUE(Pane().endsWith(QStringLiteral(" \u2013 North w\u00efng cabinet, controller "
                                               "02.05, 2 splitters (230001-QR-101 \u2026) "
                                               "answering")))
        << Pane().toStdString();
    EXPECT_EQ(OutputLines().last(), QStringLiteral("The Zone Controller %1 is named North "
                                                   "w\u00efng cabinet.")
                                        .arg(kFingerprint));
    EXPECT_NE(ReadLog().find("OnSysteminfoName"), std::string::npos);
    EXPECT_NE(ReadLog().find(std::string("Controller name: North w\xEFng cabinet (") +
                             kFingerprint + ")"),
              std::string::npos);
    CControllerNames names(CControllerCommands::DataFolder());
    std::string reason;
    ASSERT_TRUE(names.Load(reason)) << reason;
    EXPECT_EQ(names.NameOf(std::string(kFingerprint)), "North w\xEFng cabinet");

    // The dialog offers the name it has; emptied, the name goes.
    Frame()->Command(ID_SYSTEMINFO_NAME)->trigger();
    auto* dialog = qobject_cast<CControllerNameDialog*>(Frame()->Naming()->OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Field()->text(), QStringLiteral("North w\u00efng cabinet"));
    EXPECT_EQ(dialog->Field()->maxLength(), static_cast<int>(kMostControllerNameLength));
    dialog->reject();
    ASSERT_TRUE(WaitUntil([this] { return !Frame()->Naming()->OpenDialog(); }));
    Name(QString());
    EXPECT_FALSE(Pane().contains("North")) << Pane().toStdString();
    EXPECT_EQ(OutputLines().last(),
              QStringLiteral("The Zone Controller %1 has no name now.").arg(kFingerprint));
    ASSERT_TRUE(names.Load(reason));
    EXPECT_TRUE(names.Names().empty());

    // A names file another hand wrote wrongly is refused with a box; nothing of it is shown.
    std::filesystem::create_directories(CControllerCommands::DataFolder());
    const std::string hostile =
        std::string(R"({"schema": "pxcctl/2", "kind": "controllerNames", )") +
        R"("names": [{"fingerprint": ")" + kFingerprint + R"(", "name": "../../etc", "x": 1}]})";
    std::ofstream(NamesFile()) << hostile;
    Run(ID_SYSTEMINFO_NAME);
    EXPECT_EQ(Frame()->Naming()->OpenDialog(), nullptr);
    ASSERT_FALSE(m_boxes.Boxes().empty());
    EXPECT_NE(m_boxes.Boxes().back().text.find("are not used: name 1 is not a fingerprint and "
                                               "a name"),
              std::string::npos)
        << m_boxes.Boxes().back().text;
    EXPECT_FALSE(Pane().contains("etc"));
}
