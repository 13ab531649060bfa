// Every --json output of pxcctl, on success and on failure, against zcsim, checked against the
// schema of docs/pxcctl-json.md as a table: each kind's members with their types, nothing
// missing and nothing else.
#include "Json.h"
#include "PxcctlRun.h"
#include "SetupJson.h"
#include "SetupStore.h"
#include "ZcsimProcess.h"
#include "pxcconfigDoc.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Each type is one bit, so a member can allow several: kText | kNull is 9 and accepts either.
enum Type : unsigned { kText = 1, kInteger = 2, kBool = 4, kNull = 8, kArray = 16, kObject = 32 };

// One row of a shape. A member has to be present even where it may be null: kNull permits the
// value null, not leaving the member out.
struct Member {
    std::string name;
    unsigned types;
    std::string of; // the shape of an object, or of an array's items: a row of kShapes or
                    // "text"; "setup" for a setup document, "any" for status fields
};

using Shape = std::vector<Member>;

// The first shape is taken by value, so the shared heads stay as they are and each use extends a
// copy.
Shape Joined(Shape a, const Shape& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Shape kHead = {{"schema", kText, ""}, {"kind", kText, ""}};
// What every run against a controller reports, whatever the command. These constants are built in
// the order they stand in the file, so kHead must come before this and both before kShapes.
const Shape kRecord = Joined(kHead, {{"time", kText, ""},
                                     {"port", kText | kNull, ""},
                                     {"identity", kObject | kNull, "identity"},
                                     {"controllerName", kText | kNull, ""},
                                     {"verdict", kText, ""},
                                     {"exitStatus", kInteger, ""},
                                     {"error", kText | kNull, ""}});
// Shared by send, restore and compare. Here "setup" is text, whereas in "get" the member of that
// name is a whole setup document.
const Shape kCompared = {{"setup", kText, ""},
                         {"differences", kArray | kNull, "difference"},
                         {"unreadable", kArray | kNull, "text"}};

// Keys are the kinds of whole documents as well as the names of nested shapes, and "backup" serves
// as both. "text", "any", "setup" and "run" have no row, since Check handles them itself. A member
// named like another plus "Reason" is paired with it there, so such a name in a new row brings
// that rule along.
const std::map<std::string, Shape> kShapes = {
    {"info", Joined(kRecord, {{"controllerFirmware", kObject | kNull, "version"},
                              {"controllerFirmwareReason", kText | kNull, ""},
                              {"splitters", kArray, "splitter"},
                              {"splitterNote", kText | kNull, ""},
                              {"lastVerified", kObject | kNull, "lastVerified"}})},
    {"lastVerified", {{"setup", kText, ""}, {"time", kText, ""}}},
    {"version", {{"major", kInteger, ""}, {"minor", kInteger, ""}, {"text", kText, ""}}},
    {"splitter",
     {{"splitter", kInteger, ""},
      {"firmware", kObject | kNull, "version"},
      {"firmwareReason", kText | kNull, ""},
      {"reached", kBool | kNull, ""},
      {"status", kObject | kNull, "any"},
      {"statusReason", kText | kNull, ""},
      {"serialNumber", kObject | kNull, "serial"},
      {"serialNumberReason", kText | kNull, ""}}},
    {"serial",
     {{"text", kText, ""},
      {"first", kInteger, ""},
      {"letters", kText, ""},
      {"last", kInteger, ""}}},
    {"get", Joined(kRecord, {{"output", kText, ""}, {"setup", kObject | kNull, "setup"}})},
    {"send", Joined(Joined(kRecord, kCompared), {{"backup", kText | kNull, ""},
                                                 {"backupReason", kText | kNull, ""},
                                                 {"programmed", kBool, ""},
                                                 {"controllerVerdict", kText | kNull, ""}})},
    {"restore", Joined(Joined(kRecord, kCompared), {{"backupIdentity", kObject | kNull, "identity"},
                                                    {"backup", kText | kNull, ""},
                                                    {"backupReason", kText | kNull, ""},
                                                    {"programmed", kBool, ""},
                                                    {"controllerVerdict", kText | kNull, ""}})},
    {"identity",
     {{"text", kText, ""},
      {"firmware", kText | kNull, ""},
      {"serialNumbers", kArray, "text"},
      {"identified", kBool, ""},
      {"fingerprint", kText, ""}}},
    {"backup", Joined(kHead, {{"time", kText, ""},
                              {"setup", kText, ""},
                              {"program", kText, ""},
                              {"identity", kObject, "identity"},
                              {"controllerName", kText | kNull, ""},
                              {"result", kText, ""}})},
    {"backups", Joined(kHead, {{"backups", kArray, "listedBackup"}})},
    {"listedBackup",
     {{"path", kText, ""},
      {"setup", kText, ""},
      {"controller", kText | kNull, ""},
      {"localTime", kText, ""},
      {"record", kObject | kNull, "backup"},
      {"recordReason", kText | kNull, ""}}},
    {"compare", Joined(kRecord, kCompared)},
    {"name", kRecord},
    {"controllerNames", Joined(kHead, {{"names", kArray, "controllerName"}})},
    {"controllerName", {{"fingerprint", kText, ""}, {"name", kText, ""}}},
    {"difference", {{"field", kText, ""}, {"sent", kText, ""}, {"held", kText, ""}}},
    {"differences", Joined(kHead, {{"a", kText, ""},
                                   {"b", kText, ""},
                                   {"aBackup", kObject | kNull, "backup"},
                                   {"bBackup", kObject | kNull, "backup"},
                                   {"differences", kArray, "fileDifference"},
                                   {"verdict", kText, ""}})},
    {"fileDifference", {{"field", kText, ""}, {"a", kText, ""}, {"b", kText, ""}}},
    {"runs",
     Joined(kHead,
            {{"command", kText, ""}, {"exitStatus", kInteger, ""}, {"runs", kArray, "run"}})},
    {"ports", Joined(kHead, {{"ports", kArray, "port"}, {"used", kText, ""}})},
    {"port",
     {{"device", kText, ""},
      {"byId", kText, ""},
      {"usb", kText, ""},
      {"serial", kText, ""},
      {"ftdi", kBool, ""},
      {"mayOpen", kBool, ""},
      {"fix", kText, ""},
      {"used", kBool, ""}}},
};

unsigned TypeOf(const JsonValue& value) {
    switch (value.GetType()) {
    case JsonValue::Type::Null:
        return kNull;
    case JsonValue::Type::Bool:
        return kBool;
    case JsonValue::Type::Number:
        // A number with a fraction gets no bit at all, so it fits no member and is reported as the
        // wrong type.
        return value.IsInteger() ? unsigned{kInteger} : 0u;
    case JsonValue::Type::String:
        return kText;
    case JsonValue::Type::Array:
        return kArray;
    case JsonValue::Type::Object:
        return kObject;
    }
    return 0;
}

// Where value breaks the shape, one line each ("splitters[1].status: ...").
void Check(const JsonValue& value, const std::string& shapeName, const std::string& where,
           Strings* faults) {
    // A splitter's "status" has to be an object or null, but the fields inside it are not checked.
    if (shapeName == "any" || value.GetType() == JsonValue::Type::Null)
        return;
    if (shapeName == "text") {
        if (value.GetType() != JsonValue::Type::String)
            faults->push_back(where + ": not text");
        return;
    }
    // An entry of "runs" names its own kind and is checked as that: in a document of two compares,
    // each entry must fit "compare". An entry without a kind ends up at the empty shape name,
    // which has no row and so is a fault.
    if (shapeName == "run") {
        const JsonValue* kind = value.Find("kind");
        Check(value, kind ? kind->AsText() : "", where, faults);
        return;
    }
    // Setup documents have no row in the table; what counts is that SetupFromJson can read them.
    if (shapeName == "setup") {
        CPxcconfigDoc doc;
        std::string reason;
        if (!SetupFromJson(value, doc, &reason))
            faults->push_back(where + ": not a setup: " + reason);
        return;
    }
    const auto shape = kShapes.find(shapeName);
    // A kind the table does not know is a fault, so a new kind of output needs its row here before
    // its test can pass.
    if (shape == kShapes.end()) {
        faults->push_back(where + ": no shape " + shapeName);
        return;
    }
    for (const Member& member : shape->second) {
        // Find tells an absent member (a null pointer) from one that is present with the value
        // null. Only the first is "missing".
        const JsonValue* found = value.Find(member.name);
        const std::string at = where + "." + member.name;
        if (!found) {
            faults->push_back(at + ": missing");
            continue;
        }
        // After a fault the loop goes on with the next member, so one failing run lists all of
        // them, but it does not look inside a value of the wrong type.
        if (!(TypeOf(*found) & member.types)) {
            faults->push_back(at + ": of the wrong type");
            continue;
        }
        // Only arrays and objects are followed further. The path grows on the way, as in
        // "info.splitters[1].firmware.major".
        if (found->GetType() == JsonValue::Type::Array) {
            for (std::size_t i = 0; i < found->Items().size(); ++i)
                Check(found->Items()[i], member.of, at + "[" + std::to_string(i) + "]", faults);
        } else if (found->GetType() == JsonValue::Type::Object) {
            Check(*found, member.of, at, faults);
        }
        // A null field says why, and a present one has a null reason.
        if (const JsonValue* reason = value.Find(member.name + "Reason")) {
            // Exactly one of the pair may speak: a null firmware needs a text in firmwareReason,
            // and a present one needs a null there. Both null or both filled is a fault. Members
            // without such a partner are not affected.
            if ((found->GetType() == JsonValue::Type::Null) !=
                (reason->GetType() == JsonValue::Type::String))
                faults->push_back(at + "Reason: does not match " + member.name);
        }
    }
    // The other direction: whatever the value holds beyond its shape is a fault, so a member added
    // to the output has to be added to the table too. Nested objects get the same pass through the
    // recursion.
    for (const auto& [name, ignored] : value.Members()) {
        const auto named = [&name](const Member& m) { return m.name == name; };
        if (std::none_of(shape->second.begin(), shape->second.end(), named))
            faults->push_back(where + "." + name + ": not in the schema");
    }
}

// The faults of one output: a document of the schema whose kind's shape it fits.
Strings Faults(const std::string& output) {
    JsonValue value;
    JsonError error;
    if (!ParseJson(output, &value, &error))
        return {"not JSON: " + error.Text()};
    const JsonValue* schema = value.Find("schema");
    const JsonValue* kind = value.Find("kind");
    // The schema's name must match in full, and without it the kind is not looked at: the table
    // describes this schema only.
    if (!schema || schema->GetType() != JsonValue::Type::String || schema->AsText() != kJsonSchema)
        return {"schema: not " + std::string(kJsonSchema)};
    if (!kind || kind->GetType() != JsonValue::Type::String)
        return {"kind: missing"};
    Strings faults;
    // The kind both picks the shape and starts the path of each fault.
    Check(value, kind->AsText() == "setup" ? "setup" : kind->AsText(), kind->AsText(), &faults);
    return faults;
}

// Gives each test a folder of its own and a simulated controller that the test starts itself. The
// settings, data and logs of pxcctl are pointed into that folder, so runs within a test see each
// other's backups and names, and nothing of the user's own.
class PxcctlJsonSchema : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/pxcctl-schema-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override {
        // Runs after a failed ASSERT as well, so a test that returns early leaves neither
        // simulator nor folder behind.
        sim.Stop();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // Adds --json and a port to the arguments. Once the simulator is stopped the port is a path
    // that does not exist, which is how the tests get the output of a failed connection.
    // PXCCONFIG_PORT is emptied so that a value from the caller's environment cannot take part.
    PxcctlResult Run(Strings args) {
        args.insert(args.end(),
                    {"--json", "--port", sim.IsRunning() ? sim.LinkPath() : Path("none")});
        return RunPxcctl(args,
                         {"PXCCONFIG_LOG_DIR=" + Path("logs"), "PXCCONFIG_PORT=",
                          "XDG_CONFIG_HOME=" + Path("config"), "XDG_DATA_HOME=" + Path("data")},
                         m_folder);
    }

    // The splitter count is part of the file name, so Setup(2) writes site2.json, the name the
    // inventory test later expects to see as last verified.
    std::string Setup(int splitters) {
        CPxcconfigDoc doc;
        doc.SetSplitterCount(splitters);
        doc.SetSilenceTimeout(10);
        doc.SetMaxPagingDuration(5);
        doc.SetZoneCode(0, 0, 1);
        const std::string path = Path("site" + std::to_string(splitters) + ".json");
        std::string error;
        // An ASSERT is not possible here, since it returns without a value and this method returns
        // the path.
        EXPECT_TRUE(SaveSetup(path, doc, &error)) << error;
        return path;
    }

    CZcsimProcess sim;
    std::string m_folder;
};

TEST_F(PxcctlJsonSchema, EveryOutputFitsTheSchema) {
    // Started without --programmed, so the controller holds no configuration at first; the first
    // cases depend on that.
    ASSERT_TRUE(
        sim.Start({"--splitters", "2", "--unreachable", "2", "--store-differs", "silence"}));
    const std::string two = Setup(2);
    const std::string three = Setup(3);
    // The order matters, since each case works on what the earlier ones left in the controller and
    // the data folder. Run always appends the simulator's port, so a case with a --port of its own
    // is a run over two controllers.
    const struct {
        Strings args;
        int status;
    } cases[] = {
        // Never programmed: refused, and no backup.
        {{"send", three, "--force"}, 3},
        // Three splitters for a controller of two: refused before anything is read.
        {{"send", three}, 3},
        {{"get", "-o", Path("never.pxc")}, 3},
        {{"compare", two}, 3},
        // zcsim stores the silence timeout changed.
        {{"send", two, "--verify"}, 5},
        {{"send", two}, 0}, // with a backup this time
        {{"compare", two}, 5},
        {{"get", "-o", Path("got.json")}, 0},
        {{"info"}, 0}, // splitter 2 unreachable
        {{"name", "North wing"}, 0},
        {{"name"}, 0},
        {{"send", Path("missing.pxc")}, 6},
        {{"ports"}, 0},
        // Several controllers: each run's record in one document.
        {{"compare", two, "--port", Path("none")}, 2},
        // Several setups, none verified anywhere: a record for each controller and each setup.
        {{"send", two, three, "--port", Path("none")}, 3},
    };
    for (const auto& c : cases) {
        const PxcctlResult result = Run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args[0] << " " << result.err;
        // Comparing with an empty list, rather than testing for emptiness, prints the faults
        // themselves when there are some.
        EXPECT_EQ(Faults(result.out), Strings{}) << c.args[0] << "\n" << result.out;
    }
    // The backup the send took: its record, the list of backups, and restoring it (zcsim
    // still stores the silence changed) or a setup that is no backup (refused).
    std::string backup;
    // Backups land under "data" because XDG_DATA_HOME points there. The setups the test wrote and
    // the file from get lie outside it and are not picked up.
    for (const auto& entry : fs::recursive_directory_iterator(Path("data")))
        if (entry.path().extension() == ".pxc")
            backup = entry.path().string();
    ASSERT_FALSE(backup.empty());
    // The files pxcctl keeps on disk must fit the schema like its output: the record beside the
    // backup, named after it with .json added, and the names file, which is there because of the
    // "name" case above.
    for (const std::string& file :
         {backup + ".json", Path("data/pxcconfig/controller-names.json")}) {
        std::ifstream in(file);
        EXPECT_EQ(Faults(std::string(std::istreambuf_iterator<char>(in), {})), Strings{}) << file;
    }
    // Called directly, as Run would append a --port, and the list comes from the data folder
    // alone.
    const PxcctlResult listed =
        RunPxcctl({"backups", "--json"},
                  {"PXCCONFIG_LOG_DIR=" + Path("logs"), "XDG_DATA_HOME=" + Path("data")}, m_folder);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(Faults(listed.out), Strings{}) << listed.out;
    // The types are spelled out because the list in braces can only be deduced when all its
    // elements have one and the same type.
    for (const auto& [args, status] :
         {std::pair{Strings{"restore", backup}, 5}, std::pair{Strings{"restore", two}, 3}}) {
        const PxcctlResult result = Run(args);
        EXPECT_EQ(result.status, status) << args[1] << " " << result.err;
        EXPECT_EQ(Faults(result.out), Strings{}) << args[1] << "\n" << result.out;
    }
    // From here on Run names a port that does not exist. The record of a run that reached no
    // controller still needs every member, with null where there is nothing to tell.
    sim.Stop();
    for (const Strings& args : {Strings{"info"}, Strings{"send", two}}) {
        const PxcctlResult result = Run(args);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(Faults(result.out), Strings{}) << args[0] << "\n" << result.out;
    }
    // diff and show work on files alone, so they get no port and run after the simulator has
    // stopped.
    for (const Strings& args :
         {Strings{"diff", two, three, "--json"}, Strings{"show", two, "--json"}}) {
        const PxcctlResult result =
            RunPxcctl(args, {"PXCCONFIG_LOG_DIR=" + Path("logs")}, m_folder);
        EXPECT_EQ(Faults(result.out), Strings{}) << args[0] << "\n" << result.out;
    }
}

// The inventory of three controllers (each its own serial numbers): one row each, with the
// name given to one and the setup last verified on two; as a table, a spreadsheet's table and
// one document of their records.
TEST_F(PxcctlJsonSchema, TheInventoryOfSeveralControllers) {
    CZcsimProcess second;
    CZcsimProcess third;
    ASSERT_TRUE(sim.Start({"--programmed"}));
    // Each serial base leads to a fingerprint of its own (410000 to 410001-QR-101 in the table),
    // which keeps the three apart for names and verified setups.
    ASSERT_TRUE(second.Start({"--programmed", "--serial-base", "410000", "--unreachable", "2"}));
    ASSERT_TRUE(third.Start({"--programmed", "--serial-base", "520000", "--splitters", "3"}));
    const std::string two = Setup(2);
    // Like Run with the same environment, but with the arguments as given, because tables and CSV
    // are wanted here and the ports are named one by one.
    const auto plain = [this](const Strings& args) {
        return RunPxcctl(args,
                         {"PXCCONFIG_LOG_DIR=" + Path("logs"), "PXCCONFIG_PORT=",
                          "XDG_CONFIG_HOME=" + Path("config"), "XDG_DATA_HOME=" + Path("data")},
                         m_folder);
    };
    // Verifying is what fills the last two columns. The third controller gets no send, so its row
    // shows them empty.
    ASSERT_EQ(plain({"send", two, "--verify", "--port", sim.LinkPath()}).status, 0);
    ASSERT_EQ(plain({"send", two, "--verify", "--port", second.LinkPath(), "--force"}).status, 0);
    // The comma and the quotes in the name are there for the CSV below, which has to quote the
    // field.
    ASSERT_EQ(plain({"name", "North, \"old\" wing", "--port", sim.LinkPath()}).status, 0);
    const Strings ports = {"info",   "--port",        sim.LinkPath(), "--port", second.LinkPath(),
                           "--port", third.LinkPath()};

    PxcctlResult result = plain(ports);
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    Strings table;
    for (std::string line; std::getline(lines, line);)
        table.push_back(line);
    // The heading and one row for each controller, in the order of the --port options.
    ASSERT_EQ(table.size(), 4u) << result.out;
    EXPECT_EQ(table[0].rfind("PORT ", 0), 0u) << table[0];
    EXPECT_NE(table[0].find("SPLITTER FIRMWARE"), std::string::npos) << table[0];
    // The cells of a row: its columns stand two spaces or more apart.
    const auto cells = [](const std::string& row) {
        Strings found;
        for (std::size_t at = 0; at < row.size();) {
            // Single spaces stay inside a cell, so "a b  c" gives "a b" and "c": the first gap of
            // two is at 3 and the next cell starts at 5. Without another gap the cell takes the
            // rest of the row, and blanks at the end send the position past the size, which ends
            // the loop.
            std::size_t end = row.find("  ", at);
            found.push_back(row.substr(at, end == std::string::npos ? end : end - at));
            at = end == std::string::npos ? row.size() : row.find_first_not_of(' ', end);
        }
        return found;
    };
    const std::string stamp = "20"; // the UTC stamp of the verification
    Strings row = cells(table[1]);
    // Has to stop the test on a mismatch, because the ranges below reach eight cells in and row[8]
    // is read.
    ASSERT_EQ(row.size(), 9u) << table[1];
    EXPECT_EQ(Strings(row.begin(), row.begin() + 8),
              (Strings{sim.LinkPath(), "North, \"old\" wing", "230001-QR-101_0252497f", "02.05",
                       "01.03", "2", "2 normal", "site2.json"}));
    // The time of the verification differs from run to run, so only the start of the year is
    // compared.
    EXPECT_EQ(row[8].rfind(stamp, 0), 0u) << row[8];
    row = cells(table[2]);
    ASSERT_EQ(row.size(), 9u) << table[2];
    // The port in the first cell is left out here. The splitter out of reach still counts among
    // the 2, and the states column tells it apart.
    EXPECT_EQ(Strings(row.begin() + 1, row.begin() + 8),
              (Strings{"-", "410001-QR-101_a22dda4b", "02.05", "01.03", "2",
                       "1 normal, 1 not reached", "site2.json"}));
    // With no verification there is no time in this row, so it can be compared whole.
    EXPECT_EQ(cells(table[3]), (Strings{third.LinkPath(), "-", "520001-QR-101_3f1ec502", "02.05",
                                        "01.03", "3", "3 normal", "-", "-"}));

    Strings csv = ports;
    csv.push_back("--csv");
    result = plain(csv);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string heading = "port,name,fingerprint,controller firmware,splitter firmware,"
                                "splitters,states,last verified setup,last verified (UTC)\r\n";
    ASSERT_EQ(result.out.rfind(heading, 0), 0u) << result.out;
    // A field with a comma or quotes is put in quotes and its own quotes are doubled: North, "old"
    // wing becomes "North, ""old"" wing". The line break in front ties the port to the start of a
    // row.
    EXPECT_NE(result.out.find("\r\n" + sim.LinkPath() +
                              ",\"North, \"\"old\"\" wing\","
                              "230001-QR-101_"),
              std::string::npos)
        << result.out;
    // Where the table shows "-", the CSV leaves the field empty: nothing between the commas for
    // the setup, nothing before the line end for the time.
    EXPECT_NE(result.out.find(",02.05,01.03,3,3 normal,,\r\n"), std::string::npos) << result.out;
    // One controller's row alone, as a spreadsheet takes it.
    result = plain({"info", "--csv", "--port", third.LinkPath()});
    ASSERT_EQ(result.status, 0) << result.err;
    // Two line ends: the heading and the one row.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2) << result.out;

    // Two ports are named and Run appends the first simulator's, so the document holds three
    // records.
    result = Run({"info", "--port", second.LinkPath(), "--port", third.LinkPath()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Faults(result.out), Strings{}) << result.out;
    // Compares the text as written, so the order of the members and the spaces between them count
    // here, unlike in Faults.
    EXPECT_NE(result.out.find("\"lastVerified\": {\"setup\": \"site2.json\", \"time\": \"20"),
              std::string::npos)
        << result.out;
    // The two formats exclude each other: asking for both is exit 1.
    EXPECT_EQ(plain({"info", "--csv", "--json", "--port", third.LinkPath()}).status, 1);
    second.Stop();
    third.Stop();
}

} // namespace
