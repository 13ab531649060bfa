// Controllers by name: pxcctl name gives the attached controller a name, prints and clears
// it; the name goes with the controller into info's words and every record; a names file
// that is not one is refused, not used.
#include "PxcctlZcsimFixture.h"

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

} // namespace
