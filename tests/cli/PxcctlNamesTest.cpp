// Controllers by name: pxcctl name gives the attached controller a name, prints and clears
// it; the name goes with the controller into info's words and every record; a names file
// that is not one is refused, not used.
#include "PxcctlZcsimFixture.h"

#include <map>

namespace {

using namespace pxcctl_zcsim;

class PxcctlNamesTest : public PxcctlZcsimTest {
protected:
    std::string Names() const { return Path("data/pxcconfig/controller-names.json"); }
};

TEST_F(PxcctlNamesTest, NamedShownAndCleared) {
    StartSim({"--programmed"});
    PxcctlResult result = Run({"name"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(Has(result.err, "has no name")) << result.err;

    result = Run({"name", "  North w\xC3\xAFng cabinet "});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "North w\xC3\xAFng cabinet\n");
    EXPECT_TRUE(Has(Read(Names()), "\"fingerprint\": \"" + std::string(kSimController) + "\""));
    EXPECT_TRUE(Has(RunLogs(), ": Controller name: North w\xEFng cabinet (" +
                                   std::string(kSimController) + ")\n"));
    result = Run({"name"});
    EXPECT_EQ(result.out, "North w\xC3\xAFng cabinet\n");

    // info names it first; a record carries it.
    result = Run({"info"});
    EXPECT_EQ(result.out.rfind(sim.LinkPath() + " \u2013 North w\xC3\xAFng cabinet, controller "
                                                "02.05, 2 splitters",
                               0),
              0u)
        << result.out;
    result = Run({"info", "--json"});
    JsonValue value;
    JsonError error;
    ASSERT_TRUE(ParseJson(result.out, &value, &error)) << error.Text();
    EXPECT_EQ(value.Find("controllerName")->AsText(), "North w\xC3\xAFng cabinet");

    // The backup a send takes records the name; the list of backups names the controller.
    result = Run({"send", WriteSetup("site.pxc"), "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_TRUE(ParseJson(result.out, &value, &error)) << error.Text();
    const std::string backup = value.Find("backup")->AsText();
    EXPECT_TRUE(Has(Read(backup + ".json"), "\"controllerName\": \"North w\\u00efng cabinet\""))
        << Read(backup + ".json");
    result = Offline({"backups", "site.pxc"});
    EXPECT_TRUE(Has(result.out, "  Controller " + std::string(kSimController) +
                                    ": North w\xC3\xAFng cabinet, controller 02.05"))
        << result.out;

    // What cannot be a name is a wrong command line, and nothing is asked or written.
    const std::string before = Read(Names());
    for (const std::string& bad :
         Strings{"\xE6\x9D\xB1\xE4\xBA\xAC", "tab\there", std::string(61, 'x')})
        EXPECT_EQ(Run({"name", bad}).status, 1) << bad;
    EXPECT_EQ(Read(Names()), before);

    result = Run({"name", ""});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Has(RunLogs(), ": Controller name: cleared for " + std::string(kSimController)));
    result = Run({"name", "--json"});
    ASSERT_TRUE(ParseJson(result.out, &value, &error)) << error.Text();
    EXPECT_EQ(value.Find("kind")->AsText(), "name");
    EXPECT_EQ(value.Find("controllerName")->GetType(), JsonValue::Type::Null);
}

// A names file another hand wrote wrongly is not used: info still works and says why, naming
// refuses and leaves the file for the installer to look at.
TEST_F(PxcctlNamesTest, AHostileNamesFileIsRefused) {
    StartSim({"--programmed"});
    fs::create_directories(Path("data/pxcconfig"));
    const std::string hostile = R"({"schema": "pxcctl/2", "kind": "controllerNames", "names": [)"
                                R"({"fingerprint": ")" +
                                std::string(kSimController) + R"(", "name": "\u001b[2Jgone"}]})";
    std::ofstream(Names()) << hostile;
    PxcctlResult result = Run({"info"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(Has(result.out, "gone"));
    EXPECT_TRUE(Has(result.err, "controller-names.json are not used: name 1: A controller's "
                                "name cannot hold control characters."))
        << result.err;
    ExpectOneErrorLine(Run({"name", "North"}), 6, "is refused");
    ExpectOneErrorLine(Run({"name"}), 6, "Cannot read the controllers' names");
    EXPECT_EQ(Read(Names()), hostile);
}

// Two backups of one controller, or a backup and a setup, compare as two setups do; each
// backup is named by its record first.
TEST_F(PxcctlNamesTest, DiffTakesBackupsAsItTakesSetups) {
    StartSim({"--programmed"});
    ASSERT_EQ(Run({"name", "North"}).status, 0);
    const std::string site = WriteSetup("site.pxc");
    const std::string later = WriteSetup("later.pxc", 2, 0, 20);
    ASSERT_EQ(Run({"send", site, "-q"}).status, 0);
    ASSERT_EQ(Run({"send", later, "--verify", "-q"}).status, 0);
    JsonValue value;
    JsonError error;
    const PxcctlResult listed = Offline({"backups", "--json"});
    ASSERT_TRUE(ParseJson(listed.out, &value, &error)) << error.Text();
    std::map<std::string, std::string> backups; // by setup
    for (const JsonValue& backup : value.Find("backups")->Items())
        backups[backup.Find("setup")->AsText()] = backup.Find("path")->AsText();
    ASSERT_EQ(backups.size(), 2u) << listed.out;
    // The first holds what zcsim held at first; the second what site.pxc sent.
    PxcctlResult diff = Offline({"diff", backups["site"], backups["later"]});
    EXPECT_EQ(diff.status, 5) << diff.err;
    EXPECT_EQ(diff.out.rfind(backups["site"] + " is the backup of site taken ", 0), 0u) << diff.out;
    EXPECT_TRUE(Has(diff.out, " from North (" + std::string(kSimController) +
                                  "); the programming after it: not read back\n" +
                                  backups["later"] + " is the backup of later taken "))
        << diff.out;
    EXPECT_TRUE(Has(diff.out, "; the programming after it: verified\n")) << diff.out;
    EXPECT_TRUE(Has(diff.out, "\nGroup 93, zone 1: 3 in " + backups["site"] + ", 0 in "))
        << diff.out;

    diff = Offline({"diff", backups["later"], site, "--json"});
    EXPECT_EQ(diff.status, 0) << diff.out;
    ASSERT_TRUE(ParseJson(diff.out, &value, &error)) << error.Text();
    EXPECT_EQ(value.Find("aBackup")->Find("setup")->AsText(), "later");
    EXPECT_EQ(value.Find("aBackup")->Find("controllerName")->AsText(), "North");
    EXPECT_EQ(value.Find("bBackup")->GetType(), JsonValue::Type::Null);
    EXPECT_EQ(value.Find("verdict")->AsText(), "same");

    // Moved to another controller, the setup verified on North is refused, naming it.
    ASSERT_TRUE(sim.Command("serial-base 410000"));
    const PxcctlResult refused = Run({"send", later});
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_TRUE(Has(refused.err,
                    "another Zone Controller, North (" + std::string(kSimController) + "), on "))
        << refused.err;
}

} // namespace
