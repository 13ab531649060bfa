// pxcctl as a script runs it, against zcsim on a real pseudo-terminal: every command, every
// exit status, and the port taken from and by the window.
#include "PxcctlZcsimFixture.h"

#include "RecordedResults.h"
#include "SetupBackups.h"

namespace {

using namespace pxcctl_zcsim;

// Splitter 2 is made unreachable so that one run shows both forms of answer: a full status for
// splitter 1, and a sentence in its place for splitter 2. That still counts as an answer, so info
// exits 0 and standard error stays empty. Run adds the running zcsim's --port by itself.
TEST_F(PxcctlZcsimTest, InfoGivesTheWindowsLinesAndLogsTheFrames) {
    StartSim({"--splitters", "2", "--unreachable", "2"});
    const PxcctlResult result = Run({"info"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Who the controller is comes first, as the window's port pane says it.
    EXPECT_EQ(result.out,
              sim.LinkPath() +
                  " \u2013 controller 02.05, 2 splitters (230001-QR-101 \u2026)\n"
                  "Zone Controller Firmware version: 02.05\n"
                  "Splitter Unit 1 Firmware version: 01.03\n"
                  "Splitter Unit 2 Firmware version: 01.03\n"
                  "Splitter Unit 1 Status Information is as follows\n"
                  "- Alarm Contact In: NORMAL, Alarm Contact Out: NORMAL\n"
                  "- RS485 In Port: NORMAL, RS485 Out Port: NORMAL\n"
                  "- Zone 1: NORMAL, Zone 2: NORMAL, Zone 3: NORMAL, Zone 4: NORMAL\n"
                  "- Expansion EX1: NORMAL, Expansion EX2: NORMAL\n"
                  "\n"
                  "Zone Controller failed to communicate with Splitter Unit 2. No status "
                  "information available for this splitter.\n"
                  "Splitter Unit 1 Serial Number: 230001-QR-101\n"
                  "Splitter Unit 2 Serial Number: 230002-QR-102\n");
    EXPECT_TRUE(result.err.empty()) << result.err;
    // Read before the other runs of this test, so the text is the first info's alone. The reply in
    // it ends with the versions printed above: 02 05 for the controller, then 01 01 03 and 02 01
    // 03 for splitters 1 and 2.
    const std::string log = RunLogs();
    EXPECT_TRUE(Has(log, "This keystroke log was opened as:/pxcctl_")) << log;
    EXPECT_TRUE(Has(log, "-> : Sent: 00 FD 06 01\n")) << log;
    EXPECT_TRUE(Has(log, "-> : Received: 00 FD 06 01 00 00 02 05 01 01 03 02 01 03\n")) << log;
    EXPECT_TRUE(Has(log, "-> : pxcctl exit status 0\n")) << log;
    EXPECT_TRUE(Has(log, ": controller 02.05, splitters 230001-QR-101, 230002-QR-102 "
                         "(230001-QR-101_0252497f)\n"))
        << log;

    // The same question asked again for a program to read. The lookups that follow use Find's
    // pointers directly, so a text that does not parse has to end the test at the ASSERT.
    const PxcctlResult json = Run({"info", "--json"});
    JsonValue value;
    JsonError error;
    ASSERT_TRUE(ParseJson(json.out, &value, &error)) << error.Text();
    EXPECT_EQ(value.Find("kind")->AsText(), "info");
    EXPECT_EQ(value.Find("controllerFirmware")->Find("minor")->AsInteger(), 5);
    const std::vector<JsonValue>& splitters = value.Find("splitters")->Items();
    // The count is asserted because both elements are indexed below; going on with a shorter
    // vector would read past its end.
    ASSERT_EQ(splitters.size(), 2u);
    EXPECT_EQ(splitters[0].Find("serialNumber")->Find("text")->AsText(), "230001-QR-101");
    EXPECT_EQ(splitters[0].Find("status")->Find("zone2")->AsText(), "NORMAL");
    // The unreachable one: no status, and why.
    EXPECT_FALSE(splitters[1].Find("reached")->AsBool());
    // The status key is still there with a JSON null, and statusReason beside it says why, so a
    // script can tell an unreached splitter from one whose status is bad.
    EXPECT_EQ(splitters[1].Find("status")->GetType(), JsonValue::Type::Null);
    EXPECT_EQ(splitters[1].Find("statusReason")->AsText(),
              "The Zone Controller failed to communicate with this splitter.");
    // Being unreachable costs a splitter its status, not its version: firmware 01.03 is reported
    // here as it is in the plain text.
    EXPECT_EQ(splitters[1].Find("firmware")->Find("text")->AsText(), "01.03");
    const JsonValue* identity = value.Find("identity");
    ASSERT_EQ(identity->GetType(), JsonValue::Type::Object);
    EXPECT_EQ(identity->Find("text")->AsText(),
              "controller 02.05, 2 splitters (230001-QR-101 \u2026)");
    EXPECT_EQ(identity->Find("firmware")->AsText(), "02.05");
    EXPECT_EQ(identity->Find("serialNumbers")->Items()[1].AsText(), "230002-QR-102");
    EXPECT_TRUE(identity->Find("identified")->AsBool());
    EXPECT_EQ(identity->Find("fingerprint")->AsText(), "230001-QR-101_0252497f");

    // With -q the exit status is the whole result, which is how other tests here ask whether the
    // port can be used at all.
    const PxcctlResult quiet = Run({"info", "-q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_TRUE(quiet.out.empty()) << quiet.out;
}

// Zero splitters is a valid installation, not a failure: the exit status stays 0 and the finding
// goes to standard output.
TEST_F(PxcctlZcsimTest, NoSplittersIsAnAnswerInTheWindowsWords) {
    StartSim({"--splitters", "0"});
    const PxcctlResult result = Run({"info"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Has(result.out, "Splitter Status Result(s): No splitters were detected.\n"))
        << result.out;
    EXPECT_TRUE(Has(result.out, "No splitters were detected.\n")) << result.out;
}

TEST_F(PxcctlZcsimTest, SendChecksBacksUpSendsAndVerifies) {
    StartSim({"--splitters", "2", "--programmed"});
    const std::string setup = WriteSetup("north wing.pxc");
    // The setup's bytes are kept so that they can be compared after the send, which must leave the
    // file it reads untouched.
    const std::string before = Read(setup);
    const PxcctlResult sent = Run({"send", setup, "--verify"});
    EXPECT_EQ(sent.status, 0) << sent.err;
    // The backup's folder is named after the setup file without its extension, here with the space
    // in it, under the data folder the fixture gives pxcctl through XDG_DATA_HOME.
    EXPECT_TRUE(Has(sent.out, "Backup of the Zone Controller's configuration written: " +
                                  Path("data") + "/pxcconfig/backups/north wing/"))
        << sent.out;
    EXPECT_TRUE(Has(sent.out, "Zone Controller was successfully programmed.\n")) << sent.out;
    EXPECT_TRUE(Has(sent.out, "Verified: the Zone Controller holds the configuration sent.\n"))
        << sent.out;
    EXPECT_EQ(Read(setup), before);
    // The backup is the configuration held before: zcsim's sample, with the file's labels.
    // In the folder of the controller it was read from, with its record.
    const fs::path backups = Path("data") + "/pxcconfig/backups/north wing/" + kSimController;
    // Asserted first because directory_iterator throws when the folder does not exist, which would
    // hide what really went wrong.
    ASSERT_TRUE(fs::exists(backups));
    fs::path backup;
    // The folder holds the backup and its record. The record's name is the backup's with .json
    // added, so its last extension is .json and the test for .pxc passes over it.
    for (const auto& entry : fs::directory_iterator(backups))
        if (entry.path().extension() == ".pxc")
            backup = entry.path();
    EXPECT_TRUE(Has(Read(backup.string() + ".json"), "\"result\": \"verified\""));
    const PxcctlResult shown = Offline({"show", backup.string()});
    // The zone codes show whose configuration this is: the setup just sent has 1 and 71 in group
    // 91, while the backup has 1 0 0 0 0, held before the send. The label is written to the setup
    // as the single byte FC and shown as the UTF-8 pair C3 BC. The literal is split because the c
    // of "che" is a hexadecimal digit and would otherwise become part of the escape.
    EXPECT_TRUE(Has(shown.out, "Group 91: 1 0 0 0 0  \"K\xC3\xBC"
                               "che\""))
        << shown.out;

    // After the verified send the controller holds this setup, so compare finds no difference and
    // exits 0.
    EXPECT_EQ(Run({"compare", setup}).status, 0);
    const PxcctlResult unchecked = Run({"send", setup, "--no-backup"});
    EXPECT_EQ(unchecked.status, 0) << unchecked.err;
    EXPECT_FALSE(Has(unchecked.out, "Backup")) << unchecked.out;
}

// One setup sent to two installations: each controller's backups in a folder of its own,
// listed by controller, and each backup goes back only onto the controller it came from.
TEST_F(PxcctlZcsimTest, BackupsOfTwoControllersAreKeptApartAndRestoredOnlyWhereTheyBelong) {
    StartSim({"--splitters", "2", "--programmed"});
    CZcsimProcess other;
    ASSERT_TRUE(other.Start({"--splitters", "2", "--programmed", "--serial-base", "410000"}));
    // Just the start of the other controller's folder name, up to the underscore. What follows it
    // is not spelled out here, so the checks below match this part as a prefix.
    const std::string otherController = "410001-QR-101_";
    const std::string setup = WriteSetup("workshop.pxc");
    // Cuts the backup's path out of the send's output: from the end of the fixed sentence to the
    // end of that line. Without the sentence it gives an empty string, which then fails the prefix
    // checks below.
    const auto backupOf = [&](const PxcctlResult& sent) {
        const std::string line = "Backup of the Zone Controller's configuration written: ";
        const std::size_t at = sent.out.find(line);
        return at == std::string::npos
                   ? std::string()
                   : sent.out.substr(at + line.size(), sent.out.find('\n', at) - at - line.size());
    };
    // Sent with --verify, while the second send is not, so the two records end up with different
    // results: "verified" and "not read back" in the listing below.
    const PxcctlResult first = Run({"send", setup, "--verify"});
    // Verified on the first controller: the other one takes it only with --force.
    const PxcctlResult second = Offline({"send", setup, "--port", other.LinkPath(), "--force"});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string mine = backupOf(first);
    const std::string theirs = backupOf(second);
    const std::string folder = Path("data") + "/pxcconfig/backups/workshop/";
    // rfind with position 0 can match at the start alone, so this asks whether the path begins
    // with the controller's folder.
    EXPECT_EQ(mine.rfind(folder + kSimController + "/", 0), 0u) << mine;
    EXPECT_EQ(theirs.rfind(folder + otherController, 0), 0u) << theirs;

    // The setup may be named by its file name: workshop.pxc finds the backups kept under workshop.
    const PxcctlResult listed = Offline({"backups", "workshop.pxc"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Each controller's heading and its rows, up to the next heading.
    const auto section = [&](const std::string& heading) {
        const std::size_t at = listed.out.find("  Controller " + heading);
        if (at == std::string::npos)
            return std::string();
        // The search for the next heading starts one character on, or it would find this heading
        // again. For the last section there is none: npos less at is still larger than what is
        // left, and substr stops at the end of the text.
        return listed.out.substr(at, listed.out.find("  Controller ", at + 1) - at);
    };
    const std::string mineListed =
        section(std::string(kSimController) + ": controller 02.05, 2 splitters (230001-QR-101");
    const std::string theirsListed = section(otherController);
    EXPECT_TRUE(Has(mineListed, "verified       pxcctl     " + mine)) << listed.out;
    EXPECT_TRUE(Has(theirsListed, "not read back  pxcctl     " + theirs)) << listed.out;
    // Being listed somewhere is not enough: the other controller's path must not turn up under
    // this one's heading.
    EXPECT_FALSE(Has(mineListed, theirs)) << listed.out;
    // For completion and scripts: the paths alone, the setups' names alone, one a line.
    const PxcctlResult paths = Offline({"backups", "--paths"});
    // Either order of the two paths is accepted, but there must be exactly two lines and nothing
    // else.
    EXPECT_TRUE(paths.out == mine + "\n" + theirs + "\n" ||
                paths.out == theirs + "\n" + mine + "\n")
        << paths.out;
    EXPECT_EQ(Offline({"backups", "--names"}).out, "workshop\n");
    ExpectOneErrorLine(Offline({"backups", "--names", "--paths"}), 1,
                       "backups gives JSON, the paths or the names, one of them");

    // Another controller's backup, or one without a record, is refused; --force sends it.
    const std::size_t requests = sim.Lines().size();
    ExpectOneErrorLine(Run({"restore", theirs}), 3,
                       theirs + " was read from the controller " + otherController);
    // Without its record a backup no longer says which controller it came from. It is then refused
    // even on the controller it was really read from, with a message of its own.
    fs::remove(mine + ".json");
    ExpectOneErrorLine(Run({"restore", mine}), 3,
                       "has no record of the controller it was read from; the one on " +
                           sim.LinkPath() + " is " + kSimController +
                           ". Nothing was sent; pxcctl backups lists");
    // zcsim's output arrives separately from pxcctl's exit. Waiting for the reply to a command
    // sent afterwards makes sure that a request from the refused restores would be in Lines by
    // now; without it the check for its absence could pass too early.
    ASSERT_TRUE(sim.Command("plug"));
    const Strings lines = sim.Lines();
    EXPECT_FALSE(std::any_of(
        lines.begin() + static_cast<std::ptrdiff_t>(requests), lines.end(),
        [](const std::string& line) { return line.rfind("request 00 FD 05 05", 0) == 0; }));
    // --force gets past the mismatch of controllers. No --verify is given, yet restore reads the
    // configuration back and says so.
    const PxcctlResult forced = Run({"restore", theirs, "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_TRUE(Has(forced.out, "Verified: the Zone Controller holds the configuration sent.\n"))
        << forced.out;
    // Its own backup goes back without --force, and is kept with the setup's.
    const PxcctlResult restored =
        Offline({"restore", theirs, "--port", other.LinkPath(), "--json"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    // The restore backs up what the controller held first, and files it under the setup's name
    // taken from the record, so the path starts with the same workshop folder.
    EXPECT_TRUE(Has(restored.out, "\"backup\": \"" + folder + otherController)) << restored.out;
}

// The setup was last verified on this controller; the cable moved to another one since: send
// refuses with exit 3 before anything is read or sent, naming both, until --force (a
// controller replaced on site), after which the setup is the new controller's. A send without
// a backup asks who the controller is all the same, and is refused alike.
TEST_F(PxcctlZcsimTest, ASetupVerifiedOnAnotherControllerIsRefusedUnlessForced) {
    StartSim({"--splitters", "2", "--programmed"});
    const std::string setup = WriteSetup("workshop.pxc");
    // The verified send ties the setup to this controller; the refusals below depend on it.
    ASSERT_EQ(Run({"send", setup, "--verify", "-q"}).status, 0);
    // Changes the serial numbers of the running zcsim, so a different controller now answers on
    // the same port path.
    ASSERT_TRUE(sim.Command("serial-base 410000"));
    // What zcsim was asked from its line number on, each request's first bytes.
    const auto requestedSince = [&](std::size_t from) {
        // Settles zcsim's output first, so that the list returned is complete for the runs before
        // the call.
        EXPECT_TRUE(sim.Command("plug"));
        const Strings said = sim.Lines();
        Strings requested;
        for (auto line = said.begin() + static_cast<std::ptrdiff_t>(from); line != said.end();
             ++line) {
            // 19 characters keep "request " (8) and the first four bytes with their spaces (11),
            // as in "request 00 FD 06 01". Cutting the rest lets the lists be compared whole,
            // whatever data a request carries.
            if (line->rfind("request ", 0) == 0)
                requested.push_back(line->substr(0, 19));
        }
        return requested;
    };
    for (const std::string option : {"--verify", "--no-backup"}) {
        const std::size_t requests = sim.Lines().size();
        const PxcctlResult refused = Run({"send", setup, option});
        EXPECT_EQ(refused.status, 3) << option;
        const Strings lines = Lines(refused.err);
        // Both lines are indexed below, so the count must be right before going on.
        ASSERT_EQ(lines.size(), 2u) << refused.err;
        // The first line is checked by its start and its end; what stands between ", on " and the
        // semicolon is left open.
        EXPECT_EQ(lines[0].rfind(std::string("pxcctl: This setup was last verified on another "
                                             "Zone Controller, ") +
                                     kSimController + ", on ",
                                 0),
                  0u)
            << lines[0];
        EXPECT_TRUE(lines[0].ends_with("; the one attached is 410001-QR-101_a22dda4b."))
            << lines[0];
        EXPECT_EQ(lines[1], "pxcctl: Nothing was sent. Give --force to send it all the same (a "
                            "controller replaced on site).");
        // The refusal comes before the backup step, so the output must not speak of one, even in
        // the round that did not ask for --no-backup.
        EXPECT_FALSE(Has(refused.out, "Backup")) << refused.out;
        // Only who it is was asked.
        EXPECT_EQ(requestedSince(requests),
                  (Strings{"request 00 FD 06 01", "request 00 FD 06 03", "request 00 FD 06 04"}))
            << option;
    }

    // Forced without a backup, it is sent and nothing is kept: the setup is still the other's.
    const std::size_t requests = sim.Lines().size();
    const PxcctlResult unkept = Run({"send", setup, "--no-backup", "--force"});
    EXPECT_EQ(unkept.status, 0) << unkept.err;
    EXPECT_FALSE(Has(unkept.out, "Backup")) << unkept.out;
    // The last request is the configuration command: 16 characters are "request " and three bytes.
    // The same call returned nothing past identification for the refused sends.
    EXPECT_EQ(requestedSince(requests).back().substr(0, 16), "request 00 FD 05");
    // The forced send left no record behind, so the setup still belongs to the first controller
    // and the same send without --force is refused again.
    EXPECT_EQ(Run({"send", setup, "--no-backup", "-q"}).status, 3);

    // This time a backup is made and the result verified, which moves the setup to the new
    // controller: the next send needs no --force.
    const PxcctlResult forced = Run({"send", setup, "--verify", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_TRUE(Has(forced.out, "Verified: the Zone Controller holds the configuration sent."))
        << forced.out;
    EXPECT_EQ(Run({"send", setup, "--verify", "-q"}).status, 0);
}

// A setup of two splitters for a controller that reports three: refused before anything is
// read or sent, naming both numbers, with a backup or without; --force sends it, and the
// controller's own refusal follows.
TEST_F(PxcctlZcsimTest, ASplitterMismatchIsRefusedBeforeAnythingIsSent) {
    StartSim({"--splitters", "3", "--programmed"});
    const std::string setup = WriteSetup("workshop.pxc", 2);
    // An empty option list and --no-backup take the two ways through send; the splitter count must
    // be compared in both, since it does not depend on reading the configuration.
    for (const Strings& options : {Strings{}, Strings{"--no-backup"}}) {
        Strings args = {"send", setup};
        args.insert(args.end(), options.begin(), options.end());
        const PxcctlResult refused = Run(args);
        EXPECT_EQ(refused.status, 3);
        EXPECT_EQ(
            Lines(refused.err),
            (Strings{"pxcctl: This setup has 2 splitters; the Zone Controller attached reports 3.",
                     "pxcctl: Nothing was sent. Give --force to send it all the same (a "
                     "controller replaced on site)."}));
    }
    // The two absence checks in the loop below mean something only once zcsim's output from the
    // refused sends has arrived.
    ASSERT_TRUE(sim.Command("plug"));
    for (const std::string& line : sim.Lines()) {
        // Neither the configuration command (05) nor the read for a backup (06 02) may appear;
        // identifying the controller is allowed, as that is how its three splitters become known.
        EXPECT_NE(line.rfind("request 00 FD 05", 0), 0u) << line;
        EXPECT_NE(line.rfind("request 00 FD 06 02", 0), 0u) << line;
    }
    const PxcctlResult forced = Run({"send", setup, "--force"});
    // Still exit 3, but from the other side: pxcctl's own check was passed over and the controller
    // itself refused. The text is what tells the two apart.
    EXPECT_EQ(forced.status, 3);
    EXPECT_TRUE(Has(forced.err, "Detected Number of Splitters mismatch")) << forced.err;
}

// A record's setup name that is no folder's name (a separator, a control character) places
// nothing outside the backups: the restore stops before its backup, and nothing was sent.
TEST_F(PxcctlZcsimTest, ARecordsSetupNameNeverPlacesFilesOutsideTheBackups) {
    StartSim({"--splitters", "2", "--programmed"});
    const PxcctlResult sent = Run({"send", WriteSetup("workshop.pxc")});
    ASSERT_EQ(sent.status, 0) << sent.err;
    const fs::path folder = Path("data") + "/pxcconfig/backups/workshop/" + kSimController;
    fs::path backup;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pxc")
            backup = entry.path();
    const std::string record = Read(backup.string() + ".json");
    // The replacement below relies on this text. Were it absent, find would give npos and replace
    // would throw.
    ASSERT_TRUE(Has(record, "\"setup\": \"workshop\"")) << record;
    // Lists what lies in the test's folder, at any depth, to show that a refused restore adds or
    // removes nothing. Files directly in the log folder are left out because a run writes its log
    // there. The list is sorted since directory iteration promises no order.
    const auto files = [&] {
        Strings found;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder))
            if (entry.path().parent_path() != Logs())
                found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::size_t requests = sim.Lines().size();
    // As the record's JSON writes them.
    for (const char* hostile :
         {"x/../../../escaped", "..\\\\..\\\\escaped", "/tmp/escaped", "a\\u0001b"}) {
        // Each round starts again from the untouched record, so "workshop" is there to be
        // replaced. The 10 characters are its 8 letters and the two quotes.
        std::string changed = record;
        changed.replace(changed.find("\"workshop\""), 10, std::string("\"") + hostile + "\"");
        // The temporary stream is closed at the end of this statement, so the changed record is on
        // disk before pxcctl reads it.
        std::ofstream(backup.string() + ".json", std::ios::trunc) << changed;
        // Taken after the record is rewritten, so a difference found later can come from the
        // restore alone.
        const Strings before = files();
        const PxcctlResult restored = Run({"restore", backup.string()});
        // Exit 6, the status for files that cannot be used, not the 3 of a refusal over the
        // controller: the fault lies in the record.
        EXPECT_EQ(restored.status, 6) << hostile << ": " << restored.err;
        EXPECT_TRUE(Has(restored.err, "cannot be a folder's name. Nothing further was sent"))
            << hostile << ": " << restored.err;
        EXPECT_EQ(files(), before) << hostile;
    }
    ASSERT_TRUE(sim.Command("plug"));
    const Strings lines = sim.Lines();
    EXPECT_FALSE(std::any_of(
        lines.begin() + static_cast<std::ptrdiff_t>(requests), lines.end(),
        [](const std::string& line) { return line.rfind("request 00 FD 05 05", 0) == 0; }));
}

TEST_F(PxcctlZcsimTest, GetTakesTheLabelsFromIntoAndWritesEitherFormat) {
    StartSim({"--splitters", "2", "--class", "B", "--programmed"});
    // The last argument makes the setup class B, the class zcsim is started with here.
    const std::string into = WriteSetup("labels.pxc", 2, 1);
    const PxcctlResult got = Run({"get", "--into", into, "-o", Path("got.pxc")});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, "Successfully downloaded configuration from the Zone Controller.\n");
    const PxcctlResult shown = Offline({"show", Path("got.pxc")});
    EXPECT_TRUE(Has(shown.out, "Audio class of wiring: CLASS_B\n")) << shown.out;
    // The zone codes are the controller's sample; the label comes from the --into file, whose own
    // codes for this group are 1 and 71.
    EXPECT_TRUE(Has(shown.out, "Group 91: 1 0 0 0 0  \"K\xC3\xBC"
                               "che\"\n"))
        << shown.out;
    EXPECT_TRUE(Has(shown.out, "Saved by version: 2.0\n")) << shown.out;

    // The two formats are chosen apart: the name after -o decides what is written to the file,
    // --json what goes to standard output.
    const PxcctlResult json = Run({"get", "-o", Path("got.json"), "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    JsonValue record;
    JsonValue written;
    JsonError error;
    ASSERT_TRUE(ParseJson(json.out, &record, &error)) << error.Text();
    ASSERT_TRUE(ParseJson(Read(Path("got.json")), &written, &error)) << error.Text();
    EXPECT_EQ(record.Find("verdict")->AsText(), "written");
    // The record holds the setup as the file does.
    EXPECT_EQ(WriteJson(*record.Find("setup")), WriteJson(written));
}

TEST_F(PxcctlZcsimTest, TheControllersRefusalIsExitThreeInTheWindowsWords) {
    StartSim({"--splitters", "2"});
    const std::string tooMany = WriteSetup("three.pxc", 3);
    // Past the splitter check: the controller's own refusal is the one said.
    ExpectOneErrorLine(Run({"send", tooMany, "--no-backup", "--force"}), 3,
                       "Detected Number of Splitters mismatch. Unable to program the Zone "
                       "Controller.");
    // The order of this test matters: the send above was refused, so the controller still holds
    // nothing here and in the compare below. The accepted send at the end would change both
    // answers.
    ExpectOneErrorLine(Run({"get", "-o", Path("never.pxc")}), 3,
                       "Get Configuration: The Zone Controller was never programmed.");
    // A refused get must not leave an empty or partial file under the name asked for.
    EXPECT_FALSE(fs::exists(Path("never.pxc")));
    ExpectOneErrorLine(Run({"compare", tooMany}), 3,
                       "The Zone Controller was never programmed: it holds no configuration to "
                       "compare with this setup.");
    // A backup of a controller that holds nothing is skipped, and the send goes on.
    const PxcctlResult sent = Run({"send", WriteSetup("two.pxc")});
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_TRUE(Has(sent.out, "No backup: the Zone Controller was never programmed.\n"))
        << sent.out;
}

// The controller's status at each step of send --verify, taken as the window takes it: a
// configuration the controller cannot say it holds stops the send, one it holds with a problem
// is backed up as it is, and only a clean read-back is compared. compare reads as the send's
// first step does, and compares what is held with a problem, saying the problem.
TEST_F(PxcctlZcsimTest, EachStepsStatusIsDecidedAsTheWindowDecidesIt) {
    // Requests are counted from the command on. A send with --verify makes six: 1 to 3 identify
    // the controller, 4 reads for the backup, 5 sends, 6 reads back. So "status 4 11" gives the
    // read for the backup status 11, and "status 6 4" gives the read-back status 4.
    const struct {
        // zcsim's: the request whose answer carries another status (the first three are the
        // identification before the backup)
        const char* command;
        int status;
        const char* said; // on standard error when the status is not 0, else on output
        // True also where the controller refuses the configuration: what counts is that the
        // request arrived, as in the row for request 5.
        bool sent;        // the configuration command reached the controller
        bool backedUp;
        int compareStatus = -1; // compare's, with the same status on its read; -1: not run
        const char* compareSaid = "";
    } cases[] = {
        {"status 4 11", 3,
         "pxcctl send stopped at step 3 of 6, Reading the Zone Controller's configuration: The "
         "Zone Controller failed to read its stored configuration. Nothing further was sent",
         false, false, 3,
         "Reading the Zone Controller's configuration: The Zone Controller failed to read its "
         "stored configuration."},
        {"status 4 4", 0,
         "The Zone Controller detected an audio class of wiring mismatch with its "
         "configuration. Its configuration is backed up as it is.\n",
         true, true, 0,
         "The Zone Controller detected an audio class of wiring mismatch with its "
         "configuration.\n"},
        {"status 4 1", 3,
         "Reading the Zone Controller's configuration: The Zone Controller does not support "
         "this request.",
         false, false, 3,
         "Reading the Zone Controller's configuration: The Zone Controller does not support "
         "this request."},
        {"status 4 14", 0,
         "The Zone Controller holds an invalid silence detection timeout. Its configuration is "
         "backed up as it is.\n",
         true, true, 0, "The Zone Controller holds an invalid silence detection timeout.\n"},
        {"status 5 3", 3,
         "Sending the configuration: Zone Controller received bad zone configuration data. "
         "Unable to program the Zone Controller.",
         true, true},
        {"status 6 4", 3,
         "Reading the configuration back: The Zone Controller detected an audio class of "
         "wiring mismatch with its configuration.",
         true, true},
    };
    StartSim({"--splitters", "2", "--programmed"});
    const std::string setup = WriteSetup("site.pxc");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // zcsim runs on through all the rows, so each row looks only at the lines said after this
        // point.
        const std::size_t seen = sim.Lines().size();
        ASSERT_TRUE(sim.Command(c.command));
        const PxcctlResult sent = Run({"send", setup, "--verify"});
        if (c.status != 0)
            ExpectOneErrorLine(sent, c.status, c.said);
        else
            EXPECT_TRUE(Has(sent.out, c.said)) << sent.out;
        // Answered after every request line: zcsim's output so far has been read.
        ASSERT_TRUE(sim.Command("plug"));
        const Strings lines = sim.Lines();
        const bool commandSent = std::any_of(
            lines.begin() + static_cast<std::ptrdiff_t>(seen), lines.end(),
            [](const std::string& line) { return line.rfind("request 00 FD 05 05", 0) == 0; });
        EXPECT_EQ(commandSent, c.sent);
        // Whether the backup folder exists is a clear answer because the previous row's data
        // folder is removed just below. The same removal takes away the records that tie the setup
        // to a controller.
        EXPECT_EQ(fs::exists(Path("data") + "/pxcconfig/backups/site"), c.backedUp);
        fs::remove_all(Path("data"));
        if (c.compareStatus < 0)
            continue;
        // compare asks no identification: its read is the first request.
        const std::string command = c.command;
        // Moves the row's status to request 1. In "status 4 11" the search from index 7, the 4,
        // finds the space at index 8, so " 11" is kept and the command becomes "status 1 11".
        ASSERT_TRUE(sim.Command("status 1" + command.substr(command.find(' ', 7))));
        // Where 0 is expected, the send just before was accepted, so the controller holds this
        // very setup and the reported problem is the one thing compare has to say.
        const PxcctlResult compared = Run({"compare", setup});
        if (c.compareStatus != 0)
            ExpectOneErrorLine(compared, c.compareStatus, c.compareSaid);
        else
            EXPECT_TRUE(Has(compared.out, c.compareSaid)) << compared.out << compared.err;
    }
}

// The same answers give the backup's record the same result as the window's Send and Verify.
TEST_F(PxcctlZcsimTest, TheBackupsRecordSaysWhatTheWindowsSays) {
    StartSim({"--splitters", "2", "--programmed"});
    const std::string setup = WriteSetup("site.pxc");
    // The table of commands and expected words is shared through RecordedResults.h. Exit statuses
    // are not checked here, as they differ from row to row; the short time-out keeps a row that
    // gets no answer from waiting long.
    for (const RecordedResult& row : kRecordedResults) {
        SCOPED_TRACE(row.command);
        ASSERT_TRUE(sim.Command(row.command));
        const PxcctlResult sent = Run({"send", setup, "--verify", "--timeout", "0.2", "--json"});
        ASSERT_TRUE(sim.Command("plug"));
        JsonValue record;
        JsonError error;
        ASSERT_TRUE(ParseJson(sent.out, &record, &error)) << sent.out << sent.err;
        const JsonValue* backup = record.Find("backup");
        ASSERT_NE(backup, nullptr);
        // A row with an empty word expects no backup, and the JSON then says null for it instead
        // of leaving the key out.
        if (!*row.recorded) {
            EXPECT_EQ(backup->GetType(), JsonValue::Type::Null) << sent.out;
            continue;
        }
        ASSERT_EQ(backup->GetType(), JsonValue::Type::String) << sent.out;
        const std::optional<BackupRecord> written = ReadBackupRecord(backup->AsText());
        // An optional must not be dereferenced when empty, so a record that cannot be read ends
        // the test here.
        ASSERT_TRUE(written) << backup->AsText();
        EXPECT_EQ(BackupResultWord(written->result), std::string(row.recorded));
    }
}

TEST_F(PxcctlZcsimTest, NoAnswerInTimeIsExitFour) {
    StartSim({"--splitters", "2"});
    ASSERT_TRUE(sim.Command("ignore 1"));
    const PxcctlResult result = Run({"info", "--timeout", "0.3"});
    ExpectOneErrorLine(result, 4,
                       "No answer from the Zone Controller to Firmware Versions within 0.3 s.");
    // At least the 300 ms asked for must have passed: this tells a real time-out from a run that
    // gave up at once.
    EXPECT_GE(result.took.count(), 300);
    // Request 5 is the send even though this controller was never programmed: the read for the
    // backup is still made as request 4, and being told there is nothing to back up does not stop
    // the run.
    ASSERT_TRUE(sim.Command("ignore 5"));
    ExpectOneErrorLine(Run({"send", WriteSetup("site.pxc"), "--timeout", "0.2"}), 4,
                       "No answer from the Zone Controller to Send Configuration within 0.2 s.");
}

TEST_F(PxcctlZcsimTest, DifferencesAreExitFiveByPlainName) {
    // zcsim is told to store a different silence timeout from the one sent. The controller accepts
    // the configuration, and the difference shows only when it is read back.
    StartSim({"--splitters", "2", "--store-differs", "silence"});
    const std::string setup = WriteSetup("site.pxc");
    const PxcctlResult verified = Run({"send", setup, "--verify", "--no-backup"});
    EXPECT_EQ(verified.status, 5) << verified.err;
    EXPECT_TRUE(Has(verified.out, "Silence detection timeout: 10 seconds in " + setup + ", "))
        << verified.out;
    const PxcctlResult compared = Run({"compare", setup, "--json"});
    EXPECT_EQ(compared.status, 5);
    JsonValue value;
    JsonError error;
    ASSERT_TRUE(ParseJson(compared.out, &value, &error)) << error.Text();
    EXPECT_EQ(value.Find("kind")->AsText(), "compare");
    EXPECT_EQ(value.Find("verdict")->AsText(), "different");
    // Exactly one difference, in the one field zcsim changes: a second would mean that compare
    // reports fields that are equal.
    ASSERT_EQ(value.Find("differences")->Items().size(), 1u);
    const JsonValue& difference = value.Find("differences")->Items()[0];
    EXPECT_EQ(difference.Find("field")->AsText(), "Silence detection timeout");
    EXPECT_EQ(difference.Find("sent")->AsText(), "10 seconds");

    const std::string other = WriteSetup("other.pxc", 2, 1);
    // A setup compared with itself gives 0, which shows that the 5 below comes from the audio
    // class, the one thing in which the other file differs.
    EXPECT_EQ(Offline({"diff", setup, setup}).status, 0);
    const PxcctlResult diff = Offline({"diff", setup, other});
    EXPECT_EQ(diff.status, 5);
    EXPECT_TRUE(Has(diff.out,
                    "Audio class of wiring: CLASS_A in " + setup + ", CLASS_B in " + other + "\n"))
        << diff.out;
}

TEST_F(PxcctlZcsimTest, APortThatCannotBeHadIsExitTwo) {
    ExpectOneErrorLine(Offline({"info", "--port", Path("missing")}), 2,
                       "Cannot open the Zone Controller port " + Path("missing") + ": not found.");
    // The fixture passes an empty PXCCONFIG_PORT and a settings folder with nothing in it, so no
    // port is named and pxcctl goes looking for a converter. This expects a machine with none
    // plugged in.
    ExpectOneErrorLine(Offline({"info"}), 2, "No FTDI converter found");
    StartSim({"--splitters", "2"});
    // Held by this test program, as the window would hold it.
    const int holder = ::open(sim.LinkPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    // With the lock taken, this process is the holder that pxcctl has to find and name by program
    // and pid.
    ASSERT_TRUE(LockPort(holder));
    std::string self;
    // The kernel's own name for this process, which it cuts to 15 characters; reading it avoids
    // writing the test program's name down here.
    std::getline(std::ifstream("/proc/self/comm"), self);
    ExpectOneErrorLine(Run({"info"}), 2,
                       sim.LinkPath() + " is in use by " + self + " (pid " +
                           std::to_string(::getpid()) + ")");
    // The lock is given up before the descriptor it was taken on is closed; the info that follows
    // shows that the port can be had again.
    UnlockPort(holder);
    ::close(holder);
    EXPECT_EQ(Run({"info", "-q"}).status, 0);
    const PxcctlResult ports = Run({"ports"});
    EXPECT_EQ(ports.status, 0) << ports.err;
    EXPECT_TRUE(Has(ports.out, "* " + sim.LinkPath() + "  (named, not a USB serial converter)"))
        << ports.out;
}

// A port that cannot be had is told how to put right the way it was named.
TEST_F(PxcctlZcsimTest, APortThatCannotBeOpenedNamesWhereItCameFrom) {
    const std::string missing = Path("gone");
    fs::create_directories(Path("config/Vornakel QR7 Paxmere Programmer 2"));
    std::ofstream(Path("config/Vornakel QR7 Paxmere Programmer 2/pxcconfig.conf"))
        << "[Settings]\nPort=" << missing << "\n";
    const std::string base = Logs();
    // The settings file above stays in place for all three rows, so the advice also shows which
    // source wins: --port over the settings, PXCCONFIG_PORT over the settings, and the settings
    // when the variable is empty.
    const struct {
        Strings args;
        std::string variable; // PXCCONFIG_PORT
        std::string advice;
    } cases[] = {
        {{"info", "--port", missing}, "", "Check --port: pxcctl ports lists the converters found."},
        {{"info"}, missing, "The port is the one PXCCONFIG_PORT names: correct it or unset it"},
        {{"info"}, "", "The port is the one chosen in the window (System Info > Port)"},
    };
    for (const auto& c : cases) {
        // Calls RunPxcctl directly because Offline passes PXCCONFIG_PORT empty, and the second row
        // needs it set.
        const PxcctlResult result =
            RunPxcctl(c.args,
                      {"PXCCONFIG_LOG_DIR=" + base, "PXCCONFIG_PORT=" + c.variable,
                       "XDG_CONFIG_HOME=" + Path("config"), "XDG_DATA_HOME=" + Path("data")},
                      m_folder);
        ExpectOneErrorLine(result, 2,
                           "Cannot open the Zone Controller port " + missing + ": not found. " +
                               c.advice);
    }
}

// A time-out says which step of the send it ended, and so what happened to the controller.
TEST_F(PxcctlZcsimTest, ATimeOutSaysWhichStepOfTheSendItWas) {
    StartSim({"--splitters", "2", "--programmed"});
    const std::string setup = WriteSetup("site.pxc");
    // Steps and requests are counted separately. With a backup, requests 1 to 3 belong to step 2,
    // request 4 to step 3 and request 5 to step 5. With --no-backup and --verify the read before
    // the send falls away, so request 4 is the send (step 3) and request 5 the read-back (step 4).
    // Only a lost answer to the send itself leaves the outcome unknown.
    const struct {
        std::string ignore; // the request left unanswered
        Strings options;
        std::string said;
    } cases[] = {
        {"ignore 1",
         {},
         "pxcctl send stopped at step 2 of 5, Identifying the Zone Controller: No answer from "
         "the Zone Controller to Firmware Versions within 0.2 s. Nothing further was sent to "
         "the Zone Controller."},
        {"ignore 4",
         {},
         "step 3 of 5, Reading the Zone Controller's configuration: No answer from the Zone "
         "Controller to Get Configuration within 0.2 s. Nothing further"},
        {"ignore 5",
         {},
         "step 5 of 5, Sending the configuration: No answer from the Zone Controller to Send "
         "Configuration within 0.2 s. Whether the Zone Controller took the configuration is "
         "not known: Compare with Zone Controller (pxcctl compare) shows what it holds."},
        {"ignore 3",
         {"--no-backup", "--verify"},
         "step 2 of 4, Identifying the Zone Controller: No answer from the Zone Controller to "
         "Splitter Serial Numbers within 0.2 s. Nothing further was sent"},
        {"ignore 4",
         {"--no-backup", "--verify"},
         "step 3 of 4, Sending the configuration: No answer from the Zone Controller to Send "
         "Configuration within 0.2 s."},
        {"ignore 5",
         {"--no-backup", "--verify"},
         "step 4 of 4, Reading the configuration back: No answer from the Zone Controller to "
         "Get Configuration within 0.2 s. The Zone Controller accepted the configuration; it "
         "was not read back."},
    };
    for (const auto& c : cases) {
        // The count begins anew with this command, so requests of earlier rows do not shift it.
        ASSERT_TRUE(sim.Command(c.ignore));
        Strings args = {"send", setup, "--timeout", "0.2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ExpectOneErrorLine(Run(args), 4, c.said);
    }
}

TEST_F(PxcctlZcsimTest, BadFilesAreExitSixWithOneLine) {
    int damaged = 0;
    // The folder mixes good and damaged setups. Those that show reads without complaint are passed
    // over, and the rest must give one error line and no output.
    for (const auto& entry : fs::directory_iterator(SourcePath("fuzz/corpus/setup"))) {
        const PxcctlResult shown = Offline({"show", entry.path().string()});
        if (shown.status == 0)
            continue;
        ++damaged;
        ExpectOneErrorLine(shown, 6,
                           "The setup file \"" + entry.path().string() + "\" cannot be read: ");
        EXPECT_TRUE(shown.out.empty()) << shown.out;
    }
    // Keeps the loop from passing without having tested anything, should the folder lose its
    // damaged files.
    EXPECT_GE(damaged, 2);
    ExpectOneErrorLine(Offline({"show", Path("none.pxc")}), 6,
                       "Cannot open the setup file \"" + Path("none.pxc") +
                           "\": No such file or directory.");
    // The text breaks off after 39 characters, right behind a comma, so column 40 is where the
    // next key had to start.
    std::ofstream(Path("broken.json")) << "{\"schema\": \"pxcctl/1\", \"kind\": \"setup\",";
    ExpectOneErrorLine(Offline({"show", Path("broken.json")}), 6,
                       "cannot be read: it is not JSON (line 1, column 40: expected a key in "
                       "double quotes).");
    const std::string setup = WriteSetup("site.pxc");
    ExpectOneErrorLine(Offline({"convert", setup, Path("no/such/folder.json")}), 6,
                       "Cannot save the setup file");
    // The form's checks: every failure in the form's words, nothing sent, the file unchanged.
    CPxcconfigDoc doc;
    // Groups and components count from 0 here and from 91 and 1 in the messages: index 2 is group
    // 93, and component 3 of index 4 is reported as component 4 of group 95. Codes 5 and 73 are
    // zone codes in general, but out of range for this setup of two splitters.
    doc.SetSplitterCount(2);
    doc.SetSilenceTimeout(10);
    doc.SetMaxPagingDuration(5);
    doc.SetZoneCode(2, 0, 5);
    doc.SetZoneCode(2, 1, 73);
    doc.SetZoneCode(4, 0, 3);
    doc.SetZoneCode(4, 3, 3);
    const std::string bad = Write("bad.pxc", doc);
    const std::string before = Read(bad);
    // No port exists at this path. The exit status is 6 and not 2, which shows that the setup is
    // checked before the port is opened.
    const PxcctlResult refused = Offline({"send", bad, "--port", Path("unused")});
    EXPECT_EQ(refused.status, 6);
    // The whole list is compared: the checks go on past the first failure and report them in
    // order, with the closing line once at the end.
    EXPECT_EQ(refused.ErrorLines(),
              (Strings{"pxcctl: Logical Zone Group 93, component 1: Zone Code 5 is out of range.",
                       "pxcctl: Logical Zone Group 93, component 2: Zone Code 73 is out of range.",
                       "pxcctl: Logical Zone Group 95, component 4: Duplicate Zone Code 3 found.",
                       "pxcctl: Nothing was sent; " + bad + " is as it was."}));
    EXPECT_EQ(Read(bad), before);
}

// Every field the controller would refuse is found first: no backup, nothing sent.
TEST_F(PxcctlZcsimTest, SendChecksEveryFieldBeforeTheBackup) {
    StartSim({"--splitters", "2", "--programmed"});
    // Each row names a setter by member pointer, a value outside the field's range and the line
    // expected. For the two timed fields the values lie just under the range or above it: 2 and 99
    // against 3 to 30, 0 and 61 against 1 to 60.
    const struct {
        void (CPxcconfigDoc::*set)(int);
        int value;
        const char* line;
    } cases[] = {
        {&CPxcconfigDoc::SetSilenceTimeout, 99,
         "Silence Detection Timeout 99: Please enter an integer between 3 and 30."},
        {&CPxcconfigDoc::SetSilenceTimeout, 2,
         "Silence Detection Timeout 2: Please enter an integer between 3 and 30."},
        {&CPxcconfigDoc::SetMaxPagingDuration, 0,
         "Maximum Paging Duration 0: Please enter an integer between 1 and 60."},
        {&CPxcconfigDoc::SetMaxPagingDuration, 61,
         "Maximum Paging Duration 61: Please enter an integer between 1 and 60."},
        {&CPxcconfigDoc::SetMaxPagingEnabled, 2,
         "Maximum Paging Duration in force 2: Please enter an integer between 0 and 1."},
        {&CPxcconfigDoc::SetZonePaging, 2,
         "Zone Paging 2: Please enter an integer between 0 and 1."},
        {&CPxcconfigDoc::SetAudioClass, 2,
         "Audio Class of wiring 2: Please enter an integer between 0 and 1."},
    };
    for (const auto& c : cases) {
        const std::string setup = WriteSetup("site.pxc");
        CPxcconfigDoc doc;
        std::ifstream in(setup, std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        CSetupArchive archive(bytes.data(), bytes.size());
        // Reading the good setup back gives a document in which the one field set below is the
        // only thing wrong.
        ASSERT_TRUE(doc.Serialize(archive));
        (doc.*c.set)(c.value);
        Write("site.pxc", doc);
        const PxcctlResult sent = Run({"send", setup});
        EXPECT_EQ(sent.status, 6) << c.line << ": " << sent.err;
        ASSERT_FALSE(sent.ErrorLines().empty()) << c.line;
        // Only the first and last lines are fixed, which leaves room for further lines between
        // them.
        EXPECT_EQ(sent.ErrorLines()[0], std::string("pxcctl: ") + c.line);
        EXPECT_EQ(sent.ErrorLines().back(),
                  "pxcctl: Nothing was sent; " + setup + " is as it was.");
        EXPECT_FALSE(fs::exists(Path("data") + "/pxcconfig/backups")) << c.line;
    }
}

TEST_F(PxcctlZcsimTest, WrongCommandLinesAreExitOne) {
    ExpectOneErrorLine(Offline({}), 1, "no command given");
    ExpectOneErrorLine(Offline({"send"}), 1, "send takes one to 64 setup files, not 0");
    // Neither file exists, yet the status is 1 and not 6: the names alone settle that the command
    // line is wrong, before a file is opened.
    ExpectOneErrorLine(Offline({"convert", "a.pxc", "b.pxc"}), 1,
                       "convert takes a .pxc file and a .json or .csv file, one of each");
    const PxcctlResult help = Offline({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(Has(help.out, "Exit status:")) << help.out;
    // One command's help, asked either way: its usage, not the whole text.
    for (const Strings& asked : {Strings{"help", "send"}, Strings{"send", "--help"}}) {
        const PxcctlResult one = Offline(asked);
        EXPECT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(one.out.rfind("Usage: pxcctl send SETUP", 0), 0u) << one.out;
        // The text of another command must be absent, or the whole help would pass as the help for
        // send.
        EXPECT_FALSE(Has(one.out, "convert IN OUT")) << one.out;
    }
}

TEST_F(PxcctlZcsimTest, ConvertGoesToJsonAndBackByteForByte) {
    const std::string labels = SourcePath("fuzz/corpus/setup/labels.pxc");
    EXPECT_EQ(Offline({"convert", labels, Path("labels.json")}).status, 0);
    EXPECT_EQ(Offline({"convert", Path("labels.json"), Path("back.pxc")}).status, 0);
    // Equal bytes mean that the JSON carries everything the file holds, labels without a row in a
    // table included.
    EXPECT_EQ(Read(Path("back.pxc")), Read(labels));
    const PxcctlResult shown = Offline({"show", Path("labels.json"), "--json"});
    EXPECT_EQ(shown.out, Read(Path("labels.json")));
}

// A table carries what the form shows; the file's other stores are named as they are lost.
TEST_F(PxcctlZcsimTest, ConvertGoesToCsvAndBack) {
    const std::string setup = WriteSetup("site.pxc");
    const PxcctlResult toCsv = Offline({"convert", setup, Path("site.csv")});
    EXPECT_EQ(toCsv.status, 0) << toCsv.err;
    EXPECT_EQ(toCsv.err, "");
    const std::string table = Read(Path("site.csv"));
    // The row carries both codes of group 91 and fills the three unused places with 0. Lines end
    // in CR LF.
    EXPECT_TRUE(Has(table, "91,K\xC3\xBC"
                           "che,1,71,0,0,0\r\n"))
        << table;
    EXPECT_TRUE(Has(table, "audio class,CLASS_A\r\nsplitters,2\r\n")) << table;
    EXPECT_EQ(Offline({"convert", Path("site.csv"), Path("back.pxc")}).status, 0);
    // This setup holds nothing that a table cannot carry, so it comes back byte for byte; that is
    // also why the conversion above printed no warning.
    EXPECT_EQ(Read(Path("back.pxc")), Read(setup));
    // The file starts with a byte order mark for spreadsheets; standard output does not.
    EXPECT_EQ("\xEF\xBB\xBF" + Offline({"show", setup, "--csv"}).out, table);
    // Two output formats at once are a wrong command line, exit 1.
    EXPECT_EQ(Offline({"show", setup, "--csv", "--json"}).status, 1);

    // The spare labels of this file have no row in a table.
    const std::string labels = SourcePath("fuzz/corpus/setup/labels.pxc");
    const PxcctlResult lossy = Offline({"convert", labels, Path("labels.csv")});
    // Losing what a table cannot carry is a warning on standard error and not a failure: the table
    // is written and the status is 0.
    EXPECT_EQ(lossy.status, 0) << lossy.err;
    EXPECT_TRUE(Has(lossy.err, "labels.csv does not carry what " + labels + " holds here: "))
        << lossy.err;

    // A table a spreadsheet saved with semicolons; what it leaves out is a new setup's.
    std::ofstream(Path("planned.csv"), std::ios::binary)
        << "group;label;zone1;zone2;zone3;zone4;zone5\n91;\"Hall; east\";1;2\n";
    // The separator is taken from the file. The quotes keep the semicolon inside the label, and
    // the row may stop after two of its five zones.
    EXPECT_EQ(Offline({"convert", Path("planned.csv"), Path("planned.pxc")}).status, 0);
    const PxcctlResult shown = Offline({"show", Path("planned.pxc")});
    EXPECT_TRUE(Has(shown.out, "Hall; east")) << shown.out;

    std::ofstream(Path("wrong.csv"), std::ios::binary)
        << "group,label,zone1,zone2,zone3,zone4,zone5\n91,Gym,69\n92,Caf\xE2\x82\xAC\n";
    // Rows count the heading line as row 1 and columns have a spreadsheet's letters. 69 falls in
    // the gap between the last zone, 68, and the first splitter, 71. Both faults are gathered into
    // one error line instead of stopping at the first.
    ExpectOneErrorLine(Offline({"convert", Path("wrong.csv"), Path("wrong.pxc")}), 6,
                       "row 2, column C: \"69\" is not a zone code (0, a zone 1 to 68 or a "
                       "splitter 71 to 87); row 3, column B: the label holds a character");
    // A table with faults writes no setup at all, not one made of its good rows.
    EXPECT_FALSE(fs::exists(Path("wrong.pxc")));
}

// The window holds the port while it runs; pxcctl says so and leaves it alone.
} // namespace
